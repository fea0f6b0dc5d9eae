#pragma once

// The Windows program under Wine on a real X server (Xvfb) with a window
// manager (openbox), driven as a user drives it (xdotool) and read as other
// programs see it: the X window's geometry (xwininfo), its name (xprop), the
// clipboard (xclip), and the Win32 side of its windows (win32_probe.exe, a
// tool of these tests run under the same Wine).
//
// Every step waits for its effect (a window shown or gone, the clipboard
// changed, a geometry reached), never for a fixed time.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/session/child.h"
#include "tests/e2e/session/clipboard.h"
#include "tests/e2e/session/design.h"
#include "tests/e2e/session/geometry.h"
#include "tests/e2e/session/wait_for.h"
#include "tests/e2e/session/x_session.h"

namespace wine {

// How long a step may take on a busy machine before it counts as never.
inline constexpr int kPatience = session::kPatience;

using session::Checked;
using session::Child;
using session::ClipboardText;
using session::Describe;
using session::Fields;
using session::FindWindow;
using session::Keys;
using session::Lines;
using session::Point;
using session::Ran;
using session::Rect;
using session::Run;
using session::SetClipboardText;
using session::Tool;
using session::Type;
using session::WaitFor;
using session::XGeometry;
using session::XName;

// The test program's display and Wine: Xvfb with openbox, and the build's
// Wine prefix, shared with the Windows test programs and given the tests'
// settings once (Chinese captions drawn with WenQuanYi Micro Hei; Wine
// draws the Windows frame itself, so that the X window is the Win32
// window). Sets DISPLAY, WINEPREFIX, Wine's quiet settings (no menu
// builder) and a scratch HOME for every program started afterwards, and
// holds the prefix for the tests until StopDesktop. Throws
// std::runtime_error naming the step that failed.
void StartDesktop();
void StopDesktop();

// HOME as the test program found it, the user's; and the scratch home of
// the programs the tests start, empty before StartDesktop.
const std::string& UserHome();
const std::string& TestsHome();

// Ends every program of the prefix and waits for Wine's server to go.
void EndWine();

// A setting for a prefix, as arguments to wine ("reg", "add", ...).
using PrefixSetting = std::vector<std::string>;

// A Wine prefix of the test's own, made afresh with the tests' settings and
// then extra, in a scratch folder; WINEPREFIX names it while it lives, and
// the build's prefix again afterwards. Throws std::runtime_error when it
// cannot be made.
class ScratchPrefix {
 public:
  explicit ScratchPrefix(const std::vector<PrefixSetting>& extra = {});
  ~ScratchPrefix();
  ScratchPrefix(const ScratchPrefix&) = delete;
  ScratchPrefix& operator=(const ScratchPrefix&) = delete;

  const std::string& Path() const { return path_; }
  bool Made() const { return made_; }

 private:
  std::string folder_, path_;
  bool made_ = false;
};

// What win32_probe.exe reports of a visible top-level Win32 window.
struct Win32Window {
  std::string Handle;  // "0x1234"
  Rect Outer;          // GetWindowRect, screen coordinates
  Rect Client;         // the client area's origin and size on the screen
  int Dpi = 0;
  std::string Title;
  std::string Text;  // a message box's message
};
// The visible top-level windows of a Win32 class ("usartcfg.Form", "#32770").
std::vector<Win32Window> Probe(const std::string& windowClass);

// The pixels of a rectangle of the screen that match, as the user sees them.
int CountPixels(const Rect& onScreen,
                const std::function<bool(int red, int green, int blue)>& match);
// A red or blue, or a tint of it (small text is drawn half into the white).
bool Red(int red, int green, int blue);
bool Blue(int red, int green, int blue);

// Moves the pointer to a point of the screen.
inline void MoveMouse(int x, int y) { session::MoveMouse({x, y}); }
// Moves the pointer to a point of the screen and clicks button there
// (1 left, 3 right) count times; never as the second half of a double
// click with the last click.
void ClickScreen(int x, int y, int button = 1, int count = 1);

// The foreground window's class and its focused control, as Win32 has them.
struct Focus {
  std::string Active, Class;
  Rect Control;  // on the screen; empty when no control has the focus
};
std::optional<Focus> Focused();

// usartcfg.exe of the build, started under Wine, its window shown.
class Program {
 public:
  explicit Program(const std::string& exe);
  ~Program();

  // Waits for the main window; false when it never came.
  bool Shown();
  // Whether Wine's process of the program still runs, and how it ended.
  bool Running() { return process_.Running(); }
  std::string State() { return process_.State(); }
  pid_t Pid() const { return process_.Pid(); }
  const std::string& Window() const { return window_; }  // its X window
  // The main window as Win32 has it, once settled after a change.
  std::optional<Win32Window> Form() const;
  Win32Window SettledForm() const;
  Win32Window SettledAtWidth(int outerWidth) const;

  // A point of the client area in design pixels, on the screen at the
  // window's DPI.
  std::pair<int, int> OnScreen(int x, int y) const;
  // A rectangle of the client area in design pixels, on the screen.
  Rect OnScreen(const Rect& inClient) const;
  // Clicks at a point of the client area and waits for the effect: with the
  // left button, the control there has the focus (or a window came up over
  // the main one), else the window is active. Throws std::runtime_error
  // when a left click has no effect.
  void ClickAt(int x, int y, int button = 1, int count = 1) const;
  void ClickAt(Point at, int button = 1, int count = 1) const {
    ClickAt(at.X, at.Y, button, count);
  }
  // Whether Wine shows the error box (a #32770 dialog captioned "usartcfg").
  static std::optional<Win32Window> ErrorBox();
  // Clicks a text control at a point of the client area, selects its whole
  // text and copies it, as a user does; waits for the copy to replace what
  // was on the clipboard. Nothing when no copy came.
  std::optional<std::string> CopyTextAt(int x, int y) const;
  std::optional<std::string> CopyTextAt(Point at) const { return CopyTextAt(at.X, at.Y); }

 private:
  Child process_;
  std::string window_;
};

}  // namespace wine
