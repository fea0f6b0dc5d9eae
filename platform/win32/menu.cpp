#include "platform/win32/menu.h"

#include <cctype>

#include "platform/win32/application.h"
#include "platform/win32/component.h"
#include "platform/win32/text.h"

namespace w32 {

namespace {

enum Command : UINT { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll, kFirstItem = 100 };

struct EditTexts {
  const wchar_t *Undo, *Cut, *Copy, *Paste, *Delete, *SelectAll;
};

// Windows' own captions of the edit menu for the user's interface language.
const EditTexts& Texts() {
  static const EditTexts english{L"&Undo",  L"Cu&t",    L"&Copy",
                                 L"&Paste", L"&Delete", L"Select &All"};
  static const EditTexts chinese{L"撤消(&U)", L"剪切(&T)", L"复制(&C)",
                                 L"粘贴(&P)", L"删除(&D)", L"全选(&A)"};
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? chinese : english;
}

UINT Grey(bool enabled) { return enabled ? MF_ENABLED : MF_GRAYED; }

}  // namespace

MenuItem::MenuItem(std::string caption, std::string shortcut)
    : caption_(std::move(caption)), shortcut_(std::move(shortcut)) {
  // "Ctrl+Shift+C": modifiers, then one letter or digit.
  std::string rest = shortcut_;
  for (std::size_t plus; (plus = rest.find('+')) != std::string::npos; rest.erase(0, plus + 1)) {
    const std::string modifier = rest.substr(0, plus);
    control_ |= modifier == "Ctrl";
    shift_ |= modifier == "Shift";
    alt_ |= modifier == "Alt";
  }
  if (rest.size() == 1) key_ = UINT(std::toupper(static_cast<unsigned char>(rest[0])));
}

bool MenuItem::IsShortcut(const MSG& message) const {
  return key_ && (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
         message.wParam == key_ && KeyHeld(VK_CONTROL) == control_ && KeyHeld(VK_SHIFT) == shift_ &&
         KeyHeld(VK_MENU) == alt_;
}

void MenuItem::Trigger(HWND source) {
  if (enabled_) Application::Dispatch(source, OnClick);
}

void ShowEditMenu(HWND edit, POINT at, const std::vector<std::unique_ptr<MenuItem>>& items) {
  if (GetFocus() != edit) SetFocus(edit);
  const bool readOnly = GetWindowLongW(edit, GWL_STYLE) & ES_READONLY;
  const bool enabled = IsWindowEnabled(edit);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  const bool selection = start != end;
  const int length = GetWindowTextLengthW(edit);
  const bool everything = start == 0 && end == DWORD(length);
  const bool canPaste = IsClipboardFormatAvailable(CF_UNICODETEXT);

  HMENU menu = CreatePopupMenu();
  const EditTexts& texts = Texts();
  const bool canUndo = SendMessageW(edit, EM_CANUNDO, 0, 0);
  AppendMenuW(menu, MF_STRING | Grey(enabled && !readOnly && canUndo), kUndo, texts.Undo);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | Grey(enabled && !readOnly && selection), kCut, texts.Cut);
  AppendMenuW(menu, MF_STRING | Grey(enabled && selection), kCopy, texts.Copy);
  AppendMenuW(menu, MF_STRING | Grey(enabled && !readOnly && canPaste), kPaste, texts.Paste);
  AppendMenuW(menu, MF_STRING | Grey(enabled && !readOnly && selection), kDelete, texts.Delete);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | Grey(enabled && length > 0 && !everything), kSelectAll,
              texts.SelectAll);
  if (!items.empty()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::wstring caption = Wide(items[i]->Caption());
    if (const std::string& keys = items[i]->Shortcut(); !keys.empty())
      caption += L'\t' + Wide(keys);
    AppendMenuW(menu, MF_STRING | Grey(items[i]->Enabled()), kFirstItem + i, caption.c_str());
  }

  if (at.x == -1 && at.y == -1) {
    RECT bounds;
    GetWindowRect(edit, &bounds);
    at = {bounds.left + (bounds.right - bounds.left) / 2,
          bounds.top + (bounds.bottom - bounds.top) / 2};
  }
  const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                           at.x, at.y, 0, edit, nullptr));
  DestroyMenu(menu);
  switch (command) {
    case 0:
      break;
    case kUndo:
      SendMessageW(edit, WM_UNDO, 0, 0);
      break;
    case kCut:
      SendMessageW(edit, WM_CUT, 0, 0);
      break;
    case kCopy:
      SendMessageW(edit, WM_COPY, 0, 0);
      break;
    case kPaste:
      SendMessageW(edit, WM_PASTE, 0, 0);
      break;
    case kDelete:
      SendMessageW(edit, WM_CLEAR, 0, 0);
      break;
    case kSelectAll:
      SendMessageW(edit, EM_SETSEL, 0, -1);
      break;
    default:
      if (command >= kFirstItem && command - kFirstItem < items.size())
        items[command - kFirstItem]->Trigger(edit);
  }
}

}  // namespace w32
