#pragma once

#include <windows.h>
// Needs windows.h first.
#include <commctrl.h>

#include <functional>
#include <memory>

#include "platform/win32/fonts.h"
#include "window/components.h"

// What every Win32 control of ours shares: the object behind a window
// handle, the notifications its parent gets about it handed back to it, and
// its design rectangle scaled by the window's DPI.
namespace w32 {

class FormWindow;

// An object of ours that owns a window.
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  // A notification the parent got about this control (WM_COMMAND, WM_NOTIFY,
  // WM_CTLCOLOR*, WM_DRAWITEM); true when handled, with result set.
  virtual bool Reflected(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
  // A message the main loop is about to hand to this window or one below
  // it, before it is translated; true takes it out of the loop.
  virtual bool PreTranslate(const MSG&) { return false; }
};

// Ties a window to its object until Detach, which the object calls before it
// goes, or the window does.
void Attach(HWND window, MessageTarget* target);
void Detach(HWND window);
MessageTarget* TargetOf(HWND window);

// The parent's side of Reflected: hands a notification to the child it is
// about. Every window that holds controls calls it first.
bool RouteToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Subclasses window, once, with handler, which sees every message first and
// calls PassOn for what it leaves alone. handler must outlive the window.
using SubclassHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
void Subclass(HWND window, SubclassHandler* handler);
// The window's own handling of a message, under the subclass.
LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A control that follows the window's DPI: its font and its place.
class Scaled {
 public:
  virtual ~Scaled() = default;
  virtual void ApplyDpi(int dpi) = 0;
};

// A control the Tab key moves the focus to.
class Focusable {
 public:
  virtual ~Focusable() = default;
  // Takes the focus as Tab gives it: an edit's text all selected.
  virtual void TakeFocus() = 0;
  // Whether focus (GetFocus()) is this control or a window within it.
  virtual bool HoldsFocus(HWND focus) const = 0;
  virtual bool CanTakeFocus() const = 0;
};

// What controls are placed on: the form, or a group box on it.
class Host {
 public:
  virtual ~Host() = default;
  virtual HWND Handle() const = 0;
  virtual FormWindow& Form() = 0;
};

HINSTANCE Instance();

// Registers a top-level window class of ours, once per name: the program's
// icon (usartcfg.rc) at both sizes, the arrow and the dialog face. Its
// procedure is replaced per window once the window's object is known.
void RegisterTopLevelClass(const wchar_t* name);

// Whether key was held down when the message being handled was sent.
inline bool KeyHeld(int key) { return GetKeyState(key) < 0; }

// Creates a child control of host's window at the design rectangle, scaled,
// in the design font.
HWND NewChild(Host& host, const wchar_t* windowClass, const std::wstring& text, DWORD style,
              DWORD exStyle, const ui::Rect& bounds);

// Asks for WM_MOUSELEAVE once the pointer leaves window; true when it will
// come.
bool TrackMouseLeave(HWND window);

// Has window drawn anew where it shows; one not shown yet is drawn whole
// when it is.
void Redraw(HWND window, bool erase);
bool Shown(HWND window);

// Moves a window to a design rectangle at dpi.
void PlaceScaled(HWND window, const ui::Rect& bounds, int dpi);

// The settings every control shares, on its main window.
template <class Interface>
class Component : public Interface, public MessageTarget, public Scaled, public Focusable {
 public:
  void SetEnabled(bool enabled) override { EnableWindow(handle_, enabled); }
  // Windows' screen readers name a standard control by its own caption or by
  // the label before it in the tab order; nothing is kept beyond that.
  void SetAccessibleName(const std::string&) override {}
  void SetAccessibleDescription(const std::string&) override {}
  bool Enabled() const override { return IsWindowEnabled(handle_); }
  void SetBounds(const ui::Rect& bounds) override {
    if (bounds == bounds_) return;  // a layout that keeps a control where it is
    bounds_ = bounds;
    Place(DpiOfHandle());
  }
  ui::Rect Bounds() const override { return bounds_; }
  void ApplyDpi(int dpi) override {
    SendMessageW(handle_, WM_SETFONT, WPARAM(Font(dpi)), TRUE);
    Place(dpi);
  }

  void TakeFocus() override { SetFocus(handle_); }
  bool HoldsFocus(HWND focus) const override {
    return focus && (focus == handle_ || IsChild(handle_, focus));
  }
  bool CanTakeFocus() const override {
    return IsWindowVisible(handle_) && IsWindowEnabled(handle_);
  }

  HWND Handle() const { return handle_; }

 protected:
  explicit Component(const ui::Rect& bounds) : bounds_(bounds) {}
  ~Component() override {
    if (handle_) Detach(handle_);
  }
  // Adopts the control's window.
  void Own(HWND handle) {
    handle_ = handle;
    Attach(handle_, this);
  }
  virtual HFONT Font(int dpi) const { return DesignFont(dpi); }
  virtual void Place(int dpi) { PlaceScaled(handle_, bounds_, dpi); }
  int DpiOfHandle() const { return DpiOf(handle_); }

  HWND handle_ = nullptr;
  ui::Rect bounds_;
};

}  // namespace w32
