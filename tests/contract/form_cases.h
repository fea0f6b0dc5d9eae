#pragma once

// The main window as every platform draws it: its start-up, its two
// layouts, its tab order, the regional settings, and the feedback of its
// link and its preview button.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "settings/item_lists.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/contract/driver.h"
#include "window/form.h"
#include "window/site.h"

namespace contract {

template <class D>
class FormContract : public Case<D> {};
TYPED_TEST_SUITE_P(FormContract);

TYPED_TEST_P(FormContract, NothingRunsBeforeTheFirstShowAndTheRecordHoldsTheDefaultsAfterIt) {
  Driver& driver = this->driver;
  TForm1& form = driver.Window();
  EXPECT_EQ(driver.Settings(), UsartSettings{});
  EXPECT_TRUE(driver.BoxesDuring([&] { driver.ShownWindow(); }).empty());
  EXPECT_EQ(driver.Settings(), Defaults());
  // Hiding and showing again (as restoring does) sets nothing up again.
  form.ComboBox1->SetItemIndex(0);
  driver.Hide(*form.Window);
  driver.Show(*form.Window);
  EXPECT_EQ(form.ComboBox1->Text(), "300");
  EXPECT_EQ(driver.Settings().BaudRate[0], 9600);  // set from code: no handler ran
}

inline bool Within(const ui::Rect& r, int clientWidth, int clientHeight) {
  return r.Left >= 0 && r.Top >= 0 && r.Left + r.Width <= clientWidth &&
         r.Top + r.Height <= clientHeight;
}

// The client area keeps at least the least client width the layout asks
// for, whatever the frame: what lies within it is whole on every platform.
TYPED_TEST_P(FormContract, TheLayoutsShowTheirPanelsWhole) {
  Driver& driver = this->driver;
  TForm1& form = driver.ShownWindow();
  ui::Form& window = *form.Window;
  struct Row {
    const char* name;
    McuFamily family;
    int outer, memo, groupBox3, groupBox2, bitBtn1, bitBtn2, label4;
    bool uart1Shown;
  };
  const Row rows[] = {
      {"two USARTs", McuFamily::TwoUsart, 673, 440, 440, 224, 464, 560, 168, true},
      {"one USART", McuFamily::OneUsart, 457, 224, 224, 528, 248, 344, 72, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    form.ApplyLayout(r.family);
    EXPECT_EQ(driver.OuterWidth(window), r.outer);
    EXPECT_EQ(driver.ClientHeight(window), 421);
    // Applying the layout in force changes nothing.
    const int clientWidth = driver.ClientWidth(window);
    form.ApplyLayout(r.family);
    EXPECT_EQ(driver.OuterWidth(window), r.outer);
    EXPECT_EQ(driver.ClientWidth(window), clientWidth);
    EXPECT_EQ(driver.Placed(*form.Memo1).Left, r.memo);
    EXPECT_EQ(driver.Placed(*form.GroupBox3).Left, r.groupBox3);
    EXPECT_EQ(driver.Placed(*form.GroupBox2).Left, r.groupBox2);
    EXPECT_EQ(driver.Placed(*form.BitBtn1).Left, r.bitBtn1);
    EXPECT_EQ(driver.Placed(*form.BitBtn2).Left, r.bitBtn2);
    EXPECT_EQ(driver.Placed(*form.Label4).Left, r.label4);
    EXPECT_LE(clientWidth, r.outer);
    const std::pair<const char*, ui::Control*> whole[] = {
        {"GroupBox1", form.GroupBox1}, {"GroupBox3", form.GroupBox3}, {"Memo1", form.Memo1},
        {"BitBtn1", form.BitBtn1},     {"BitBtn2", form.BitBtn2},     {"Label4", form.Label4}};
    for (const auto& [name, control] : whole)
      EXPECT_TRUE(Within(driver.Placed(*control), clientWidth, 421)) << name;
    const ui::Rect uart1 = driver.Placed(*form.GroupBox2);
    if (r.uart1Shown) {
      EXPECT_TRUE(Within(uart1, clientWidth, 421));
    } else {
      EXPECT_GE(uart1.Left, clientWidth);  // beyond the window, however thin its frame
    }
  }
}

// Every control's rectangle, relative to its parent, in both layouts: the
// designed geometry with the layout's seven values.
TYPED_TEST_P(FormContract, EveryControlHasItsDesignedRectangleInBothLayouts) {
  Driver& driver = this->driver;
  TForm1& f = driver.ShownWindow();
  const ui::Container* w = f.Window.get();
  struct Row {
    const char* name;
    ui::Control* control;
    const ui::Container* parent;
    int oneLeft, twoLeft, top, width, height;
  };
  // clang-format off
  const Row rows[] = {
      {"Memo1",        f.Memo1,     w,           224, 440,  96, 217, 281},
      {"BitBtn1",      f.BitBtn1,   w,           248, 464, 384,  73,  25},
      {"GroupBox1",    f.GroupBox1, w,             8,   8,   8, 209, 369},
      {"BitBtn2",      f.BitBtn2,   w,           344, 560, 384,  73,  25},
      {"GroupBox3",    f.GroupBox3, w,           224, 440,   8, 217,  81},
      {"GroupBox2",    f.GroupBox2, w,           528, 224,   8, 209, 369},
      {"Label4",       f.Label4,    w,            72, 168, 392, 105,  17},
      {"Label5",       f.Label5,    f.GroupBox3,  16,  16,  24,  73,  17},
      {"Label3",       f.Label3,    f.GroupBox3, 112, 112,  24,  89,  17},
      {"ComboBox3",    f.ComboBox3, f.GroupBox3,  16,  16,  40,  89,  21},
      {"ComboBox2",    f.ComboBox2, f.GroupBox3, 112, 112,  40,  89,  21},
  };
  struct PanelRow {
    const char* names[2];
    ui::Control* controls[2];
    int left, top, width[2], height;
  };
  const PanelRow panelRows[] = {
      {{"CheckBox3", "CheckBox10"},     {f.CheckBox3, f.CheckBox10},       16,  24, {57, 57},   25},
      {{"Label2", "Label7"},            {f.Label2, f.Label7},              16,  56, {81, 81},   17},
      {{"ComboBox1", "ComboBox6"},      {f.ComboBox1, f.ComboBox6},        16,  72, {81, 81},   21},
      {{"LabeledEdit1", "LabeledEdit2"},{f.LabeledEdit1, f.LabeledEdit2}, 104,  72, {89, 89},   21},
      {{"Label1", "Label9"},            {f.Label1, f.Label9},              16, 104, {81, 81},   17},
      {{"Label6", "Label8"},            {f.Label6, f.Label8},             104, 104, {65, 65},   17},
      {{"ComboBox5", "ComboBox8"},      {f.ComboBox5, f.ComboBox8},        16, 120, {81, 81},   21},
      {{"ComboBox4", "ComboBox7"},      {f.ComboBox4, f.ComboBox7},       104, 120, {89, 89},   21},
      {{"CheckBox1", "CheckBox13"},     {f.CheckBox1, f.CheckBox13},       16, 152, {73, 73},   25},
      {{"CheckBox2", "CheckBox12"},     {f.CheckBox2, f.CheckBox12},      104, 152, {81, 81},   25},
      {{"CheckBox5", "CheckBox14"},     {f.CheckBox5, f.CheckBox14},       16, 176, {81, 81},   25},
      {{"CheckBox7", "CheckBox16"},     {f.CheckBox7, f.CheckBox16},      104, 176, {89, 89},   25},
      {{"CheckBox6", "CheckBox15"},     {f.CheckBox6, f.CheckBox15},       16, 216, {177, 177}, 25},
      {{"CheckBox21", "CheckBox22"},    {f.CheckBox21, f.CheckBox22},      16, 240, {73, 81},   25},
      {{"CheckBox4", "CheckBox20"},     {f.CheckBox4, f.CheckBox20},      104, 240, {81, 81},   25},
      {{"CheckBox9", "CheckBox18"},     {f.CheckBox9, f.CheckBox18},       16, 280, {145, 145}, 25},
      {{"CheckBox11", "CheckBox19"},    {f.CheckBox11, f.CheckBox19},      16, 304, {161, 161}, 25},
      {{"CheckBox8", "CheckBox17"},     {f.CheckBox8, f.CheckBox17},       16, 328, {185, 185}, 25},
  };
  // clang-format on
  for (McuFamily family : {McuFamily::TwoUsart, McuFamily::OneUsart}) {
    const bool two = family == McuFamily::TwoUsart;
    f.ApplyLayout(family);
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << r.name << (two ? ", two USARTs" : ", one USART"));
      EXPECT_EQ(driver.ParentOf(*r.control), r.parent);
      EXPECT_EQ(driver.Placed(*r.control),
                (ui::Rect{two ? r.twoLeft : r.oneLeft, r.top, r.width, r.height}));
    }
    for (const PanelRow& r : panelRows) {
      for (int c : {0, 1}) {
        SCOPED_TRACE(testing::Message() << r.names[c] << (two ? ", two USARTs" : ", one USART"));
        const ui::Container* panel = c == 0 ? f.GroupBox1 : f.GroupBox2;
        EXPECT_EQ(driver.ParentOf(*r.controls[c]), panel);
        EXPECT_EQ(driver.Placed(*r.controls[c]), (ui::Rect{r.left, r.top, r.width[c], r.height}));
      }
    }
  }
}

