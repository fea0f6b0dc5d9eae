#include "window/baud_verdict_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/baud_verdict.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/settings/golden_rows.h"
#include "tests/window/replay.h"
#include "tests/window/shown_form.h"
#include "window/form.h"

// Results of the baud calculation and the receiver's limits come from the
// golden tables where they have the row.

namespace {

using headless::Of;
using Strings = std::vector<std::string>;

const std::optional<ui::Color> kDarkOrange = VerdictColor(BaudVerdict::Marginal);
const std::optional<ui::Color> kRed = VerdictColor(BaudVerdict::Bad);

// List indexes.
constexpr int kCrystal8 = 11, kCrystal16 = 18;
constexpr int kBaud300 = 0, kBaud115200 = 14;
constexpr int k5Bits = 0, k8Bits = 3;
constexpr int kEven = 2;
constexpr int kAtMega128 = 4;

// The tooltip's first three lines for a calculation of the golden table.
std::string Calculation(const golden::BaudRow& r) {
  return "UBRR：" + std::to_string(r.ubrr) + "（UBRRH 0x" + r.high + "，UBRRL 0x" + r.low +
         "）\n实际波特率：" + std::to_string(r.actualBaud) + " Bps\n误差率：" + r.errorText + "%";
}

// Thousandths of a percent with that many decimals: (-4540, 2) -> "-4.54".
std::string Percent(std::int64_t thousandths, int decimals, char symbol) {
  const std::int64_t size = thousandths < 0 ? -thousandths : thousandths;
  std::string digits = std::to_string(size % 1000 + 1000).substr(1, decimals);
  return (thousandths < 0 ? "-" : "") + std::to_string(size / 1000) + symbol + digits;
}

// The tooltip's line of the allowed error for a frame of d bits.
std::string LimitsLine(int d, SpeedMode speed, char symbol = '.') {
  const BaudLimits& l = golden::Limits(d, speed);
  return "允许误差：推荐 ±" + Percent(l.Recommended, 1, symbol) + "%，最大 " +
         Percent(l.MaxNegative, 2, symbol) + "% ~ +" + Percent(l.MaxPositive, 2, symbol) + "%";
}

// The tooltip's suggestion of double speed, with its verdict in a word.
std::string DoubleSpeedLine(const golden::OtherSpeedRow& r, const std::string& verdict) {
  return "改用倍速 (U2X=1)：UBRR " + std::to_string(r.otherUbrr) + "，误差率 " + r.otherErrorText +
         "%，" + verdict;
}

constexpr auto kNormal = SpeedMode::Normal;
constexpr auto kDouble = SpeedMode::Double;
const golden::BaudRow& k7MHz9600 = golden::Baud("exact 7.3728 MHz at 9600");
const golden::BaudRow& k16MHz115200 = golden::Baud("one digit gets a blank");
const golden::BaudRow& k16MHz115200Double = golden::Baud("double speed");
const golden::BaudRow& k16MHz300Double = golden::Baud("four digits");
// 16 MHz, 115200 baud, 8N1 at normal speed; 8 MHz, 115200 baud at normal speed.
const golden::OtherSpeedRow& k16MHzOther = golden::OtherSpeed("same verdict, smaller error");
const golden::OtherSpeedRow& k8MHzOther = golden::OtherSpeed("a better verdict");

bool Has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

enum class Look { Normal, DarkOrange, Red };

struct Step {
  const char* name;
  std::function<void(TForm1&, const UsartControls&)> act;
  Look look;
  Strings shows;    // lines or parts of lines the tooltip has
  Strings lacks{};  // and has not
  std::size_t errorBoxes = 0;
  bool keepsLastTooltip = false;
};

// On each channel in turn, every kind of change that the verdict depends on.
TEST(BaudVerdict, ColourAndTooltipFollowEveryChange) {
  const auto pick = [](auto member, int index) {
    return [=](TForm1&, const UsartControls& p) { Of(p.*member).Pick(index); };
  };
  const auto crystal = [](int index) {
    return [=](TForm1& f, const UsartControls&) { Of(f.ComboBox2).Pick(index); };
  };
  const auto clickSpeed = [](TForm1&, const UsartControls& p) { Of(p.DoubleSpeed).Click(); };
  const auto clickSynchro = [](TForm1&, const UsartControls& p) { Of(p.Synchro).Click(); };
  const auto type = [](auto member, const char* text) {
    return [=](TForm1&, const UsartControls& p) { Of(p.*member).Type(text); };
  };
  const Step steps[] = {
      {"start-up choices",
       nullptr,
       Look::Normal,
       {Calculation(k7MHz9600) + "\nD：8 位（数据位 + 校验位），正常速度 (U2X=0)\n" +
        LimitsLine(8, kNormal) + "\n结论：良好，误差在推荐范围内"}},
      {"115200 baud at 7.3728 MHz",
       pick(&UsartControls::Baud, kBaud115200),
       Look::Normal,
       {"UBRR：3（", "实际波特率：115200 Bps", "误差率：0.000%"}},
      {"16 MHz: marginal, double speed is better",
       crystal(kCrystal16),
       Look::DarkOrange,
       {Calculation(k16MHz115200) + "\nD：8 位（数据位 + 校验位），正常速度 (U2X=0)\n" +
        LimitsLine(8, kNormal) + "\n结论：勉强，误差超出推荐范围，仍在最大允许误差内\n" +
        DoubleSpeedLine(k16MHzOther, "勉强")}},
      {"double speed: marginal, normal speed is worse",
       clickSpeed,
       Look::DarkOrange,
       {std::string("误差率：") + k16MHz115200Double.errorText + "%",
        "D：8 位（数据位 + 校验位），倍速 (U2X=1)", LimitsLine(8, kDouble), "结论：勉强"},
       {"改用"}},
      {"five bits: good",
       pick(&UsartControls::CharSize, k5Bits),
       Look::Normal,
       {"D：5 位", LimitsLine(5, kDouble), "结论：良好"}},
      {"even parity adds a bit: marginal",
       pick(&UsartControls::Parity, kEven),
       Look::DarkOrange,
       {"D：6 位", LimitsLine(6, kDouble), "结论：勉强"}},
      {"8 MHz at double speed",
       crystal(kCrystal8),
       Look::DarkOrange,
       {"UBRR：" + std::to_string(k8MHzOther.otherUbrr) + "（",
        std::string("误差率：") + k8MHzOther.otherErrorText + "%"},
       {"改用"}},
      {"normal speed: bad, double speed is better",
       clickSpeed,
       Look::Red,
       {"UBRR：3（", "误差率：8.507%", LimitsLine(6, kNormal), "结论：不可用",
        DoubleSpeedLine(k8MHzOther, "勉强")}},
      {"synchronous mode: not graded, with a synchronous master's UBRR",
       clickSynchro,
       Look::Normal,
       {"误差率：8.507%", "结论：同步模式 (UMSEL=1)",
        "同步主机的 UBRR = f/(2×baud) − 1 = " +
            std::to_string(golden::Synchronous("8 MHz at 115200").ubrr)},
       {"改用"}},
      {"asynchronous again", clickSynchro, Look::Red, {"结论：不可用"}, {"同步主机"}},
      {"a typed character size has no D",
       type(&UsartControls::CharSize, "x"),
       Look::Normal,
       {"D：未知（UCSZ2:0 为保留代码）", "结论：字符长度为保留代码 (UCSZ2:0)"},
       {"允许误差"}},
      {"eight bits and parity: bad",
       pick(&UsartControls::CharSize, k8Bits),
       Look::Red,
       {"D：9 位", LimitsLine(9, kNormal), "结论：不可用"}},
      {"typed baud 0 fails without an error box",
       type(&UsartControls::Baud, "0"),
       Look::Red,
       {"结论：无法计算：Floating point division by zero"},
       {"UBRR：", "误差率"}},
      {"a rejected text keeps the last verdict",
       type(&UsartControls::Baud, "q"),
       Look::Red,
       {},
       {},
       1,
       true},
      {"300 baud: good",
       pick(&UsartControls::Baud, kBaud300),
       Look::Normal,
       {"UBRR：1666（UBRRH 0x06，UBRRL 0x82）", "实际波特率：299 Bps", "误差率：-0.333%"}},
      {"16 MHz at double speed: UBRR out of range",
       [](TForm1& f, const UsartControls& p) {
         Of(f.ComboBox2).Pick(kCrystal16);
         Of(p.DoubleSpeed).Click();
       },
       Look::Red,
       {Calculation(k16MHz300Double), "结论：UBRR 超出 12 位寄存器范围（0 ~ 4095）"}},
      {"synchronous mode keeps a UBRR out of range red",
       clickSynchro,
       Look::Red,
       {"UBRR：" + std::to_string(k16MHz300Double.ubrr) + "（", "结论：UBRR 超出 12 位寄存器范围"},
       {"同步模式"}},
      {"asynchronous again: still out of range", clickSynchro, Look::Red, {"结论：UBRR 超出"}},
      {"a typed character size keeps a UBRR out of range red",
       type(&UsartControls::CharSize, "x"),
       Look::Red,
       {"UBRR：" + std::to_string(k16MHz300Double.ubrr) + "（", "D：未知（UCSZ2:0 为保留代码）",
        "结论：UBRR 超出 12 位寄存器范围"},
       {"保留代码 (UCSZ2:0)，无法判断"}},
  };

  const golden::Cell& other16MHz = golden::At16MHz("9600").normal;
  for (int c : {0, 1}) {
    ShownForm shown;
    TForm1& f = shown.form;
    Of(f.ComboBox3).Pick(kAtMega128);
    Of(f.BitBtn1).Press();
    headless::ComboBox& baud = Of(f.Usart[c].Baud);
    headless::ComboBox& other = Of(f.Usart[1 - c].Baud);
    const Strings pane = f.Memo1->Lines();
    const std::string ubrrTexts[] = {f.LabeledEdit1->Text(), f.LabeledEdit2->Text()};

    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << "channel " << c << ": " << step.name);
      const std::string before = baud.ToolTip();
      const Strings boxes = shown.BoxesDuring([&] {
        if (step.act) step.act(f, f.Usart[c]);
      });
      EXPECT_EQ(boxes.size(), step.errorBoxes);

      const std::optional<ui::Color> expected = step.look == Look::Normal       ? std::nullopt
                                                : step.look == Look::DarkOrange ? kDarkOrange
                                                                                : kRed;
      EXPECT_EQ(baud.TextColor(), expected);
      const std::string tip = baud.ToolTip();
      if (step.keepsLastTooltip) {
        EXPECT_EQ(tip, before);
      }
      for (const std::string& piece : step.shows) EXPECT_TRUE(Has(tip, piece)) << tip;
      for (const std::string& piece : step.lacks) EXPECT_FALSE(Has(tip, piece)) << tip;

      // The other channel keeps 9600 baud, 8N1: good at every crystal here.
      EXPECT_EQ(other.TextColor(), std::nullopt);
      EXPECT_TRUE(Has(other.ToolTip(), "结论：良好"));
    }
    // Only the preview writes the pane, the UBRR fields and the record's Ubrr.
    EXPECT_EQ(f.Memo1->Lines(), pane);
    EXPECT_EQ(f.LabeledEdit1->Text(), ubrrTexts[0]);
    EXPECT_EQ(f.LabeledEdit2->Text(), ubrrTexts[1]);
    EXPECT_EQ(shown.settings.Ubrr[0], 47);
    EXPECT_EQ(shown.settings.Ubrr[1], 47);
    // The other channel at 16 MHz, 9600 baud.
    EXPECT_TRUE(Has(other.ToolTip(), "UBRR：" + std::to_string(other16MHz.ubrr) + "（"))
        << other.ToolTip();
    EXPECT_TRUE(Has(other.ToolTip(), std::string("误差率：") + other16MHz.errorText + "%"));
  }
}

