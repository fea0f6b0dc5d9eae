// The headless controls' own promise beyond the contract that every
// platform keeps (tests/contract): a user's action does nothing on a
// disabled control.

#include "platform/headless/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/toolkit.h"
#include "settings/item_lists.h"

namespace {

using Strings = std::vector<std::string>;

const Strings kBaud(kBaudItems.begin(), kBaudItems.end());

// What the change handler saw when it ran.
struct Change {
  std::string text;
  int index;
  bool operator==(const Change&) const = default;
};

class ComboBoxTest : public testing::Test {
 protected:
  headless::ComboBox& Make(const Strings& items) {
    auto& made = headless::Of(&toolkit.NewComboBox(*form, items, {}));
    made.OnChange = [this, &made](const std::string& text) {
      EXPECT_EQ(text, made.Text());
      changes.push_back({text, made.ItemIndex()});
    };
    return made;
  }

  headless::Toolkit toolkit;
  std::unique_ptr<ui::Form> form = toolkit.NewForm("", 100, 100);
  std::vector<Change> changes;
};

TEST_F(ComboBoxTest, NothingRunsWhileDisabled) {
  headless::ComboBox& combo = Make(kBaud);
  combo.Pick(9);
  combo.SetEnabled(false);
  combo.Pick(1);
  combo.Type("3");
  combo.Paste("4");
  EXPECT_EQ(changes, (std::vector<Change>{{"38400", 9}}));
  EXPECT_EQ(combo.Text(), "38400");
}

}  // namespace
