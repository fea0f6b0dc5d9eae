#pragma once

// The check box's and the combo box's promises (window/components.h), kept
// by every platform's controls.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/item_lists.h"
#include "tests/contract/driver.h"

namespace contract {

using Strings = std::vector<std::string>;

inline const Strings kBaud(kBaudItems.begin(), kBaudItems.end());
inline const Strings kMcu{"ATMega8", "ATMega16", "ATMega32", "ATMega64", "ATMega128"};
inline const Strings kParity(kParityItems.begin(), kParityItems.end());

template <class D>
class CheckBoxContract : public Case<D> {};
TYPED_TEST_SUITE_P(CheckBoxContract);

TYPED_TEST_P(CheckBoxContract, TheHandlerRunsExactlyWhenTheTickChanges) {
  Driver& driver = this->driver;
  struct Row {
    const char* name;
    bool enabled, ticked;
    std::function<void(ui::CheckBox&)> act;
    bool tickedAfter;
    int runs;
  };
  const auto tick = [](ui::CheckBox& b) { b.SetChecked(true); };
  const auto untick = [](ui::CheckBox& b) { b.SetChecked(false); };
  const auto click = [&](ui::CheckBox& b) { driver.Click(b); };
  const auto toggleEnabled = [](ui::CheckBox& b) {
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
    ui::CheckBox& box = driver.Toolkit().NewCheckBox(driver.Host(), "Synchro",
                                                     {8, 8 + 30 * int(&r - rows), 73, 25});
    box.SetChecked(r.ticked);
    box.SetEnabled(r.enabled);
    std::vector<bool> seen;
    box.OnClick = [&](bool checked) {
      EXPECT_EQ(checked, box.Checked());  // the handler reads the new tick
      seen.push_back(checked);
    };
    r.act(box);
    EXPECT_EQ(box.Checked(), r.tickedAfter);
    EXPECT_EQ(seen, std::vector<bool>(r.runs, r.tickedAfter));  // the handler gets the new tick
    box.OnClick = nullptr;
  }
}

TYPED_TEST_P(CheckBoxContract, AHandlerThatChangesAnotherTickRunsItsHandlerNested) {
  Driver& driver = this->driver;
  ui::CheckBox& outer = driver.Toolkit().NewCheckBox(driver.Host(), "Synchro", {8, 8, 73, 25});
  ui::CheckBox& inner =
      driver.Toolkit().NewCheckBox(driver.Host(), "Multi-Processer Comms Mode", {8, 40, 177, 25});
  inner.SetChecked(true);
  std::vector<std::string> order;
  inner.OnClick = [&](bool) { order.push_back("inner"); };
  outer.OnClick = [&](bool) {
    order.push_back("outer begins");
    inner.SetChecked(false);
    order.push_back("outer ends");
  };
  outer.SetChecked(true);
  EXPECT_EQ(order, (Strings{"outer begins", "inner", "outer ends"}));
}

REGISTER_TYPED_TEST_SUITE_P(CheckBoxContract, TheHandlerRunsExactlyWhenTheTickChanges,
                            AHandlerThatChangesAnotherTickRunsItsHandlerNested);

// What the change handler saw when it ran.
struct Change {
  std::string text;
  int index;
  friend bool operator==(const Change&, const Change&) = default;
};
inline void PrintTo(const Change& c, std::ostream* out) {
  *out << '"' << c.text << "\" (" << c.index << ')';
}

template <class D>
class ComboBoxContract : public Case<D> {
 protected:
  ui::ComboBox& Make(const Strings& items) {
    ui::ComboBox& made = this->driver.Toolkit().NewComboBox(this->driver.Host(), items,
                                                            {8, 8 + 24 * made_++, 89, 21});
    made.OnChange = [this, &made](const std::string& text) {
      EXPECT_EQ(text, made.Text());  // the text the event carries is the box's own
      changes.push_back({text, made.ItemIndex()});
    };
    return made;
  }
  std::vector<Change> changes;