// WCAG 2 relative luminance of an sRGB colour.
double Luminance(const ui::Color& colour) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.Red) + 0.7152 * linear(colour.Green) + 0.0722 * linear(colour.Blue);
}

double ContrastRatio(const ui::Color& a, const ui::Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// HSV hue in degrees and saturation out of 255, of a colour whose largest
// channel is red, the only kind here.
double Hue(const ui::Color& c) {
  const int low = std::min({c.Red, c.Green, c.Blue});
  return 60.0 * (c.Green - c.Blue) / (c.Red - low);
}
int Saturation(const ui::Color& c) {
  const int high = std::max({c.Red, c.Green, c.Blue}), low = std::min({c.Red, c.Green, c.Blue});
  return 255 * (high - low) / high;
}

TEST(BaudVerdict, ColoursReadWellOnWhite) {
  const ui::Color white{255, 255, 255};
  // Pure red and #FF8C00, the obvious picks, are too light.
  EXPECT_NEAR(ContrastRatio({255, 0, 0}, white), 4.00, 0.005);
  EXPECT_NEAR(ContrastRatio({255, 140, 0}, white), 2.33, 0.005);

  ASSERT_TRUE(kDarkOrange && kRed);
  for (const ui::Color& colour : {*kDarkOrange, *kRed}) {
    SCOPED_TRACE(testing::Message()
                 << int(colour.Red) << "," << int(colour.Green) << "," << int(colour.Blue));
    ASSERT_EQ(std::max({colour.Red, colour.Green, colour.Blue}), colour.Red);
    EXPECT_GE(ContrastRatio(colour, white), 4.5);
    EXPECT_GT(Saturation(colour), 200);
  }
  // Still orange and red: hues 20-40 and 0 degrees.
  EXPECT_GE(Hue(*kDarkOrange), 20);
  EXPECT_LE(Hue(*kDarkOrange), 40);
  EXPECT_EQ(Hue(*kRed), 0);
  for (BaudVerdict verdict : {BaudVerdict::OutOfRange, BaudVerdict::Failed})
    EXPECT_EQ(VerdictColor(verdict), kRed);
}

// The verdicts stay on the last crystal that was a number, and say so first
// in their tooltip and description until the box holds a number again.
TEST(BaudVerdict, ARejectedCrystalKeepsBothVerdictsAndSaysSo) {
  ShownForm shown;
  TForm1& f = shown.form;
  Of(f.ComboBox1).Pick(kBaud115200);
  Of(f.ComboBox2).Pick(kCrystal16);
  const std::string tips[] = {Of(f.ComboBox1).ToolTip(), Of(f.ComboBox6).ToolTip()};
  const std::string words[] = {Of(f.ComboBox1).AccessibleDescription(),
                               Of(f.ComboBox6).AccessibleDescription()};
  ASSERT_EQ(Of(f.ComboBox1).TextColor(), kDarkOrange);

  EXPECT_EQ(shown.BoxesDuring([&] { Of(f.ComboBox2).Type("z"); }).size(), 1u);
  const std::string note = "晶振频率框中的“z”不是可用的数字，这里的数字仍按 16 MHz 计算\n";
  EXPECT_EQ(Of(f.ComboBox1).TextColor(), kDarkOrange);
  EXPECT_EQ(Of(f.ComboBox1).ToolTip(), note + tips[0]);
  EXPECT_EQ(Of(f.ComboBox6).ToolTip(), note + tips[1]);
  EXPECT_EQ(Of(f.ComboBox1).AccessibleDescription(), note + words[0]);
  Of(f.ComboBox6).Pick(kBaud300);  // a later refresh still says so
  EXPECT_TRUE(Has(Of(f.ComboBox6).ToolTip(), note + "UBRR：")) << Of(f.ComboBox6).ToolTip();

  Of(f.ComboBox2).Type("16");
  EXPECT_EQ(Of(f.ComboBox1).ToolTip(), tips[0]);
}

// The tooltip's numbers follow a change of the user's decimal symbol while
// the window is open.
TEST(BaudVerdict, TooltipFollowsTheDecimalSymbol) {
  ShownForm shown;
  TForm1& f = shown.form;
  ASSERT_TRUE(Has(Of(f.ComboBox1).ToolTip(), "误差率：0.000%"));

  f.SetNumberFormat(NumberFormatFor(","));
  for (const UsartControls& u : f.Usart) {
    const std::string tip = Of(u.Baud).ToolTip();
    EXPECT_TRUE(Has(tip, "误差率：0,000%")) << tip;
    EXPECT_TRUE(Has(tip, LimitsLine(8, kNormal, ',')));
  }

  // The user's regional settings change back to ".".
  shown.toolkit.ChangeNumberFormat(NumberFormat{});
  EXPECT_TRUE(Has(Of(f.ComboBox6).ToolTip(), "误差率：0.000%"));
  EXPECT_EQ(shown.settings.Ubrr, (ChannelPair{0, 0}));  // no preview ran
}

// Whatever the user does, each baud box shows the verdict on the record as it
// stands: every change the verdict depends on refreshes it, and a rejected
// text changes neither the record nor the verdict.
TEST(BaudVerdict, RandomInputKeepsTheVerdictOnTheRecord) {
  ShownForm shown;
  TForm1& f = shown.form;
  const std::vector<ui::CheckBox*> boxes{f.CheckBox1, f.CheckBox13, f.CheckBox21, f.CheckBox22,
                                         f.CheckBox2, f.CheckBox6,  f.CheckBox4,  f.CheckBox15};
  const Strings texts{"x", "0", "-9600", "96", "12a", "1e3", "9位", "ATMega6", ".5", "$1F"};
  const Strings errors = shown.BoxesDuring([&] {
    ReplayRandomInput(boxes, AllComboBoxes(f), texts, f.BitBtn1, 20261215, 300, [&] {
      // A crystal text that gives no number is named before the numbers.
      std::string note =
          RejectedCrystalNote(f.ComboBox2->Text(), shown.settings.CrystalMHz, f.Format());
      if (!note.empty()) note += '\n';
      for (int c : {0, 1}) {
        const BaudCheck check = CheckBaud(shown.settings, c, f.Format());
        headless::ComboBox& baud = Of(f.Usart[c].Baud);
        EXPECT_EQ(baud.ToolTip(), note + VerdictToolTip(check, f.Format()));
        EXPECT_EQ(baud.TextColor(), VerdictColor(check.Verdict));
      }
    });
  });
  EXPECT_FALSE(errors.empty());
}

}  // namespace
