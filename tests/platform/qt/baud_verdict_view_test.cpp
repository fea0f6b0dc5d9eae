#include <gtest/gtest.h>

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

namespace {

QColor Colour(BaudVerdict verdict) { return ctl::Q(*VerdictColor(verdict)); }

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

}  // namespace