TYPED_TEST_P(FormContract, TabOrderFollowsTheDesignAndStartsAtThePane) {
  Driver& driver = this->driver;
  TForm1& f = driver.ShownWindow();
  const std::vector<ui::Control*> expected{
      f.Memo1,      f.BitBtn1,      f.CheckBox3,  f.CheckBox2,  f.CheckBox1,  f.CheckBox5,
      f.CheckBox6,  f.CheckBox7,    f.CheckBox8,  f.CheckBox9,  f.CheckBox11, f.ComboBox1,
      f.ComboBox4,  f.LabeledEdit1, f.ComboBox5,  f.CheckBox4,  f.CheckBox21, f.BitBtn2,
      f.ComboBox3,  f.ComboBox2,    f.CheckBox10, f.CheckBox12, f.CheckBox13, f.CheckBox14,
      f.CheckBox15, f.CheckBox16,   f.CheckBox17, f.CheckBox18, f.CheckBox19, f.ComboBox6,
      f.ComboBox7,  f.LabeledEdit2, f.ComboBox8,  f.CheckBox20, f.CheckBox22};
  EXPECT_EQ(driver.Focused(*f.Window, expected), f.Memo1);
  // Tab skips a disabled control: each enabled, Tab reaches them all.
  for (ui::Control* control : expected) control->SetEnabled(true);
  EXPECT_EQ(driver.TabOrder(*f.Window, expected), expected);
}

