#include "platform/win32/combo_box.h"

#include <commctrl.h>

#include "platform/win32/application.h"
#include "platform/win32/text.h"
#include "window/completion.h"

namespace w32 {

namespace {

constexpr int kVisibleItems = 8;
constexpr int kToolTipWidth = 480;  // design pixels; a tip's lines break only at its newlines

// Raises a flag for the life of a change of ours.
class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~Raised() { flag_ = before_; }

 private:
  bool& flag_;
  bool before_;
};

}  // namespace

ComboBox::ComboBox(Host& parent, const std::vector<std::string>& items, const ui::Rect& bounds)
    : Component(bounds) {
  Own(NewChild(parent, WC_COMBOBOXW, L"", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
               0, bounds));
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof parts;
  GetComboBoxInfo(handle_, &parts);
  edit_ = parts.hwndItem;
  list_ = parts.hwndList;
  // The list's scroll bar set once for all its items, not once for each.
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  for (const std::string& item : items)
    SendMessageW(handle_, CB_ADDSTRING, 0, LPARAM(Wide(item).c_str()));
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  SendMessageW(handle_, CB_SETMINVISIBLE, kVisibleItems, 0);
  editMessages_ = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return EditMessage(window, message, wParam, lParam);
  };
  Subclass(edit_, &editMessages_);
  boxMessages_ = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    RelayToTip(window, message, wParam, lParam);
    return PassOn(window, message, wParam, lParam);
  };
  Subclass(handle_, &boxMessages_);
  // The open list is kVisibleItems high (CB_SETMINVISIBLE) whatever the
  // window's height, so only the closed box needs its height here.
  FitClosedHeight(DpiOfHandle());
}

std::wstring ComboBox::ItemText(int index) const {
  const LRESULT length = SendMessageW(handle_, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR) return {};
  std::wstring text(std::size_t(length) + 1, L'\0');
  text.resize(std::size_t(SendMessageW(handle_, CB_GETLBTEXT, index, LPARAM(text.data()))));
  return text;
}

int ComboBox::IndexOf(const std::wstring& text) const {
  const int count = int(SendMessageW(handle_, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (ItemText(i) == text) return i;
  return -1;
}

std::vector<std::string> ComboBox::Items() const {
  std::vector<std::string> items;
  const int count = int(SendMessageW(handle_, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) items.push_back(Utf8(ItemText(i)));
  return items;
}

void ComboBox::SetItemText(int index, const std::string& text) {
  const bool shown = ItemIndex() == index;
  const std::wstring before = WindowText(edit_);
  const Raised quiet(quiet_);
  SendMessageW(handle_, CB_DELETESTRING, index, 0);
  SendMessageW(handle_, CB_INSERTSTRING, index, LPARAM(Wide(text).c_str()));
  Show(shown ? Wide(text) : before);
}

std::string ComboBox::Text() const { return Utf8(WindowText(edit_)); }

int ComboBox::ItemIndex() const {
  const std::wstring text = WindowText(edit_);
  const int current = int(SendMessageW(handle_, CB_GETCURSEL, 0, 0));
  if (current >= 0 && ItemText(current) == text) return current;
  return IndexOf(text);
}

void ComboBox::SetItemIndex(int index) {
  const Raised quiet(quiet_);
  SendMessageW(handle_, CB_SETCURSEL, WPARAM(index), 0);  // -1 empties the edit
  shown_ = WindowText(edit_);
}

void ComboBox::SetText(const std::string& text) { Show(Wide(text)); }

void ComboBox::Show(const std::wstring& text) {
  const Raised quiet(quiet_);
  if (WindowText(edit_) != text) SetWindowTextW(edit_, text.c_str());
  shown_ = text;
  // The list's selection names the item the text is, or none.
  SendMessageW(list_, LB_SETCURSEL, WPARAM(IndexOf(text)), 0);
}

void ComboBox::SetTextColor(std::optional<ui::Color> color) {
  if (color)
    color_ = RGB(color->Red, color->Green, color->Blue);
  else
    color_.reset();
  Redraw(edit_, true);
}

void ComboBox::SetToolTip(const std::string& text) {
  tipText_ = WindowsLines(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND;  // the mouse relayed by our own subclasses, not comctl32's
  tool.hwnd = handle_;
  tool.lpszText = tipText_.data();
  if (!tip_) {
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr, Instance(), nullptr);
    const int dpi = DpiOfHandle();
    SendMessageW(tip_, WM_SETFONT, WPARAM(DesignFont(dpi)), FALSE);
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, Scale(kToolTipWidth, dpi));
    // The pointer rests on the edit field or on the arrow.
    for (HWND window : {edit_, handle_}) {
      tool.uId = UINT_PTR(window);
      SendMessageW(tip_, TTM_ADDTOOLW, 0, LPARAM(&tool));
    }
    return;
  }
  for (HWND window : {edit_, handle_}) {
    tool.uId = UINT_PTR(window);
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, LPARAM(&tool));
  }
}

ui::MenuItem& ComboBox::AddMenuItem(const std::string& caption) {
  return *menu_.emplace_back(std::make_unique<MenuItem>(caption));
}

void ComboBox::TakeFocus() {
  SetFocus(handle_);
  SendMessageW(handle_, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

void ComboBox::ApplyDpi(int dpi) {
  Component::ApplyDpi(dpi);
  if (!tip_) return;
  SendMessageW(tip_, WM_SETFONT, WPARAM(DesignFont(dpi)), FALSE);
  SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, Scale(kToolTipWidth, dpi));
}

// The closed box as high as designed, the list below it kVisibleItems high.
void ComboBox::Place(int dpi) {
  const int itemHeight = int(SendMessageW(handle_, CB_GETITEMHEIGHT, 0, 0));
  SetWindowPos(handle_, nullptr, Scale(bounds_.Left, dpi), Scale(bounds_.Top, dpi),
               Scale(bounds_.Width, dpi),
               Scale(bounds_.Height, dpi) + kVisibleItems * itemHeight + 2,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  FitClosedHeight(dpi);
}

// The closed box's height follows its field's.
void ComboBox::FitClosedHeight(int dpi) {
  const int height = Scale(bounds_.Height, dpi);
  RECT closed;
  GetWindowRect(handle_, &closed);
  const int field = int(SendMessageW(handle_, CB_GETITEMHEIGHT, WPARAM(-1), 0));
  const int change = height - int(closed.bottom - closed.top);
  if (change != 0 && field + change > 0)
    SendMessageW(handle_, CB_SETITEMHEIGHT, WPARAM(-1), field + change);
}

// What the tip needs of the pointer over the edit field or the arrow.
void ComboBox::RelayToTip(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (tip_) {
        MSG relayed{};
        relayed.hwnd = window;
        relayed.message = message;
        relayed.wParam = wParam;
        relayed.lParam = lParam;
        SendMessageW(tip_, TTM_RELAYEVENT, 0, LPARAM(&relayed));
      }
  }
}

LRESULT ComboBox::EditMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RelayToTip(window, message, wParam, lParam);
  switch (message) {
    case WM_CHAR: {
      if (wParam == 1) {  // Ctrl+A
        SendMessageW(window, EM_SETSEL, 0, -1);
        return 0;
      }
      const Raised typing(typing_);
      typing_ = wParam >= L' ' && wParam != 0x7F;
      const LRESULT result = PassOn(window, message, wParam, lParam);
      SelectShownItem();
      return result;
    }
    case WM_KEYDOWN:  // Delete
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO: {
      const LRESULT result = PassOn(window, message, wParam, lParam);
      SelectShownItem();
      return result;
    }
    case WM_KILLFOCUS: {
      // Only the focused box shows a selection, as Windows' own boxes do:
      // the combo box's edit keeps it (ES_NOHIDESEL).
      const LRESULT result = PassOn(window, message, wParam, lParam);
      if (!dropped_) SendMessageW(window, EM_SETSEL, WPARAM(-1), 0);
      return result;
    }
    case WM_CONTEXTMENU:
      if (menu_.empty()) break;
      ShowEditMenu(window, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}, menu_);
      return 0;
  }
  return PassOn(window, message, wParam, lParam);
}

