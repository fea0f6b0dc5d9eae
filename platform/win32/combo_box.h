#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/component.h"
#include "platform/win32/menu.h"

namespace w32 {

// COMBOBOX with CBS_DROPDOWN: an edit field over a list, 8 items visible.
// OnChange runs for the user's picks (arrow keys or the wheel on the closed
// box, a choice from the open list) and edits, never for a text or an item
// set from code. Typing completes to the first item that begins with the
// typed text, in any case, the completion selected; deleting never
// completes.
class ComboBox : public Component<ui::ComboBox> {
 public:
  ComboBox(Host& parent, const std::vector<std::string>& items, const ui::Rect& bounds);

  std::vector<std::string> Items() const override;
  void SetItemText(int index, const std::string& text) override;
  std::string Text() const override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;
  void SetText(const std::string& text) override;
  void SetTextColor(std::optional<ui::Color> color) override;
  void SetToolTip(const std::string& text) override;
  ui::Color FieldColor() const override;
  ui::MenuItem& AddMenuItem(const std::string& caption) override;

  void TakeFocus() override;
  void ApplyDpi(int dpi) override;
  bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 protected:
  void Place(int dpi) override;

 private:
  void FitClosedHeight(int dpi);
  void RelayToTip(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;
  LRESULT EditMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  std::wstring ItemText(int index) const;
  int IndexOf(const std::wstring& text) const;
  // Sets the edit's text and the list's selection without a notification.
  void Show(const std::wstring& text);
  void SelectShownItem();
  void UserEdited();
  bool Complete(const std::wstring& typed);
  void Picked();
  void Changed();

  HWND edit_ = nullptr, list_ = nullptr, tip_ = nullptr;
  bool quiet_ = false;   // our own change under way: no notification is the user's
  bool typing_ = false;  // the edit under way inserts what the user typed
  bool dropped_ = false, picked_ = false;
  std::wstring shown_;  // the text as we last saw or set it
  std::wstring beforeDrop_;
  std::optional<COLORREF> color_;
  std::wstring tipText_;
  std::vector<std::unique_ptr<MenuItem>> menu_;
  SubclassHandler editMessages_, boxMessages_;
};

}  // namespace w32
