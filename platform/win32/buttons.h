#pragma once

#include <string>

#include "platform/win32/component.h"

namespace w32 {

// BUTTON with BS_GROUPBOX. Its controls are its child windows; it hands
// their notifications back to them.
class GroupBox : public Component<ui::GroupBox>, public Host {
 public:
  GroupBox(Host& parent, const std::string& caption, const ui::Rect& bounds);

  HWND Handle() const override { return handle_; }
  FormWindow& Form() override { return form_; }
  bool CanTakeFocus() const override { return false; }

 private:
  FormWindow& form_;
  SubclassHandler messages_;
};

// A push button drawn by us, so that its font's weight and colour are ours:
// the colour follows OnMouseDown and OnMouseUp as the window sets it.
class Button : public Component<ui::Button> {
 public:
  Button(Host& parent, const std::string& caption, const ui::Rect& bounds);

  void SetBold(bool bold) override;
  void SetFontColor(ui::Color color) override;

  bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  // Return or Enter while focused clicks it, as Space does; the mouse
  // handlers do not run.
  bool PreTranslate(const MSG& message) override;

 protected:
  HFONT Font(int dpi) const override { return DesignFont(dpi, bold_); }

 private:
  LRESULT Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Draw(const DRAWITEMSTRUCT& item) const;

  bool bold_ = false;
  COLORREF color_;
  bool tracking_ = false, hot_ = false;
  SubclassHandler messages_;
};

// BS_AUTOCHECKBOX. OnClick runs whenever the tick really changes: a user's
// click or key, or SetChecked from code, enabled or not.
class CheckBox : public Component<ui::CheckBox> {
 public:
  CheckBox(Host& parent, const std::string& caption, const ui::Rect& bounds);

  bool Checked() const override { return checked_; }
  void SetChecked(bool checked) override;
  void RunClickHandler() override { RunHandler(checked_); }

  bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void RunHandler(bool checked);

  bool checked_ = false;
};

}  // namespace w32
