#include "platform/win32/form_window.h"

#include <algorithm>

#include "platform/win32/application.h"
#include "platform/win32/fonts.h"
#include "platform/win32/text.h"
#include "platform/win32/toolkit.h"

namespace w32 {

namespace {

constexpr wchar_t kClass[] = L"usartcfg.Form";

}  // namespace

FormWindow::FormWindow(const std::string& title, int clientWidth, int clientHeight)
    : builtClientWidth_(clientWidth), clientHeight_(clientHeight) {
  RegisterTopLevelClass(kClass);
  // Made at its size for the system's DPI; resized where its own differs.
  const int dpi = DpiOf(nullptr);
  const SIZE frame = FrameSize(dpi);
  window_ = CreateWindowExW(0, kClass, Wide(title).c_str(), Style(), CW_USEDEFAULT, CW_USEDEFAULT,
                            Scale(clientWidth, dpi) + frame.cx, Scale(clientHeight, dpi) + frame.cy,
                            nullptr, nullptr, Instance(), nullptr);
  Attach(window_, this);
  SetWindowLongPtrW(window_, GWLP_USERDATA, LONG_PTR(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(&FormWindow::Proc));
  if (DpiOf(window_) != dpi) Resize(DpiOf(window_));
}

FormWindow::~FormWindow() {
  Detach(window_);
  if (IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(DefWindowProcW));
    DestroyWindow(window_);
  }
}

DWORD FormWindow::Style() {
  return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
}

SIZE FormWindow::FrameSize(int dpi) {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectExForDpi(&frame, Style(), FALSE, 0, UINT(dpi));
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void FormWindow::Show() {
  if (shown_) {
    ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    return;
  }
  shown_ = true;
  Application::Dispatch(window_, OnShow);
  CentreOnDesktop();
  placed_ = true;
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  RestoreFocus();
}

std::string FormWindow::Title() const { return Utf8(WindowText(window_)); }

void FormWindow::SetTitle(const std::string& title) {
  SetWindowTextW(window_, Wide(title).c_str());
}

void FormWindow::SetOuterWidth(int outerWidth, int minClientWidth) {
  outerWidth_ = outerWidth;
  minClientWidth_ = minClientWidth;
  // Before the first show, the centring sizes it in the same move.
  if (placed_) Resize(DpiOf(window_));  // keeps the left and top edges
}

// The outer width scaled, whatever the frame; the client keeps its least
// width and its height.
SIZE FormWindow::OuterSize(int dpi) const {
  const SIZE frame = FrameSize(dpi);
  const int clientWidth =
      outerWidth_ ? std::max(Scale(outerWidth_, dpi) - int(frame.cx), Scale(minClientWidth_, dpi))
                  : Scale(builtClientWidth_, dpi);
  return {clientWidth + frame.cx, Scale(clientHeight_, dpi) + frame.cy};
}

void FormWindow::Resize(int dpi, const RECT* at) {
  const SIZE size = OuterSize(dpi);
  if (at)
    SetWindowPos(window_, nullptr, at->left, at->top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  else
    SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// At its size, in the middle of the monitor it is on at that size.
void FormWindow::CentreOnDesktop() {
  const SIZE size = OuterSize(DpiOf(window_));
  RECT outer;
  GetWindowRect(window_, &outer);
  outer.right = outer.left + size.cx;
  outer.bottom = outer.top + size.cy;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromRect(&outer, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& desktop = monitor.rcMonitor;
  const int left = desktop.left + std::max(0, int(desktop.right - desktop.left - size.cx) / 2);
  const int top = desktop.top + std::max(0, int(desktop.bottom - desktop.top - size.cy) / 2);
  SetWindowPos(window_, nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::SetTabOrder(const std::vector<ui::Control*>& order) {
  tabOrder_.clear();
  for (ui::Control* control : order)
    if (auto* focusable = dynamic_cast<Focusable*>(control)) tabOrder_.push_back(focusable);
}

Timer& FormWindow::AddTimer(int intervalMs) {
  const UINT_PTR id = timers_.size() + 1;
  Timer& timer = *timers_.emplace_back(std::make_unique<Timer>(id));
  SetTimer(window_, id, UINT(intervalMs), nullptr);
  return timer;
}

bool FormWindow::PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || KeyHeld(VK_CONTROL) ||
      KeyHeld(VK_MENU) || tabOrder_.empty())
    return false;
  const int count = int(tabOrder_.size());
  const HWND focus = GetFocus();
  const auto held = std::find_if(tabOrder_.begin(), tabOrder_.end(),
                                 [focus](const Focusable* c) { return c->HoldsFocus(focus); });
  const int from = held == tabOrder_.end() ? -1 : int(held - tabOrder_.begin());
  const int step = KeyHeld(VK_SHIFT) ? count - 1 : 1;
  for (int i = 1, at = from < 0 ? (step == 1 ? count - 1 : 0) : from; i <= count; ++i) {
    at = (at + step) % count;
    if (tabOrder_[at]->CanTakeFocus()) {
      tabOrder_[at]->TakeFocus();
      break;
    }
  }
  return true;
}

// The control that last had the focus gets it back, or the first of the tab
// order, as a dialog box does.
void FormWindow::RestoreFocus() {
  if (lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)) {
    SetFocus(lastFocus_);
    return;
  }
  for (Focusable* control : tabOrder_)
    if (control->CanTakeFocus()) {
      control->TakeFocus();
      return;
    }
}

void FormWindow::ChangeDpi(int dpi, const RECT& suggested) {
  for (Scaled* control : scaled_) control->ApplyDpi(dpi);
  Resize(dpi, &suggested);
}

LRESULT CALLBACK FormWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  bool handled = false;
  // Nothing of ours may unwind through Windows' frames.
  Application::Dispatch(window, [&] {
    handled = RouteToChild(message, wParam, lParam, result);
    if (!handled) result = form->Handle(message, wParam, lParam);
  });
  return result;
}

LRESULT FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      for (const auto& timer : timers_)
        if (timer->Id == wParam) Application::Dispatch(window_, timer->OnTimer);
      return 0;
    case WM_SETTINGCHANGE:
      if (lParam && std::wstring_view(reinterpret_cast<const wchar_t*>(lParam)) == L"intl" &&
          OnNumberFormatChange)
        Application::Dispatch(window_, [this] { OnNumberFormatChange(SystemNumberFormat()); });
      break;
    case WM_DPICHANGED:
      ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) lastFocus_ = focus;
      } else if (!HIWORD(wParam)) {  // not minimised
        RestoreFocus();
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_DESTROY:
      for (const auto& timer : timers_) KillTimer(window_, timer->Id);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace w32
