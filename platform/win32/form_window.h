#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/component.h"
#include "window/components.h"

namespace w32 {

// Ticks on the form's window from creation on.
class Timer : public ui::Timer {
 public:
  explicit Timer(UINT_PTR id) : Id(id) {}
  const UINT_PTR Id;
};

// The main window: a caption with system menu and minimise button over a
// single fixed border, no maximise, not resizable. Its outer width is the
// one asked for, the client area what Windows' own frame leaves of it, at
// the window's DPI. Centred on the desktop at the first show. It owns every
// control placed on it, on its group boxes too.
class FormWindow : public ui::Form, public Host, public MessageTarget {
 public:
  FormWindow(const std::string& title, int clientWidth, int clientHeight);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  void Show() override;
  std::string Title() const override;
  void SetTitle(const std::string& title) override;
  void SetOuterWidth(int outerWidth, int minClientWidth) override;
  void SetTabOrder(const std::vector<ui::Control*>& order) override;

  HWND Handle() const override { return window_; }
  FormWindow& Form() override { return *this; }

  // Keeps a control for the life of the window; it follows the DPI.
  template <class Control>
  Control& Adopt(std::unique_ptr<Control> control) {
    Control& adopted = *control;
    scaled_.push_back(&adopted);
    controls_.push_back(std::move(control));
    return adopted;
  }
  Timer& AddTimer(int intervalMs);

  // Tab and Shift+Tab move the focus along the tab order.
  bool PreTranslate(const MSG& message) override;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  static DWORD Style();
  // The frame around the client area at dpi, as Windows draws it.
  static SIZE FrameSize(int dpi);
  SIZE OuterSize(int dpi) const;
  void Resize(int dpi, const RECT* at = nullptr);
  void CentreOnDesktop();
  void ChangeDpi(int dpi, const RECT& suggested);
  void RestoreFocus();

  HWND window_ = nullptr;
  const int builtClientWidth_, clientHeight_;
  int outerWidth_ = 0, minClientWidth_ = 0;  // none asked for yet
  bool shown_ = false;
  bool placed_ = false;  // sized and centred by the first show
  HWND lastFocus_ = nullptr;
  std::vector<Focusable*> tabOrder_;
  std::vector<std::shared_ptr<void>> controls_;
  std::vector<Scaled*> scaled_;
  std::vector<std::unique_ptr<Timer>> timers_;
};

}  // namespace w32
