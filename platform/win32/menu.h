#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "window/components.h"

namespace w32 {

// An item of a control's context menu, after Windows' own edit items; a
// shortcut ("Ctrl+Shift+C") is shown beside its caption.
class MenuItem : public ui::MenuItem {
 public:
  MenuItem(std::string caption, std::string shortcut = {});

  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  const std::string& Caption() const { return caption_; }
  const std::string& Shortcut() const { return shortcut_; }

  // Whether a key press (a WM_KEYDOWN, with the modifiers held now) is the
  // item's shortcut.
  bool IsShortcut(const MSG& message) const;
  // Runs OnClick on behalf of source's window, unless the item is greyed.
  void Trigger(HWND source);

 private:
  std::string caption_, shortcut_;
  UINT key_ = 0;
  bool control_ = false, shift_ = false, alt_ = false;
  bool enabled_ = true;
};

// The edit's context menu: Windows' edit items (Undo, Cut, Copy, Paste,
// Delete, Select All) in the user's language, enabled as the edit's state
// allows, then a separator and items, greyed where disabled. at is in screen
// coordinates; (-1, -1) for the keyboard's menu key. Runs the picked command.
void ShowEditMenu(HWND edit, POINT at, const std::vector<std::unique_ptr<MenuItem>>& items);

}  // namespace w32
