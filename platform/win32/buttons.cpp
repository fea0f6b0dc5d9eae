#include "platform/win32/buttons.h"

#include <uxtheme.h>
#include <vssym32.h>

#include "platform/win32/application.h"
#include "platform/win32/text.h"

namespace w32 {

namespace {

COLORREF Ref(ui::Color color) { return RGB(color.Red, color.Green, color.Blue); }

bool NoModifier() { return !KeyHeld(VK_CONTROL) && !KeyHeld(VK_MENU) && !KeyHeld(VK_SHIFT); }

}  // namespace

GroupBox::GroupBox(Host& parent, const std::string& caption, const ui::Rect& bounds)
    : Component(bounds), form_(parent.Form()) {
  Own(NewChild(parent, L"BUTTON", Wide(caption), BS_GROUPBOX | WS_CLIPCHILDREN, 0, bounds));
  messages_ = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    LRESULT result = 0;
    if (RouteToChild(message, wParam, lParam, result)) return result;
    if (message == WM_ERASEBKGND) {
      // A group box draws only its frame and caption; its children clip the
      // form's painting of what lies between them.
      RECT inside;
      GetClientRect(window, &inside);
      FillRect(HDC(wParam), &inside, GetSysColorBrush(COLOR_BTNFACE));
      return TRUE;
    }
    return PassOn(window, message, wParam, lParam);
  };
  Subclass(handle_, &messages_);
}

Button::Button(Host& parent, const std::string& caption, const ui::Rect& bounds)
    : Component(bounds), color_(GetSysColor(COLOR_BTNTEXT)) {
  Own(NewChild(parent, L"BUTTON", Wide(caption), BS_OWNERDRAW | WS_TABSTOP, 0, bounds));
  messages_ = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Message(window, message, wParam, lParam);
  };
  Subclass(handle_, &messages_);
}

void Button::SetBold(bool bold) {
  bold_ = bold;
  SendMessageW(handle_, WM_SETFONT, WPARAM(Font(DpiOfHandle())), Shown(handle_));
}

void Button::SetFontColor(ui::Color color) {
  color_ = Ref(color);
  Redraw(handle_, false);
}

LRESULT Button::Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDBLCLK:
      // Every click of a double-click is a click, as on a push button.
      message = WM_LBUTTONDOWN;
      [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Application::Dispatch(window, OnMouseDown);
      return PassOn(window, message, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const LRESULT result = PassOn(window, message, wParam, lParam);  // clicks first
      Application::Dispatch(window, OnMouseUp);
      return result;
    }
    case WM_MOUSEMOVE:
      if (!tracking_) {
        tracking_ = TrackMouseLeave(window);
        hot_ = true;
        InvalidateRect(window, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      tracking_ = hot_ = false;
      InvalidateRect(window, nullptr, FALSE);
      break;
  }
  return PassOn(window, message, wParam, lParam);
}

bool Button::Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    Application::Dispatch(handle_, OnClick);
    result = 0;
    return true;
  }
  if (message == WM_DRAWITEM) {
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return true;
  }
  return false;
}

bool Button::PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN || (message.wParam != VK_RETURN) || !NoModifier()) return false;
  if (IsWindowEnabled(handle_)) Application::Dispatch(handle_, OnClick);
  return true;
}

void Button::Draw(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  RECT frame = item.rcItem;
  const bool pushed = item.itemState & ODS_SELECTED;
  const bool disabled = item.itemState & ODS_DISABLED;
  const bool focused = item.itemState & ODS_FOCUS;
  RECT content = frame;
  if (HTHEME theme = OpenThemeData(handle_, L"BUTTON")) {
    const int state = disabled  ? PBS_DISABLED
                      : pushed  ? PBS_PRESSED
                      : hot_    ? PBS_HOT
                      : focused ? PBS_DEFAULTED
                                : PBS_NORMAL;
    if (IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, state))
      DrawThemeParentBackground(handle_, dc, &frame);
    DrawThemeBackground(theme, dc, BP_PUSHBUTTON, state, &frame, nullptr);
    GetThemeBackgroundContentRect(theme, dc, BP_PUSHBUTTON, state, &frame, &content);
    CloseThemeData(theme);
  } else {
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    InflateRect(&content, -2, -2);
    if (pushed) OffsetRect(&content, 1, 1);
  }
  const std::wstring caption = WindowText(handle_);
  const HGDIOBJ previous = SelectObject(dc, Font(DpiOfHandle()));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : color_);
  DrawTextW(dc, caption.c_str(), int(caption.size()), &content,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
  SelectObject(dc, previous);
  if (focused && !(item.itemState & ODS_NOFOCUSRECT)) {
    RECT focus = frame;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

CheckBox::CheckBox(Host& parent, const std::string& caption, const ui::Rect& bounds)
    : Component(bounds) {
  Own(NewChild(parent, L"BUTTON", Wide(caption), BS_AUTOCHECKBOX | WS_TABSTOP, 0, bounds));
}

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  SendMessageW(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  RunHandler(checked);
}

bool CheckBox::Reflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  const bool now = SendMessageW(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (now != checked_) {
    checked_ = now;
    RunHandler(now);
  }
  result = 0;
  return true;
}

void CheckBox::RunHandler(bool checked) {
  if (OnClick) Application::Dispatch(handle_, [this, checked] { OnClick(checked); });
}

}  // namespace w32
