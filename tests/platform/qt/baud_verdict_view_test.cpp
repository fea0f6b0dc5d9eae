#include "window/baud_verdict_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <functional>

#include "settings/baud_verdict.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "window/form.h"

// Results of the baud calculation come from tests/tools/exact_reference.py, the
// limits from the data sheets' receiver tables.

namespace {

const QColor kDarkOrange = VerdictColor(BaudVerdict::Marginal);
const QColor kRed = VerdictColor(BaudVerdict::Bad);

// List indexes.
constexpr int kCrystal8 = 11, kCrystal16 = 18;
constexpr int kBaud300 = 0, kBaud115200 = 14;
constexpr int k5Bits = 0, k8Bits = 3;
constexpr int kEven = 2;
constexpr int kAtMega128 = 4;

QColor TextColour(const ctl::ComboBox* box) {
  return box->lineEdit()->palette().color(QPalette::Text);
}

enum class Look { Normal, DarkOrange, Red };

struct Step {
  const char* name;
  std::function<void(TForm1&, const UsartControls&)> act;
  Look look;
  QStringList shows;    // lines or parts of lines the tooltip has
  QStringList lacks{};  // and has not
  int errorBoxes = 0;
  bool keepsLastTooltip = false;
};

// On each channel in turn, every kind of change that the verdict depends on.
TEST(BaudVerdict, ColourAndTooltipFollowEveryChange) {
  const auto pick = [](auto member, int index) {
    return [=](TForm1&, const UsartControls& p) { PickItem(p.*member, index); };
  };
  const auto crystal = [](int index) {
    return [=](TForm1& f, const UsartControls&) { PickItem(W(f.ComboBox2), index); };
  };
  const auto clickSpeed = [](TForm1&, const UsartControls& p) { Click(p.DoubleSpeed); };
  const auto clickSynchro = [](TForm1&, const UsartControls& p) { Click(p.Synchro); };
  const auto type = [](auto member, const char* text) {
    return [=](TForm1&, const UsartControls& p) { TypeOver(p.*member, text); };
  };
  const Step steps[] = {
      {"start-up choices",
       nullptr,
       Look::Normal,
       {"UBRR：47（UBRRH 0x00，UBRRL 0x2F）\n实际波特率：9600 Bps\n误差率：0.000%\n"
        "D：8 位（数据位 + 校验位），正常速度 (U2X=0)\n"
        "允许误差：推荐 ±2.0%，最大 -4.54% ~ +4.58%\n结论：良好，误差在推荐范围内"}},
      {"115200 baud at 7.3728 MHz",
       pick(&UsartControls::Baud, kBaud115200),
       Look::Normal,
       {"UBRR：3（", "实际波特率：115200 Bps", "误差率：0.000%"}},
      {"16 MHz: marginal, double speed is better",
       crystal(kCrystal16),
       Look::DarkOrange,
       {"UBRR：8（UBRRH 0x00，UBRRL 0x08）\n实际波特率：111111 Bps\n误差率：-3.549%\n"
        "D：8 位（数据位 + 校验位），正常速度 (U2X=0)\n"
        "允许误差：推荐 ±2.0%，最大 -4.54% ~ +4.58%\n"
        "结论：勉强，误差超出推荐范围，仍在最大允许误差内\n"
        "改用倍速 (U2X=1)：UBRR 16，误差率 2.124%，勉强"}},
      {"double speed: marginal, normal speed is worse",
       clickSpeed,
       Look::DarkOrange,
       {"误差率：2.124%", "D：8 位（数据位 + 校验位），倍速 (U2X=1)",
        "允许误差：推荐 ±1.5%，最大 -4.00% ~ +3.90%", "结论：勉强"},
       {"改用"}},
      {"five bits: good",
       pick(&UsartControls::CharSize, k5Bits),
       Look::Normal,
       {"D：5 位", "允许误差：推荐 ±2.5%，最大 -5.88% ~ +5.66%", "结论：良好"}},
      {"even parity adds a bit: marginal",
       pick(&UsartControls::Parity, kEven),
       Look::DarkOrange,
       {"D：6 位", "允许误差：推荐 ±2.0%，最大 -5.08% ~ +4.92%", "结论：勉强"}},
      {"8 MHz at double speed",
       crystal(kCrystal8),
       Look::DarkOrange,
       {"UBRR：8（", "误差率：-3.549%"},
       {"改用"}},
      {"normal speed: bad, double speed is better",
       clickSpeed,
       Look::Red,
       {"UBRR：3（", "误差率：8.507%", "允许误差：推荐 ±2.5%，最大 -5.88% ~ +5.79%", "结论：不可用",
        "改用倍速 (U2X=1)：UBRR 8，误差率 -3.549%，勉强"}},
      {"synchronous mode: not graded",
       clickSynchro,
       Look::Normal,
       {"误差率：8.507%", "结论：同步模式 (UMSEL=1)"},
       {"改用"}},
      {"asynchronous again", clickSynchro, Look::Red, {"结论：不可用"}},
      {"a typed character size has no D",
       type(&UsartControls::CharSize, "x"),
       Look::Normal,
       {"D：未知（UCSZ2:0 为保留代码）", "结论：字符长度为保留代码 (UCSZ2:0)"},
       {"允许误差"}},
      {"eight bits and parity: bad",
       pick(&UsartControls::CharSize, k8Bits),
       Look::Red,
       {"D：9 位", "允许误差：推荐 ±1.5%，最大 -4.19% ~ +4.14%", "结论：不可用"}},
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
         PickItem(W(f.ComboBox2), kCrystal16);
         Click(p.DoubleSpeed);
       },
       Look::Red,
       {"UBRR：6666（UBRRH 0x1A，UBRRL 0x0A）", "结论：UBRR 超出 12 位寄存器范围（0 ~ 4095）"}},
      {"synchronous mode keeps a UBRR out of range red",
       clickSynchro,
       Look::Red,
       {"UBRR：6666（", "结论：UBRR 超出 12 位寄存器范围"},
       {"同步模式"}},
      {"asynchronous again: still out of range", clickSynchro, Look::Red, {"结论：UBRR 超出"}},
      {"a typed character size keeps a UBRR out of range red",
       type(&UsartControls::CharSize, "x"),
       Look::Red,
       {"UBRR：6666（", "D：未知（UCSZ2:0 为保留代码）", "结论：UBRR 超出 12 位寄存器范围"},
       {"保留代码 (UCSZ2:0)，无法判断"}},
  };

  for (int c : {0, 1}) {
    Shown shown;
    TForm1& f = shown.form;
    PickItem(W(f.ComboBox3), kAtMega128);
    Click(W(f.BitBtn1));
    const UsartControls& panel = f.Usart[c];
    const UsartControls& other = f.Usart[1 - c];
    const QColor normal = TextColour(W(f.ComboBox3));
    const QStringList pane = W(f.Memo1)->Lines();
    const QString ubrrTexts[] = {W(f.LabeledEdit1)->text(), W(f.LabeledEdit2)->text()};

    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << "channel " << c << ": " << step.name);
      const QString before = panel.Baud->toolTip();
      const auto boxes = CloseBoxesDuring([&] {
        if (step.act) step.act(f, panel);
      });
      EXPECT_EQ(boxes.size(), static_cast<size_t>(step.errorBoxes));

      const QColor expected = step.look == Look::Normal       ? normal
                              : step.look == Look::DarkOrange ? kDarkOrange
                                                              : kRed;
      EXPECT_EQ(TextColour(panel.Baud), expected);
      const QString tip = panel.Baud->toolTip();
      if (step.keepsLastTooltip) {
        EXPECT_EQ(tip, before);
      }
      for (const QString& part : step.shows) EXPECT_TRUE(tip.contains(part)) << tip.toStdString();
      for (const QString& part : step.lacks) EXPECT_FALSE(tip.contains(part)) << tip.toStdString();

      // The other channel keeps 9600 baud, 8N1: good at every crystal here.
      EXPECT_EQ(TextColour(other.Baud), normal);
      EXPECT_TRUE(other.Baud->toolTip().contains("结论：良好"));
    }
    // Only the preview writes the pane, the UBRR fields and the record's Ubrr.
    EXPECT_EQ(W(f.Memo1)->Lines(), pane);
    EXPECT_EQ(W(f.LabeledEdit1)->text(), ubrrTexts[0]);
    EXPECT_EQ(W(f.LabeledEdit2)->text(), ubrrTexts[1]);
    EXPECT_EQ(shown.settings.Ubrr[0], 47);
    EXPECT_EQ(shown.settings.Ubrr[1], 47);
    // The other channel at 16 MHz, 9600 baud.
    EXPECT_TRUE(other.Baud->toolTip().contains("UBRR：103（"))
        << other.Baud->toolTip().toStdString();
    EXPECT_TRUE(other.Baud->toolTip().contains("误差率：0.156%"));
  }
}

