#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "settings/baud_verdict.h"
#include "tests/platform/qt/helpers.h"
#include "window/baud_verdict_text.h"
#include "window/form.h"

// The verdict's colours and tooltip on Qt's combo box.

using namespace Qt::StringLiterals;

namespace {

QColor Colour(BaudVerdict verdict) { return qtui::Q(*VerdictColor(verdict)); }

const QColor kDarkOrange = Colour(BaudVerdict::Marginal);
const QColor kRed = Colour(BaudVerdict::Bad);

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
    EXPECT_EQ(Colour(verdict), kRed);
}

TEST(BaudVerdict, HoveringTheEditPartShowsTheTooltip) {
  Shown shown;
  qtui::ComboBox* box = W(shown.form.ComboBox1);
  QLineEdit* edit = box->lineEdit();
  const QPoint at(10, 5);
  QHelpEvent hover(QEvent::ToolTip, at, edit->mapToGlobal(at));
  QApplication::sendEvent(edit, &hover);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), box->toolTip());
  EXPECT_TRUE(QToolTip::text().startsWith("UBRR：47（"));
  QToolTip::hideText();
}

// A dark desktop: the verdict's colour and the ungraded digits read well on
// the dark fields, and the boxes and fields are named for a screen reader.
TEST(BaudVerdict, ReadsWellOnADarkDesktop) {
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(group, QPalette::Base, QColor(0x24, 0x24, 0x24));
    dark.setColor(group, QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(group, QPalette::Text, QColor(0xEE, 0xEE, 0xEC));
    dark.setColor(group, QPalette::WindowText, QColor(0xEE, 0xEE, 0xEC));
  }
  QApplication::setPalette(dark);
  {
    Shown shown;
    TForm1& f = shown.form;
    PickItem(W(f.ComboBox2), 18);  // 16 MHz
    PickItem(W(f.ComboBox1), 14);  // 115200: marginal
    QLineEdit* edit = W(f.ComboBox1)->lineEdit();
    const QColor text = edit->palette().color(QPalette::Text);
    EXPECT_NE(text, kDarkOrange);
    EXPECT_GE(ContrastRatio(text, edit->palette().color(QPalette::Base)), 4.5);

    Click(W(f.CheckBox21));  // synchronous: the planner's digits are ungraded
    f.ShowBaudPlanner(0);
    qtui::PlannerView* planner = W(f.BaudPlannerView(0));
    ASSERT_TRUE(planner);
    const QTableWidgetItem* item = planner->Tables[0]->item(14, 1);
    EXPECT_GE(ContrastRatio(item->foreground().color(),
                            planner->Tables[0]->palette().color(QPalette::Base)),
              4.5);
  }
  QApplication::setPalette(light);
}

TEST(BaudVerdict, BoxesAreNamedAndTheBaudBoxDescribed) {
  Shown shown;
  const TForm1& f = shown.form;
  const auto text = [](QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QString();
  };
  EXPECT_EQ(text(W(f.ComboBox1), QAccessible::Name), u"波特率(Bps)"_s);
  EXPECT_EQ(text(W(f.ComboBox1)->lineEdit(), QAccessible::Name), u"波特率(Bps)"_s);
  EXPECT_EQ(text(W(f.ComboBox3), QAccessible::Name), u"Target MCU"_s);
  EXPECT_EQ(text(W(f.ComboBox2), QAccessible::Name), u"晶振频率(Mhz)"_s);
  EXPECT_EQ(text(W(f.ComboBox5), QAccessible::Name), u"奇偶校验"_s);
  EXPECT_EQ(text(W(f.ComboBox4), QAccessible::Name), u"字符长度"_s);
  EXPECT_EQ(text(W(f.LabeledEdit1), QAccessible::Name), u"UBRR"_s);
  EXPECT_EQ(text(W(f.ComboBox1), QAccessible::Description), u"良好，误差在推荐范围内"_s);
}

}  // namespace