// After an edit the combo box selects no item in its list, however the text
// reads; the arrow keys go on from the item the text is, as after a pick.
void ComboBox::SelectShownItem() {
  if (dropped_) return;
  const int index = IndexOf(WindowText(edit_));
  if (SendMessageW(list_, LB_GETCURSEL, 0, 0) != index)
    SendMessageW(list_, LB_SETCURSEL, WPARAM(index), 0);
}

bool ComboBox::Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_CTLCOLOREDIT && HWND(lParam) == edit_) {
    HDC dc = HDC(wParam);
    ::SetTextColor(dc, color_.value_or(GetSysColor(COLOR_WINDOWTEXT)));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    result = LRESULT(GetSysColorBrush(COLOR_WINDOW));
    return true;
  }
  if (message != WM_COMMAND) return false;
  result = 0;
  switch (HIWORD(wParam)) {
    case CBN_EDITCHANGE:
      if (!quiet_) UserEdited();
      return true;
    case CBN_SELCHANGE:
      // In the open list only the choice that closes it counts.
      if (!quiet_ && !dropped_) Picked();
      return true;
    case CBN_DROPDOWN:
      dropped_ = true;
      picked_ = false;
      beforeDrop_ = WindowText(edit_);
      return true;
    case CBN_SELENDOK:
      picked_ = dropped_;
      return true;
    case CBN_SELENDCANCEL:
      picked_ = false;
      return true;
    case CBN_CLOSEUP:
      dropped_ = false;
      if (picked_) {
        picked_ = false;
        Picked();
      } else {
        Show(beforeDrop_);  // what moving through the list showed goes again
      }
      return true;
  }
  return false;
}

void ComboBox::Picked() {
  const int index = int(SendMessageW(handle_, CB_GETCURSEL, 0, 0));
  if (index < 0) return;
  Show(ItemText(index));
  Changed();
}

void ComboBox::UserEdited() {
  const std::wstring text = WindowText(edit_);
  // The edit also reports a change where its text stayed (Ctrl+A under Wine).
  if (text == shown_) return;
  DWORD start = 0, end = 0;
  SendMessageW(edit_, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  const bool atEnd = start == end && end == text.size();
  // Deleting never completes, or the user could not delete the completion.
  if (!(typing_ && atEnd && Complete(text))) Show(text);
  if (dropped_) beforeDrop_ = WindowText(edit_);  // closing the list keeps the edit
  Changed();
}

bool ComboBox::Complete(const std::wstring& typed) {
  const int index = CompletionIndex(Items(), Utf8(typed));
  if (index < 0) return false;
  Show(ItemText(index));
  SendMessageW(edit_, EM_SETSEL, typed.size(), -1);
  return true;
}

void ComboBox::Changed() {
  if (!OnChange) return;
  const std::string text = Text();
  Application::Dispatch(handle_, [this, &text] { OnChange(text); });
}

ui::Color ComboBox::FieldColor() const {
  const COLORREF field = GetSysColor(COLOR_WINDOW);
  return {GetRValue(field), GetGValue(field), GetBValue(field)};
}

}  // namespace w32
