#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/component.h"
#include "platform/win32/menu.h"

namespace w32 {

// A read-only EDIT with its caption (a STATIC, 31 x 13) 3 pixels above its
// left edge; the caption follows the field.
class LabeledEdit : public Component<ui::LabeledEdit> {
 public:
  LabeledEdit(Host& parent, const std::string& caption, const ui::Rect& bounds);

  std::string Text() const override;
  void SetText(const std::string& text) override;

  void TakeFocus() override;
  void ApplyDpi(int dpi) override;

 protected:
  void Place(int dpi) override;

 private:
  HWND caption_;
  SubclassHandler messages_;  // Ctrl+A selects the whole text
};

// The read-only multi-line pane: lines joined with CRLF, wrapped at its
// width, both scroll bars shown. Its context menu is Windows' edit items,
// then the pane's own; their shortcuts work while it has the focus.
class Memo : public Component<ui::Memo> {
 public:
  Memo(Host& parent, const ui::Rect& bounds);

  void ClearLines() override;
  void AddLine(const std::string& line) override;
  std::vector<std::string> Lines() const override;
  ui::MenuItem& AddMenuItem(const std::string& caption, const std::string& shortcut) override;

  bool PreTranslate(const MSG& message) override;

 private:
  LRESULT Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::wstring text_;
  int lines_ = 0;  // an empty text cannot tell "no line" from one empty line
  std::vector<std::unique_ptr<MenuItem>> menu_;
  SubclassHandler messages_;
};

}  // namespace w32
