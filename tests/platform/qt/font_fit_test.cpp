// The captions under one font set-up, on a real X server: the fonts that
// fontconfig offers (FONTCONFIG_FILE), and for some set-ups a desktop font
// from the GTK platform theme. USARTCFG_FONT_SETUP names the set-up:
//   wqy                  WenQuanYi Micro Hei only
//   noto                 Noto Sans CJK only
//   dejavu-desktop       DejaVu Sans 10 as the desktop font, WenQuanYi present
//   noto-dejavu-desktop  DejaVu Sans 10 as the desktop font, Noto Sans CJK the
//                        only CJK font
//   dejavu               DejaVu Sans 10 as the desktop font and no CJK font:
//                        the captions still fit, some in a smaller size

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <set>

#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "window/form.h"

namespace {

struct SetUp {
  const char* name;
  QString family;   // the one that draws every caption
  bool designSize;  // every caption at the design's 11 pixels
  bool desktopDejaVu;
};

const SetUp kSetUps[] = {
    {"wqy", "WenQuanYi Micro Hei", true, false},
    {"noto", "Noto Sans CJK SC", false, false},
    {"dejavu-desktop", "WenQuanYi Micro Hei", true, true},
    {"noto-dejavu-desktop", "Noto Sans CJK SC", false, true},
    {"dejavu", "DejaVu Sans", false, true},
};

const SetUp* CurrentSetUp() {
  const QByteArray name = qgetenv("USARTCFG_FONT_SETUP");
  for (const SetUp& setUp : kSetUps)
    if (name == setUp.name) return &setUp;
  return nullptr;
}

// Every control with a caption, and the caption.
std::vector<std::pair<QWidget*, QString>> Captions(TForm1& form) {
  std::vector<std::pair<QWidget*, QString>> captions;
  for (QWidget* w : Window(form).findChildren<QWidget*>()) {
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w))
      captions.emplace_back(w, w->property("text").toString());
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) captions.emplace_back(w, combo->itemText(i));
  }
  return captions;
}

// One laid-out line of text in a control's font, as Qt draws it.
struct Line {
  std::set<QString> families;  // of the fonts that draw its glyphs
  qreal ascent, height;
};

Line LayOut(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  Line result{{}, line.ascent(), line.height()};
  for (const QGlyphRun& run : layout.glyphRuns())
    result.families.insert(run.rawFont().familyName());
  return result;
}

class FontSetUpTest : public testing::Test {
 protected:
  void SetUp() override {
    setUp = CurrentSetUp();
    ASSERT_NE(setUp, nullptr) << "USARTCFG_FONT_SETUP names no set-up";
    Window(form).show();
    // The first run builds the set-up's font cache: a generous wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window(form), 60000));
  }

  const ::SetUp* setUp = nullptr;
  TestToolkit toolkit;
  UsartSettings settings{};
  TForm1 form{toolkit, settings};
};

// The set-up is what it claims: otherwise the other tests prove nothing.
TEST_F(FontSetUpTest, TheDesktopAndTheFontsAreTheSetUps) {
  const QString desktop = QApplication::font().family();
  if (setUp->desktopDejaVu) {
    EXPECT_EQ(desktop, "DejaVu Sans");
  } else {
    EXPECT_NE(desktop, "DejaVu Sans");
  }
  const QStringList families = QFontDatabase::families();
  EXPECT_EQ(families.contains("WenQuanYi Micro Hei"), setUp->family == "WenQuanYi Micro Hei");
  EXPECT_EQ(families.contains("Noto Sans CJK SC"), setUp->family == "Noto Sans CJK SC");
  EXPECT_EQ(families.contains("DejaVu Sans"), setUp->desktopDejaVu);
}

TEST_F(FontSetUpTest, EveryCaptionFitsItsControlInBothLayouts) {
  for (int mcu : {1, 4}) {  // ATMega16: one USART; ATMega128: two
    W(form.ComboBox3)->setCurrentIndex(mcu);
    form.ComboBox3Change(W(form.ComboBox3)->Text());
    for (const auto& [control, caption] : Captions(form)) {
      SCOPED_TRACE(caption.toStdString());
      const QFontMetrics metrics = control->fontMetrics();
      if (auto* combo = qobject_cast<QComboBox*>(control)) {
        EXPECT_LE(metrics.horizontalAdvance(caption), combo->lineEdit()->width());
        continue;
      }
      EXPECT_EQ(control->property("text").toString(), caption);  // nothing elided
      EXPECT_LE(metrics.horizontalAdvance(caption), CaptionRoom(control));
      if (qobject_cast<QLabel*>(control)) {
        // Text hangs from a label's top edge: its ink ends inside.
        EXPECT_LE(metrics.ascent() + metrics.tightBoundingRect(caption).bottom(),
                  control->height());
      } else {
        EXPECT_LE(metrics.height(), control->height());
      }
      EXPECT_GE(QFontInfo(control->font()).pixelSize(), 8);
    }
  }
}

// One font draws each caption whole, so Chinese and Latin share a baseline.
TEST_F(FontSetUpTest, OneFontDrawsLatinAndChineseAlike) {
  for (const auto& [control, caption] : Captions(form)) {
    SCOPED_TRACE(caption.toStdString());
    EXPECT_EQ(LayOut(caption, control->font()).families, std::set<QString>{setUp->family});
    EXPECT_EQ(QFontInfo(control->font()).family(), setUp->family);
    if (setUp->designSize) {
      EXPECT_EQ(QFontInfo(control->font()).pixelSize(), 11);
    }
  }
}

// Latin and Chinese captions beside each other: the Chinese one sits no lower.
// A label's text hangs from its top edge, a check box's is centred.
TEST_F(FontSetUpTest, ChineseCaptionsSitNoLowerThanLatinOnes) {
  const auto baseline = [](QWidget* control) {
    const Line line = LayOut(control->property("text").toString(), control->font());
    const qreal top = control->mapTo(control->window(), QPoint()).y();
    if (qobject_cast<QLabel*>(control)) return top + line.ascent;
    return top + (control->height() - line.height) / 2 + line.ascent;
  };
  std::vector<std::pair<QWidget*, QWidget*>> pairs{{W(form.Label5), W(form.Label3)}};
  for (const UsartControls& u : form.Usart) {
    pairs.emplace_back(W(u.Ubrr)->EditLabel, W(u.BaudLabel));  // "UBRR", "波特率(Bps)"
    // Rows of check boxes: "倍速U2X" "2位停止位" above "Enable RX" "EnableTX".
    pairs.emplace_back(W(u.Receiver), W(u.DoubleSpeed));
    pairs.emplace_back(W(u.Transmitter), W(u.TwoStopBits));
  }
  for (const auto& [latin, chinese] : pairs) {
    SCOPED_TRACE((latin->property("text").toString() + " / " + chinese->property("text").toString())
                     .toStdString());
    // The rows of check boxes are 24 pixels apart.
    const int rows =
        (latin->mapTo(&Window(form), QPoint()).y() - chinese->mapTo(&Window(form), QPoint()).y());
    EXPECT_LE(baseline(chinese) + rows, baseline(latin));
    if (setUp->designSize) {
      EXPECT_EQ(baseline(chinese) + rows, baseline(latin));
    }
  }
}

}  // namespace
