// The window's small touches that leave the settings alone: the rotating
// title, the site link's hover look, and the preview button's pressed colour.

#include "window/form.h"
#include "window/site.h"

namespace {

const QString kDesignedTitle = QString::fromUtf8(FirstTitle);
const QString kSecondTitle = QStringLiteral("Kestova V1.0");

void SetUnderline(QWidget* widget, bool on) {
  QFont font = widget->font();
  font.setUnderline(on);
  widget->setFont(font);
}

}  // namespace

// The title itself is the rotation's state.
void TForm1::Timer1Timer() {
  const QString site = QString::fromUtf8(SiteAddress);
  const QString title = windowTitle();
  if (title == kSecondTitle)
    setWindowTitle(site);
  else if (title == site)
    setWindowTitle(kDesignedTitle);
  else
    setWindowTitle(kSecondTitle);
}

void TForm1::Label4MouseMove() {
  SetUnderline(Label4, true);
  Label4->SetFontColor(Qt::blue);
  Label4->setCursor(Qt::PointingHandCursor);
}

// Black, not the designed window-text colour: the look after the first hover.
void TForm1::Label4MouseLeave() {
  SetUnderline(Label4, false);
  Label4->SetFontColor(Qt::black);
  Label4->setCursor(Qt::ArrowCursor);
}

void TForm1::Label4Click() { OpenWebAddress(QString::fromUtf8(SiteAddress), this); }

void TForm1::BitBtn1MouseDown() { BitBtn1->SetFontColor(Qt::blue); }

void TForm1::BitBtn1MouseUp() { BitBtn1->SetFontColor(Qt::black); }