// The designed crystal items with another decimal symbol.
inline Strings CrystalItemsWith(char separator) {
  Strings items(kCrystalItems.begin(), kCrystalItems.end());
  for (std::string& item : items) std::replace(item.begin(), item.end(), '.', separator);
  return items;
}

// The regional settings change while the window is open: the list follows
// the new symbol, the shown item with it, a typed text stays as typed, and
// nothing reaches the settings.
TYPED_TEST_P(FormContract, TheCrystalListFollowsAChangeWhileRunning) {
  Driver& driver = this->driver;
  TForm1& f = driver.ShownWindow();
  const UsartSettings& settings = driver.Settings();
  EXPECT_EQ(f.ComboBox2->Items(), CrystalItemsWith('.'));

  f.SetNumberFormat(NumberFormatFor(","));
  EXPECT_EQ(f.ComboBox2->Items(), CrystalItemsWith(','));
  EXPECT_EQ(f.ComboBox2->Text(), "7,3728");
  EXPECT_EQ(settings, Defaults());
  EXPECT_TRUE(driver.BoxesDuring([&] { driver.Pick(*f.ComboBox2, 14); }).empty());
  EXPECT_EQ(settings.CrystalMHz, 11.0592);
  EXPECT_TRUE(driver.BoxesDuring([&] { driver.Paste(*f.ComboBox2, "12,5"); }).empty());

  // The user's regional settings change back to ".": the window hears of it.
  driver.RegionalSettingsChanged();
  EXPECT_EQ(f.Format(), NumberFormat{});
  EXPECT_EQ(f.ComboBox2->Items(), CrystalItemsWith('.'));
  EXPECT_EQ(f.ComboBox2->Text(), "12,5");
  EXPECT_EQ(settings.CrystalMHz, 12.5);
  EXPECT_TRUE(driver.BoxesDuring([&] { driver.Pick(*f.ComboBox2, 14); }).empty());
  EXPECT_EQ(settings.CrystalMHz, 11.0592);
}

REGISTER_TYPED_TEST_SUITE_P(FormContract,
                            NothingRunsBeforeTheFirstShowAndTheRecordHoldsTheDefaultsAfterIt,
                            TheLayoutsShowTheirPanelsWhole,
                            EveryControlHasItsDesignedRectangleInBothLayouts,
                            TabOrderFollowsTheDesignAndStartsAtThePane,
                            TheCrystalListFollowsAChangeWhileRunning);