 private:
  int made_ = 0;
};
TYPED_TEST_SUITE_P(ComboBoxContract);

TYPED_TEST_P(ComboBoxContract, TypingCompletesToTheFirstItemThatBeginsWithTheText) {
  Driver& driver = this->driver;
  struct Row {
    const char* name;
    const Strings* items;
    std::string keys, text, selected;
    int index;
  };
  const Row rows[] = {
      {"one digit picks the first baud rate beginning with it", &kBaud, "9", "9600", "600", 5},
      {"list order decides: 1 gives 1200, 11 gives 115200", &kBaud, "11", "115200", "5200", 14},
      {"any case, shown as the item", &kMcu, "atmega6", "ATMega64", "4", 3},
      {"whole item typed", &kMcu, "ATMega128", "ATMega128", "", 4},
      {"Chinese text", &kParity, "偶", "偶校验", "校验", 2},
      {"no item begins with it", &kBaud, "x", "x", "", -1},
      {"completion then a key that matches nothing", &kBaud, "96x", "96x", "", -1},
      {"backspace deletes the completed part and completes nothing", &kBaud, "9\b", "9", "", -1},
      {"backspace deletes the last character left", &kBaud, "9\b\b", "", "", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    this->changes.clear();
    ui::ComboBox& combo = this->Make(*r.items);
    combo.SetItemIndex(0);
    driver.TypeOver(combo, r.keys);
    EXPECT_EQ(combo.Text(), r.text);
    EXPECT_EQ(driver.SelectedText(combo), r.selected);
    EXPECT_EQ(combo.ItemIndex(), r.index);
    // A change for each keystroke that changes the text (Win32 runs none
    // for a key typed over the same letter selected; Qt runs one), each
    // after the completion: the last one's is the text shown.
    std::size_t keystrokes = 0;
    for (std::size_t i = 0; i < r.keys.size(); i += (r.keys[i] & 0xC0) == 0xC0 ? 3 : 1)
      ++keystrokes;
    ASSERT_FALSE(this->changes.empty());
    EXPECT_LE(this->changes.size(), keystrokes);
    EXPECT_EQ(this->changes.back(), (Change{r.text, r.index}));
  }
}

TYPED_TEST_P(ComboBoxContract, ChoosingAnItemOrSettingTheTextFromCodeRunsNothing) {
  ui::ComboBox& combo = this->Make(kBaud);
  EXPECT_EQ(combo.Text(), "");
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetItemIndex(9);
  EXPECT_EQ(combo.Text(), "38400");
  EXPECT_EQ(combo.ItemIndex(), 9);
  combo.SetText("abc");
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetText("600");
  EXPECT_EQ(combo.ItemIndex(), 1);
  combo.SetItemText(1, "601");  // the shown item follows
  EXPECT_EQ(combo.Text(), "601");
  combo.SetText("typed");
  combo.SetItemText(1, "600");  // a typed text stays
  EXPECT_EQ(combo.Text(), "typed");
  combo.SetItemIndex(-1);
  EXPECT_EQ(combo.Text(), "");
  EXPECT_TRUE(this->changes.empty());
}

TYPED_TEST_P(ComboBoxContract, PickingAndPastingRunTheHandlerOnceEach) {
  ui::ComboBox& combo = this->Make(kBaud);
  combo.SetItemIndex(5);
  this->driver.Pick(combo, 9);
  this->driver.Paste(combo, "11");  // pasting never completes
  EXPECT_EQ(this->changes, (std::vector<Change>{{"38400", 9}, {"11", -1}}));
}

REGISTER_TYPED_TEST_SUITE_P(ComboBoxContract, TypingCompletesToTheFirstItemThatBeginsWithTheText,
                            ChoosingAnItemOrSettingTheTextFromCodeRunsNothing,
                            PickingAndPastingRunTheHandlerOnceEach);

}  // namespace contract
