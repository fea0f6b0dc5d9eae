#include "platform/win32/component.h"

#include <commctrl.h>

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/win32/application.h"

namespace w32 {

namespace {

// Both kept in the process: a window property or comctl32's subclassing
// (which keeps its chain in one) costs a trip to Wine's server for every
// message.
std::unordered_map<HWND, MessageTarget*>& Targets() {
  static std::unordered_map<HWND, MessageTarget*> targets;
  return targets;
}

struct Subclassing {
  SubclassHandler* Handler;
  WNDPROC Previous;
};

std::unordered_map<HWND, Subclassing>& Subclassings() {
  static std::unordered_map<HWND, Subclassing> subclassings;
  return subclassings;
}

LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto found = Subclassings().find(window);
  if (found == Subclassings().end()) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    const WNDPROC previous = found->second.Previous;
    Subclassings().erase(found);
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) == LONG_PTR(&SubclassProc))
      SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(previous));
    return CallWindowProcW(previous, window, message, wParam, lParam);
  }
  // Nothing of ours may unwind through Windows' frames.
  LRESULT result = 0;
  SubclassHandler& handler = *found->second.Handler;
  Application::Dispatch(window, [&] { result = handler(window, message, wParam, lParam); });
  return result;
}

// The control a parent's notification is about.
HWND SourceOf(UINT message, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return reinterpret_cast<HWND>(lParam);  // none for a menu or an accelerator
    case WM_NOTIFY:
      return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      return item.CtlType == ODT_MENU ? nullptr : item.hwndItem;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<HWND>(lParam);
    default:
      return nullptr;
  }
}

}  // namespace

void Attach(HWND window, MessageTarget* target) { Targets()[window] = target; }

void Detach(HWND window) { Targets().erase(window); }

MessageTarget* TargetOf(HWND window) {
  const auto found = Targets().find(window);
  return found == Targets().end() ? nullptr : found->second;
}

bool RouteToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  HWND source = SourceOf(message, lParam);
  MessageTarget* target = TargetOf(source);
  // A combo box passes on the colours its edit field asks for.
  if (!target && message == WM_CTLCOLOREDIT && source) target = TargetOf(GetParent(source));
  return target && target->Reflected(message, wParam, lParam, result);
}

void Subclass(HWND window, SubclassHandler* handler) {
  if (!Subclassings().emplace(window, Subclassing{handler, nullptr}).second)
    throw std::logic_error("a window is subclassed once");
  Subclassings().at(window).Previous =
      WNDPROC(SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(&SubclassProc)));
}

LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto found = Subclassings().find(window);
  // A handler may have destroyed its window, and the subclass with it.
  if (found == Subclassings().end()) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(found->second.Previous, window, message, wParam, lParam);
}

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

void RegisterTopLevelClass(const wchar_t* name) {
  static std::unordered_set<std::wstring> registered;
  if (!registered.insert(name).second) return;
  constexpr int kIconResource = 1;
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = DefWindowProcW;
  type.hInstance = Instance();
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  type.lpszClassName = name;
  type.hIcon = HICON(LoadImageW(Instance(), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  type.hIconSm = HICON(LoadImageW(Instance(), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  RegisterClassExW(&type);
}

bool TrackMouseLeave(HWND window) {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = window;
  return TrackMouseEvent(&track);
}

HWND NewChild(Host& host, const wchar_t* windowClass, const std::wstring& text, DWORD style,
              DWORD exStyle, const ui::Rect& bounds) {
  const int dpi = DpiOf(host.Handle());
  // Each control its own id, as in a dialog.
  static int lastId = 1000;
  HWND child = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                               Scale(bounds.Left, dpi), Scale(bounds.Top, dpi),
                               Scale(bounds.Width, dpi), Scale(bounds.Height, dpi), host.Handle(),
                               reinterpret_cast<HMENU>(INT_PTR(++lastId)), Instance(), nullptr);
  SendMessageW(child, WM_SETFONT, WPARAM(DesignFont(dpi)), FALSE);
  return child;
}

bool Shown(HWND window) { return IsWindowVisible(window); }

void Redraw(HWND window, bool erase) {
  if (Shown(window)) InvalidateRect(window, nullptr, erase);
}

// Drawn anew where it lands: bits copied from where it was may be stale.
void PlaceScaled(HWND window, const ui::Rect& b, int dpi) {
  SetWindowPos(window, nullptr, Scale(b.Left, dpi), Scale(b.Top, dpi), Scale(b.Width, dpi),
               Scale(b.Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

}  // namespace w32