// WCAG 2 relative luminance of an sRGB colour.
double Luminance(const QColor& colour) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
         0.0722 * linear(colour.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(BaudVerdict, ColoursReadWellOnTheBox) {
  // Pure red and #FF8C00, the obvious picks, are too light.
  EXPECT_NEAR(ContrastRatio(QColor(255, 0, 0), Qt::white), 4.00, 0.005);
  EXPECT_NEAR(ContrastRatio(QColor(255, 140, 0), Qt::white), 2.33, 0.005);

  Shown shown;
  const QColor background = W(shown.form.ComboBox1)->lineEdit()->palette().color(QPalette::Base);
  for (const QColor& colour : {kDarkOrange, kRed}) {
    SCOPED_TRACE(colour.name().toStdString());
    EXPECT_GE(ContrastRatio(colour, background), 4.5);
    EXPECT_GE(ContrastRatio(colour, Qt::white), 4.5);
    EXPECT_GT(colour.hsvSaturation(), 200);
  }
  // Still orange and red: hues 20-40 and 0 degrees.
  EXPECT_GE(kDarkOrange.hsvHue(), 20);
  EXPECT_LE(kDarkOrange.hsvHue(), 40);
  EXPECT_EQ(kRed.hsvHue(), 0);
  for (BaudVerdict verdict : {BaudVerdict::OutOfRange, BaudVerdict::Failed})
    EXPECT_EQ(VerdictColor(verdict), kRed);
}

TEST(BaudVerdict, HoveringTheEditPartShowsTheTooltip) {
  Shown shown;
  ctl::ComboBox* box = W(shown.form.ComboBox1);
  QLineEdit* edit = box->lineEdit();
  const QPoint at(10, 5);
  QHelpEvent hover(QEvent::ToolTip, at, edit->mapToGlobal(at));
  QApplication::sendEvent(edit, &hover);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), box->toolTip());
  EXPECT_TRUE(QToolTip::text().startsWith("UBRR：47（"));
  QToolTip::hideText();
}

