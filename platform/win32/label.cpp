#include "platform/win32/label.h"

#include <windowsx.h>

#include "platform/win32/application.h"
#include "platform/win32/text.h"

namespace w32 {

Label::Label(Host& parent, const std::string& caption, const ui::Rect& bounds) : Component(bounds) {
  Own(NewChild(parent, L"STATIC", Wide(caption), SS_LEFTNOWORDWRAP | SS_NOTIFY | SS_NOPREFIX, 0,
               bounds));
  messages_ = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Message(window, message, wParam, lParam);
  };
  Subclass(handle_, &messages_);
}

void Label::SetBold(bool bold) {
  bold_ = bold;
  Refont();
}

void Label::SetUnderline(bool underline) {
  underline_ = underline;
  Refont();
}

void Label::Refont() {
  SendMessageW(handle_, WM_SETFONT, WPARAM(Font(DpiOfHandle())), Shown(handle_));
}

void Label::SetFontColor(ui::Color color) {
  color_ = RGB(color.Red, color.Green, color.Blue);
  Redraw(handle_, true);
}

bool Label::Reflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_CTLCOLORSTATIC) return false;
  HDC dc = HDC(wParam);
  SetTextColor(dc, color_.value_or(GetSysColor(COLOR_WINDOWTEXT)));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  result = LRESULT(GetSysColorBrush(COLOR_BTNFACE));
  return true;
}

LRESULT Label::Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      if (!tracking_) tracking_ = TrackMouseLeave(window);
      Application::Dispatch(window, OnMouseMove);
      break;
    case WM_MOUSELEAVE:
      tracking_ = false;
      Application::Dispatch(window, OnMouseLeave);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressed_ = true;
      SetCapture(window);
      return 0;
    case WM_LBUTTONUP: {
      if (!pressed_) break;
      pressed_ = false;
      ReleaseCapture();
      RECT inside;
      GetClientRect(window, &inside);
      if (PtInRect(&inside, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
        Application::Dispatch(window, OnClick);
      return 0;
    }
    case WM_CAPTURECHANGED:
      pressed_ = false;
      break;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(
            LoadCursorW(nullptr, cursor_ == ui::Cursor::PointingHand ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      break;
  }
  return PassOn(window, message, wParam, lParam);
}

}  // namespace w32