// The link's and the preview button's looks, set from code as the mouse
// moves and its buttons go down and up.
template <class D>
class FeedbackContract : public Case<D> {};
TYPED_TEST_SUITE_P(FeedbackContract);

TYPED_TEST_P(FeedbackContract, LinkHoverAndLeaveLooks) {
  Driver& driver = this->driver;
  ui::Label& link = *driver.ShownWindow().Label4;
  EXPECT_EQ(driver.FontOf(link), (Font{.Bold = true, .Underline = false}));
  EXPECT_EQ(driver.TextColor(link), driver.DesktopTextColor(link));
  EXPECT_EQ(driver.CursorOf(link), ui::Cursor::PointingHand);

  for (int moves : {1, 12}) {
    SCOPED_TRACE(moves);
    driver.MoveMouse(link, moves);
    EXPECT_EQ(driver.FontOf(link), (Font{.Bold = true, .Underline = true}));
    EXPECT_EQ(driver.TextColor(link), ui::kBlue);
    EXPECT_EQ(driver.CursorOf(link), ui::Cursor::PointingHand);

    driver.Leave(link);
    EXPECT_EQ(driver.FontOf(link), (Font{.Bold = true, .Underline = false}));
    EXPECT_EQ(driver.TextColor(link), ui::kBlack);
    EXPECT_EQ(driver.CursorOf(link), ui::Cursor::Arrow);
  }
}

TYPED_TEST_P(FeedbackContract, LinkClickOpensTheSiteAndChangesNothingElse) {
  Driver& driver = this->driver;
  TForm1& form = driver.ShownWindow();
  ui::Label& link = *form.Label4;
  driver.MoveMouse(link, 1);
  const Font hovered = driver.FontOf(link);
  const ui::Color color = driver.TextColor(link);
  form.Window->SetTitle("Kestova V1.0");

  driver.Click(link);

  EXPECT_EQ(driver.OpenedAddresses(), std::vector<std::string>{SiteAddress});
  EXPECT_EQ(driver.FontOf(link), hovered);
  EXPECT_EQ(driver.TextColor(link), color);
  EXPECT_EQ(form.Window->Title(), "Kestova V1.0");
  form.Timer1Timer();
  EXPECT_EQ(form.Window->Title(), SiteAddress);
}

TYPED_TEST_P(FeedbackContract, PreviewButtonIsBlueOnlyWhileAMouseButtonIsHeld) {
  Driver& driver = this->driver;
  TForm1& form = driver.ShownWindow();
  ui::Button& preview = *form.BitBtn1;
  EXPECT_EQ(driver.TextColor(preview), driver.DesktopTextColor(preview));
  for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    SCOPED_TRACE(static_cast<int>(button));
    driver.PressMouse(preview, button);
    EXPECT_EQ(driver.TextColor(preview), ui::kBlue);
    EXPECT_TRUE(driver.FontOf(preview).Bold);
    driver.ReleaseMouse(preview, button);
    EXPECT_EQ(driver.TextColor(preview), ui::kBlack);
  }
  EXPECT_EQ(form.Memo1->Lines().size(), 21u);  // the left click wrote the preview
}

TYPED_TEST_P(FeedbackContract, KeyboardPressWritesThePreviewWithoutColour) {
  Driver& driver = this->driver;
  TForm1& form = driver.ShownWindow();
  ui::Button& preview = *form.BitBtn1;
  const std::pair<const char*, Key> keys[] = {
      {"Space", Key::Space}, {"Return", Key::Return}, {"keypad Enter", Key::Enter}};
  for (const auto& [name, key] : keys) {
    SCOPED_TRACE(name);
    form.Memo1->ClearLines();
    form.LabeledEdit1->SetText("");
    driver.Press(preview, key);
    EXPECT_EQ(form.Memo1->Lines().size(), 21u);
    EXPECT_EQ(form.LabeledEdit1->Text(), "47");
    EXPECT_EQ(driver.TextColor(preview), driver.DesktopTextColor(preview));
  }
}

REGISTER_TYPED_TEST_SUITE_P(FeedbackContract, LinkHoverAndLeaveLooks,
                            LinkClickOpensTheSiteAndChangesNothingElse,
                            PreviewButtonIsBlueOnlyWhileAMouseButtonIsHeld,
                            KeyboardPressWritesThePreviewWithoutColour);

}  // namespace contract
