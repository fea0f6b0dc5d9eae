#pragma once

#include <QFont>
#include <QWidget>

namespace qtui {

// The design's 11-pixel sans-serif. The window names its own families, so the
// desktop's font (the platform theme's, fontconfig's preferred sans-serif)
// never takes over and widens the Latin captions. Each family draws Latin and
// Chinese alike: one font for a whole caption keeps Latin and Chinese text on
// one baseline. WenQuanYi Micro Hei is the package the program depends on.
QFont DesignFont();

// While it lives, the design font is the application's: widgets lay out
// their empty texts while they are built, before they take their window's
// font, and would otherwise load the desktop's font and its fallbacks for
// nothing. The desktop's font is the application's again afterwards, for
// menus, tooltips and the error box.
class DesignFontWhileBuilding {
 public:
  DesignFontWhileBuilding();
  ~DesignFontWhileBuilding();
  DesignFontWhileBuilding(const DesignFontWhileBuilding&) = delete;
  DesignFontWhileBuilding& operator=(const DesignFontWhileBuilding&) = delete;

 private:
  const QFont desktop_;
};

// Gives each control under window whose caption is too wide for it in the
// font in use a smaller font, one pixel at a time, down to 8 pixels. The
// controls must have their sizes, a combo box's edit part included.
void FitCaptions(QWidget& window);

// The room a control leaves for its caption: a check box's beside its box, a
// button's within its margins, a combo box's edit part, a label's whole width.
int CaptionRoom(const QWidget* control);

}  // namespace qtui