TEST(BaudVerdict, ARejectedCrystalKeepsBothVerdicts) {
  Shown shown;
  TForm1& f = shown.form;
  PickItem(W(f.ComboBox1), kBaud115200);
  PickItem(W(f.ComboBox2), kCrystal16);
  const QString tips[] = {W(f.ComboBox1)->toolTip(), W(f.ComboBox6)->toolTip()};
  ASSERT_EQ(TextColour(W(f.ComboBox1)), kDarkOrange);

  EXPECT_EQ(CloseBoxesDuring([&] { TypeOver(W(f.ComboBox2), "z"); }).size(), 1u);
  EXPECT_EQ(TextColour(W(f.ComboBox1)), kDarkOrange);
  EXPECT_EQ(W(f.ComboBox1)->toolTip(), tips[0]);
  EXPECT_EQ(W(f.ComboBox6)->toolTip(), tips[1]);
}

// Whatever the user does, each baud box shows the verdict on the record as it
// stands: every change the verdict depends on refreshes it, and a rejected
// text changes neither the record nor the verdict.
// The tooltip's numbers follow a change of the user's decimal symbol while
// the window is open.
TEST(BaudVerdict, TooltipFollowsTheDecimalSymbol) {
  Shown shown;
  TForm1& f = shown.form;
  ASSERT_TRUE(W(f.ComboBox1)->toolTip().contains("误差率：0.000%"));

  f.SetNumberFormat(NumberFormatFor(","));
  for (const UsartControls& u : f.Usart) {
    EXPECT_TRUE(u.Baud->toolTip().contains("误差率：0,000%")) << u.Baud->toolTip().toStdString();
    EXPECT_TRUE(u.Baud->toolTip().contains("推荐 ±2,0%，最大 -4,54% ~ +4,58%"));
  }

  // A change of the regional settings: the tests' C locale has ".".
  QEvent back(QEvent::LocaleChange);
  QCoreApplication::sendEvent(&f, &back);
  EXPECT_TRUE(W(f.ComboBox6)->toolTip().contains("误差率：0.000%"));
  EXPECT_EQ(shown.settings.Ubrr, (ChannelPair{0, 0}));  // no preview ran
}

TEST(BaudVerdict, RandomInputKeepsTheVerdictOnTheRecord) {
  Shown shown;
  TForm1& f = shown.form;
  const std::vector<ctl::CheckBox*> boxes{W(f.CheckBox1),  W(f.CheckBox13), W(f.CheckBox21),
                                          W(f.CheckBox22), W(f.CheckBox2),  W(f.CheckBox6),
                                          W(f.CheckBox4),  W(f.CheckBox15)};
  const std::vector<ctl::ComboBox*> combos{W(f.ComboBox1), W(f.ComboBox2), W(f.ComboBox3),
                                           W(f.ComboBox4), W(f.ComboBox5), W(f.ComboBox6),
                                           W(f.ComboBox7), W(f.ComboBox8)};
  const QStringList texts{"x", "0", "-9600", "96", "12a", "1e3", "9位", "ATMega6", ".5", "$1F"};
  const auto errors = ReplayRandomInput(boxes, combos, texts, W(f.BitBtn1), 20261215, 300, [&] {
    for (int c : {0, 1}) {
      const BaudCheck check = CheckBaud(shown.settings, c, f.Format());
      ctl::ComboBox* baud = f.Usart[c].Baud;
      EXPECT_EQ(baud->toolTip(), VerdictToolTip(check, f.Format()));
      const QColor colour = VerdictColor(check.Verdict);
      EXPECT_EQ(TextColour(baud), colour.isValid() ? colour : TextColour(W(f.ComboBox3)));
    }
  });
  EXPECT_FALSE(errors.empty());
}

}  // namespace
