// The headless controls keep the event rules of the components, as the Qt
// controls do: the window's tests rely on them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/controls.h"
#include "platform/headless/toolkit.h"
#include "settings/item_lists.h"

namespace {

using Strings = std::vector<std::string>;

// Expected indexes in the tests are positions in this list: 1 is 600, 5 is 9600, 9 is 38400 and 14
// is 115200. Reordering the items breaks them.
const Strings kBaud(kBaudItems.begin(), kBaudItems.end());
const Strings kMcu{"ATMega8", "ATMega16", "ATMega32", "ATMega64", "ATMega128"};
const Strings kParity(kParityItems.begin(), kParityItems.end());

// What the change handler saw when it ran.
struct Change {
  std::string text;
  // -1 when the text is not one of the items.
  int index;
  bool operator==(const Change&) const = default;
};

class ComboBoxTest : public testing::Test {
 protected:
  // Each call puts another combo box on the same form, and all of them report into the one changes
  // list. The handler captures the fixture and the box by reference, so both must outlive any
  // input sent to the box.
  headless::ComboBox& Make(const Strings& items) {
    auto& made = headless::Of(&toolkit.NewComboBox(*form, items, {}));
    made.OnChange = [this, &made](const std::string& text) {
      // The box must already hold its new text when the handler runs, not only after it returns.
      EXPECT_EQ(text, made.Text());
      changes.push_back({text, made.ItemIndex()});
    };
    return made;
  }

  headless::Toolkit toolkit;
  // Built by toolkit, so it has to be declared after it; it is also destroyed first.
  std::unique_ptr<ui::Form> form = toolkit.NewForm("", 100, 100);
  std::vector<Change> changes;
};

TEST_F(ComboBoxTest, TypingCompletesToTheFirstItemThatBeginsWithTheText) {
  struct Row {
    const char* name;
    const Strings* items;
    // The selected part is what completion added: typing 9 shows 9600 with 600 selected. It is
    // empty when the whole item was typed or nothing matched.
    std::string typed, text, selected;
    int index;
  };
  const Row rows[] = {
      {"one digit picks the first baud rate beginning with it", &kBaud, "9", "9600", "600", 5},
      {"list order decides: 1 gives 1200, 11 gives 115200", &kBaud, "11", "115200", "5200", 14},
      {"any case, shown as the item", &kMcu, "atmega6", "ATMega64", "4", 3},
      {"whole item typed", &kMcu, "ATMega128", "ATMega128", "", 4},
      {"Chinese text", &kParity, "偶", "偶校验", "校验", 2},
      {"no item begins with it", &kBaud, "x", "x", "", -1},
      {"nothing left", &kBaud, "", "", "", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    changes.clear();
    headless::ComboBox& combo = Make(*r.items);
    // No row expects index 0, so a selection left over from this start would show up as a failure.
    // Setting it from code adds no entry to changes.
    combo.SetItemIndex(0);
    combo.Type(r.typed);
    EXPECT_EQ(combo.Text(), r.text);
    EXPECT_EQ(combo.SelectedText(), r.selected);
    EXPECT_EQ(combo.ItemIndex(), r.index);
    // Exactly one entry, holding the completed text: typing 11 reports 115200 at index 14, with no
    // separate report for the bare 11.
    EXPECT_EQ(changes, (std::vector<Change>{{r.text, r.index}}));
  }
}

TEST_F(ComboBoxTest, ChoosingAnItemOrSettingTheTextFromCodeRunsNothing) {
  headless::ComboBox& combo = Make(kBaud);
  EXPECT_EQ(combo.Text(), "");
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetItemIndex(9);
  EXPECT_EQ(combo.Text(), "38400");
  EXPECT_EQ(combo.ItemIndex(), 9);
  // Text set from code selects an item only if it equals one, so abc clears the index and 600
  // below finds index 1.
  combo.SetText("abc");
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetText("600");
  EXPECT_EQ(combo.ItemIndex(), 1);
  combo.SetItemText(1, "601");  // the shown item follows
  EXPECT_EQ(combo.Text(), "601");
  combo.SetText("typed");
  combo.SetItemText(1, "600");  // a typed text stays
  EXPECT_EQ(combo.Text(), "typed");
  EXPECT_TRUE(changes.empty());
}

TEST_F(ComboBoxTest, PickingAndPastingRunTheHandlerOnceAndNothingWhileDisabled) {
  headless::ComboBox& combo = Make(kBaud);
  combo.Pick(9);
  // Typed, 11 would become 115200; pasted, it stays 11 with index -1.
  combo.Paste("11");  // pasting never completes
  combo.SetEnabled(false);
  combo.Pick(1);
  combo.Type("3");
  combo.Paste("4");
  EXPECT_EQ(changes, (std::vector<Change>{{"38400", 9}, {"11", -1}}));
}

TEST(CheckBoxTest, TheHandlerRunsExactlyWhenTheTickChanges) {
  struct Row {
    const char* name;
    bool enabled, ticked;
    std::function<void(headless::CheckBox&)> act;
    bool tickedAfter;
    int runs;
  };
  const auto tick = [](headless::CheckBox& b) { b.SetChecked(true); };
  const auto untick = [](headless::CheckBox& b) { b.SetChecked(false); };
  const auto click = [](headless::CheckBox& b) { b.Click(); };
  // Switches twice so that the box ends in the state it began in, passing through the other one.
  const auto toggleEnabled = [](headless::CheckBox& b) {
    b.SetEnabled(!b.Enabled());
    b.SetEnabled(!b.Enabled());
  };
  const Row rows[] = {
      {"ticked from code", true, false, tick, true, 1},
      {"unticked from code", true, true, untick, false, 1},
      {"ticked from code while disabled", false, false, tick, true, 1},
      {"set to the tick it has", true, true, tick, true, 0},
      {"clicked by the user", true, false, click, true, 1},
      {"clicked by the user while disabled", false, false, click, false, 0},
      {"disabled and enabled again", true, true, toggleEnabled, true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    headless::Toolkit toolkit;
    const auto form = toolkit.NewForm("", 100, 100);
    auto& box = headless::Of(&toolkit.NewCheckBox(*form, "Synchro", {}));
    box.SetChecked(r.ticked);
    box.SetEnabled(r.enabled);
    std::vector<bool> seen;
    // Attached after the starting tick and enabled state are set, so that only the action under
    // test is counted.
    box.OnClick = [&](bool checked) { seen.push_back(checked); };
    r.act(box);
    EXPECT_EQ(box.Checked(), r.tickedAfter);
    // One run that ticks the box expects a single true; zero runs expect an empty list.
    EXPECT_EQ(seen, std::vector<bool>(r.runs, r.tickedAfter));  // the handler gets the new tick
  }
}

}  // namespace
