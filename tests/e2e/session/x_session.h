#pragma once

// An X session of the test program's own: Xvfb on a display number of its
// own, openbox managing it, and the user's hand on it (xdotool) as other
// clients see it (xwininfo, xprop). Qt's X11 and Wayland tests, the Wine
// tests and scripts/screenshot (through x-session) start theirs here.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/session/child.h"
#include "tests/e2e/session/geometry.h"

namespace session {

class XSession {
 public:
  // Xvfb with this screen ("1280x1024x24"), then openbox unless told not,
  // waited for until it manages the display. Sets DISPLAY for this program
  // and every program it starts. Throws std::runtime_error naming the step
  // that failed, with what the server said.
  explicit XSession(const std::string& screen, bool windowManager = true);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  const std::string& Display() const { return display_; }  // ":1234"

 private:
  std::unique_ptr<Child> xvfb_, openbox_;
  std::string display_;
};

// Whether a window manager manages the display: the root's
// _NET_SUPPORTING_WM_CHECK names a window that exists (the property
// outlives a window manager that was killed, its window does not).
bool WindowManagerRunning();
// Asks the running openbox to exit and waits until it has let go of the
// display; true when none is left.
bool StopWindowManager();

// The root window's size.
Rect Desktop();
// The number after "name:" in a tool's output (xwininfo's), 0 when none.
int Field(const std::string& text, const std::string& name);
// An X window's place on the screen, nothing when it is gone.
std::optional<Rect> XGeometry(const std::string& window);
// Its _NET_WM_NAME.
std::string XName(const std::string& window);
// A visible window whose name matches the regular expression; empty if none.
std::string FindWindow(const std::string& nameRegex);
// The visible windows of a process, nothing when xdotool failed.
std::optional<std::vector<std::string>> VisibleWindows(long pid);

// xdotool with these arguments; whether it succeeded.
bool Xdotool(const Command& arguments);
// Keys to the focused window, one after the other ("ctrl+a", "Return").
void Keys(const std::vector<std::string>& keys);
// Types text into the focused window, a key every delay milliseconds.
void Type(const std::string& text, int delay = 60);
// Moves the pointer there and waits until it is.
void MoveMouse(Point at);

// A toolkit's double click: a second click of the button within the time
// and rectangle (either side) of the first.
struct DoubleClick {
  int Milliseconds = 0, Width = 0, Height = 0;
};
// Where to send a click meant as a single one at wanted: there, unless the
// last click of the button went near it within the double-click time, when
// it would make a double click; then just beside that rectangle. Twice the
// time, for the events' way through the X server and the toolkit. Records
// the click.
Point SingleClickPoint(Point wanted, const DoubleClick& near, int button = 1);
// Clicks button (1 left, 3 right) count times at a point of the screen;
// count 1 as a single click, never the second half of a double one.
void Click(Point at, const DoubleClick& near, int button = 1, int count = 1);

}  // namespace session
