// What a screen reader gets from the window: a name for every control a user
// can reach, and the baud boxes' verdict in words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/settings/golden_rows.h"
#include "tests/window/shown_form.h"
#include "window/form.h"

namespace {

using headless::Of;

constexpr int kCrystal16 = 18, kBaud115200 = 14, kAtMega128 = 4;

// The name a screen reader says: the one set, else the control's caption.
std::string NameOf(ui::Control* control) {
  if (auto* box = dynamic_cast<headless::CheckBox*>(control))
    return box->AccessibleName().empty() ? box->Caption() : box->AccessibleName();
  if (auto* button = dynamic_cast<headless::Button*>(control))
    return button->AccessibleName().empty() ? button->Caption() : button->AccessibleName();
  if (auto* combo = dynamic_cast<headless::ComboBox*>(control)) return combo->AccessibleName();
  if (auto* edit = dynamic_cast<headless::LabeledEdit*>(control)) return edit->AccessibleName();
  if (auto* memo = dynamic_cast<headless::Memo*>(control)) return memo->AccessibleName();
  return {};
}

TEST(Accessibility, EveryControlInTheTabOrderHasAName) {
  ShownForm shown;
  for (ui::Control* control : shown.window.TabOrder()) EXPECT_NE(NameOf(control), "");
}

// The boxes and fields are named by the caption above them.
TEST(Accessibility, BoxesAndFieldsAreNamedByTheirCaptions) {
  ShownForm shown;
  const TForm1& f = shown.form;
  const std::pair<ui::Control*, const char*> named[] = {
      {f.ComboBox3, "Target MCU"},  {f.ComboBox2, "晶振频率(Mhz)"}, {f.ComboBox1, "波特率(Bps)"},
      {f.ComboBox6, "波特率(Bps)"}, {f.ComboBox5, "奇偶校验"},      {f.ComboBox8, "奇偶校验"},
      {f.ComboBox4, "字符长度"},    {f.ComboBox7, "字符长度"},      {f.LabeledEdit1, "UBRR"},
      {f.LabeledEdit2, "UBRR"},     {f.Memo1, "C 初始化代码"},
  };
  for (const auto& [control, name] : named) EXPECT_EQ(NameOf(control), name);
  // The captions' own labels stand beside them.
  EXPECT_EQ(Of(f.Label2).Caption(), "波特率(Bps)");
  EXPECT_EQ(Of(f.Label5).Caption(), "Target MCU");
  EXPECT_EQ(Of(f.Label3).Caption(), "晶振频率(Mhz)");
  EXPECT_EQ(Of(f.LabeledEdit1).Caption(), "UBRR");
}

// The description follows the verdict as the tooltip does: its conclusion,
// and in synchronous mode a synchronous master's UBRR.
TEST(Accessibility, TheBaudBoxDescribesItsVerdict) {
  ShownForm shown;
  TForm1& f = shown.form;
  Of(f.ComboBox3).Pick(kAtMega128);
  EXPECT_EQ(Of(f.ComboBox1).AccessibleDescription(), "良好，误差在推荐范围内");
  EXPECT_EQ(Of(f.ComboBox6).AccessibleDescription(), "良好，误差在推荐范围内");

  Of(f.ComboBox2).Pick(kCrystal16);
  Of(f.ComboBox1).Pick(kBaud115200);
  EXPECT_EQ(Of(f.ComboBox1).AccessibleDescription(), "勉强，误差超出推荐范围，仍在最大允许误差内");

  Of(f.CheckBox21).Click();
  EXPECT_EQ(Of(f.ComboBox1).AccessibleDescription(),
            "同步模式 (UMSEL=1)，接收端由 XCK 取时钟，不计波特率误差\n"
            "同步主机的 UBRR = f/(2×baud) − 1 = " +
                std::to_string(golden::Synchronous("16 MHz at 115200 rounds down").ubrr));
}

}  // namespace
