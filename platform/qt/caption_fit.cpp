#include "platform/qt/caption_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

using namespace Qt::StringLiterals;

namespace qtui {

namespace {

// Where a family that draws wider than WenQuanYi stands in, one pixel less at
// a time for each control whose caption would not fit, down to this.
constexpr int kSmallestPixelSize = 8;

bool CaptionFits(const QWidget* control) {
  const QFontMetrics metrics = control->fontMetrics();
  QStringList texts;
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  } else {
    texts << control->property("text").toString();
  }
  for (const QString& text : texts) {
    if (metrics.horizontalAdvance(text) > CaptionRoom(control)) return false;
    // A label's text hangs from its top edge: its ink must end inside.
    if (qobject_cast<const QLabel*>(control) &&
        metrics.ascent() + metrics.tightBoundingRect(text).bottom() > control->height())
      return false;
  }
  return true;
}

void FitCaption(QWidget* control) {
  QFont font = control->font();
  while (!CaptionFits(control) && font.pixelSize() > kSmallestPixelSize) {
    font.setPixelSize(font.pixelSize() - 1);
    control->setFont(font);
  }
}

}  // namespace

QFont DesignFont() {
  QFont font;
  font.setFamilies({u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s, u"Source Han Sans SC"_s,
                    u"WenQuanYi Zen Hei"_s, u"Droid Sans Fallback"_s});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

DesignFontWhileBuilding::DesignFontWhileBuilding() : desktop_(QApplication::font()) {
  QApplication::setFont(DesignFont());
}

DesignFontWhileBuilding::~DesignFontWhileBuilding() { QApplication::setFont(desktop_); }

int CaptionRoom(const QWidget* control) {
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
  }
  if (qobject_cast<const QPushButton*>(control))
    return control->width() - 2 * control->style()->pixelMetric(QStyle::PM_ButtonMargin);
  if (const auto* combo = qobject_cast<const QComboBox*>(control))
    return combo->lineEdit()->width();
  return control->width();
}

void FitCaptions(QWidget& window) {
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QLabel*>(control) ||
        qobject_cast<QPushButton*>(control) || qobject_cast<QComboBox*>(control))
      FitCaption(control);
  }
}

}  // namespace qtui
