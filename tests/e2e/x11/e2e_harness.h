#pragma once

// The built program on a real X server with a window manager (openbox),
// driven as a user drives it (xdotool) and measured as other clients see it:
// the frame from _NET_FRAME_EXTENTS, the client area from xwininfo. xdotool's
// own window position is not used; it is wrong under a reparenting window
// manager.
//
// Every step waits for its observable effect (a window shown or gone, the
// focus taken, the clipboard changed, a geometry reached), never for a fixed
// time, so the tests pass on a loaded machine and fail fast when the effect
// never comes.

#include <QMargins>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "tests/e2e/session/child.h"
#include "tests/e2e/session/design.h"
#include "tests/platform/qt/print_text.h"
#include "window/layout.h"

namespace e2e {

// How long a step may take on a busy machine before it counts as never.
inline constexpr int kPatience = 30000;

inline QPoint At(session::Point p) { return {p.X, p.Y}; }
inline QRect At(const session::Rect& r) { return {r.Left, r.Top, r.Width, r.Height}; }

// Where to click in the window's client area, from the design (see
// tests/e2e/session/design.h); the one-USART layout unless told.
inline QPoint McuText() { return At(design::Text(design::Of().Mcu)); }
inline QPoint CrystalText() { return At(design::Text(design::Of().Crystal)); }
inline QPoint CrystalArrow() { return At(design::Arrow(design::Of().Crystal)); }
inline QPoint Pane() { return At(design::Inside(design::Of().Pane)); }
inline QPoint PreviewButton() { return At(design::Middle(design::Of().PreviewButton)); }
inline QRect BaudBox(int channel = 0, McuFamily family = McuFamily::OneUsart) {
  return At(design::Of(family).Uarts[channel].Baud);
}
inline QPoint BaudText(int channel = 0, McuFamily family = McuFamily::OneUsart) {
  return At(design::Text(design::Of(family).Uarts[channel].Baud));
}
inline QPoint DoubleSpeedTick(int channel = 0) {
  return At(design::Tick(design::Of().Uarts[channel].DoubleSpeed));
}

// Starts a child process that dies with the test program, however that ends.
void StartChild(QProcess& process, const QString& program, const QStringList& arguments);
// A command for session::Child.
session::Command Command(const QString& program, const QStringList& arguments = {});

// Runs an X tool to its end; gives its output, or nothing when it failed.
std::optional<QString> Tool(const QString& program, const QStringList& arguments);

// Polls condition until it holds; false when it still does not after
// milliseconds.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = kPatience);

// Where to send a click meant as a single click at `wanted`: there, unless
// the last click went to within Qt's double-click distance of it less than
// its double-click interval ago, where a second click would make a double
// click; then a few pixels beside it. Records the click.
QPoint SingleClickPoint(QPoint wanted);

// The number after "name:" in a tool's output, 0 when there is none.
int Field(const QString& text, const QString& name);

// The root window's size.
QRect Desktop();

// Where a window of this outer size sits when centred on the desktop.
QPoint CentredCorner(const QRect& desktop, const QSize& outer);

// The clipboard as other clients see it: its text, or nothing when no client
// owns it.
std::optional<QString> ClipboardText();
// Puts text on the clipboard from another client (xclip), as a marker to see
// the program's copy replace.
bool SetClipboardText(const QString& text);

// The window as the window manager shows it.
struct Geometry {
  QRect client;  // in root coordinates
  QMargins frame;
  QRect Outer() const { return client.marginsAdded(frame); }
  bool operator==(const Geometry&) const = default;
};
void PrintTo(const Geometry& g, std::ostream* out);

// The display's window manager, openbox.
class WindowManager {
 public:
  // Whether one manages the display: the root's _NET_SUPPORTING_WM_CHECK
  // names a window that exists.
  static bool Running();
  // Asks the running one to exit and waits until it has let go of the
  // display; true when none is left.
  static bool Stop();

  // Starts openbox as a child of the test program (it dies with it) and waits
  // until it manages the display.
  bool Start();

 private:
  std::unique_ptr<session::Child> process_;
};

// The built program, started on the test's display.
class Program {
 public:
  // errorFile, where given, takes what the program writes to stderr.
  explicit Program(
      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
      const QString& errorFile = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Waits for the framed window; false when it never came.
  bool Framed();
  // Its X window id, once Framed.
  const QString& Window() const { return window_; }
  qint64 Pid() const { return process_.processId(); }
  // How it stands: running, or how it ended, with its last output.
  QString Report();

  std::optional<Geometry> Measure() const;
  // The geometry once it has stopped changing.
  Geometry Settled() const;
  // The settled geometry after a change that should give this outer width;
  // a busy program may take a while to get there.
  Geometry SettledAtWidth(int width) const;

  // Clicks at a point of the client area and waits until the window has the
  // keyboard focus, so that keys typed next reach it.
  void ClickAt(QPoint inClient) const;
  // Types keys, one after the other, into the focused window. The X server
  // hands them to the program in order, after any click before them.
  static void Keys(const QStringList& keys);

  // Whether the program shows a window beside the main one (an open list,
  // a menu, an error box).
  bool PopupShown() const;
  // The error box is captioned with the program's name; the main window never is.
  static bool ErrorBoxShown();

  // What a user gets by selecting the whole pane and copying it; waits for
  // the copy to replace what was on the clipboard.
  QString PaneText() const;

 private:
  std::optional<QStringList> VisibleWindows() const;

  QProcess process_;
  QString window_;
};

// A D-Bus session bus of the test's own; AT-SPI's bus and registry start
// from it when a program asks for them, and end with it.
class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  // Empty when dbus-daemon did not start.
  const QString& Address() const { return address_; }
  // dbus-daemon's command and how it stands, for a failure message.
  QString Report();
  // The environment for a program on this bus, with Qt's accessibility on.
  QProcessEnvironment Environment(
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) const;

 private:
  QProcess daemon_;
  QString address_;
};

// One object of a program's accessible tree as AT-SPI shows it.
struct AccessibleNode {
  int depth = 0;
  QString role, name, description, text;
  QStringList states;  // "checked", "focused"
};

// The accessible tree of the program usartcfg running on the environment's
// bus, as tests/platform/qt/atspi_tree.py lists it: of its windows, or of
// those whose title matches the pattern once there is one. Empty when it
// never came.
std::vector<AccessibleNode> AccessibleTree(const QProcessEnvironment& environment,
                                           const QString& windowPattern = {});

// How the last AccessibleTree listing ended: the lister's command, its exit
// status and last output, for a failure message.
QString LastListing();

// The first node of that role and name; null for none.
const AccessibleNode* Find(const std::vector<AccessibleNode>& nodes, const QString& role,
                           const QString& name);

}  // namespace e2e
