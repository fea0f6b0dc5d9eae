// The window's small touches that leave the settings alone: the rotating
// title, the site link's hover look, and the preview button's pressed colour.

#include "window/form.h"
#include "window/site.h"

namespace {

constexpr char kSecondTitle[] = "Kestova V1.0";

}  // namespace

// The title itself is the rotation's state.
void TForm1::Timer1Timer() {
  const std::string title = Window->Title();
  if (title == kSecondTitle)
    Window->SetTitle(SiteAddress);
  else if (title == SiteAddress)
    Window->SetTitle(FirstTitle);
  else
    Window->SetTitle(kSecondTitle);
}

void TForm1::Label4MouseMove() {
  Label4->SetUnderline(true);
  Label4->SetFontColor(ui::kBlue);
  Label4->SetCursor(ui::Cursor::PointingHand);
}

// Black, not the designed window-text colour: the look after the first hover.
void TForm1::Label4MouseLeave() {
  Label4->SetUnderline(false);
  Label4->SetFontColor(ui::kBlack);
  Label4->SetCursor(ui::Cursor::Arrow);
}

void TForm1::Label4Click() { Toolkit.OpenWebAddress(SiteAddress); }

void TForm1::BitBtn1MouseDown() { BitBtn1->SetFontColor(ui::kBlue); }

void TForm1::BitBtn1MouseUp() { BitBtn1->SetFontColor(ui::kBlack); }
