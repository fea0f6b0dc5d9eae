#pragma once

#include <optional>
#include <string>

#include "platform/win32/component.h"

namespace w32 {

// STATIC with SS_NOTIFY: text at the top left, never the focus. It reports
// the pointer's moves over it, its leaving, and left clicks.
class Label : public Component<ui::Label> {
 public:
  Label(Host& parent, const std::string& caption, const ui::Rect& bounds);

  void SetBold(bool bold) override;
  void SetUnderline(bool underline) override;
  void SetFontColor(ui::Color color) override;
  void SetCursor(ui::Cursor cursor) override { cursor_ = cursor; }

  bool CanTakeFocus() const override { return false; }
  bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 protected:
  HFONT Font(int dpi) const override { return DesignFont(dpi, bold_, underline_); }

 private:
  LRESULT Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Refont();

  bool bold_ = false, underline_ = false;
  std::optional<COLORREF> color_;  // none: the window-text colour
  ui::Cursor cursor_ = ui::Cursor::Arrow;
  bool tracking_ = false, pressed_ = false;
  SubclassHandler messages_;
};

}  // namespace w32
