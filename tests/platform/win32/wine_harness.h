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
#include <ostream>
#include <string>
#include <vector>

namespace wine {

// How long a step may take on a busy machine before it counts as never.
inline constexpr int kPatience = 60000;

struct Rect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const Rect&) const = default;
};
void PrintTo(const Rect& r, std::ostream* out);
std::string Describe(const Rect& r);  // "WxH at X,Y"

// Runs a program to its end with input on its standard input; its standard
// output, or nothing when it failed or outlived the patience.
std::optional<std::string> Tool(const std::vector<std::string>& command,
                                const std::string& input = {});
// The same for a step that must not fail: throws std::runtime_error naming
// the command, how it ended and the last lines it wrote.
std::string Checked(const std::vector<std::string>& command, const std::string& input = {});

// A program run to its end: its exit status (-1 when it did not exit or
// outlived the patience), and its standard output and error byte for byte.
struct Ran {
  int Status = -1;
  std::string Out, Err;
};
Ran Run(const std::vector<std::string>& command);

// Polls condition until it holds; false when it still does not after
// milliseconds.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = kPatience);

// The lines of text, without their ends (LF or CRLF).
std::vector<std::string> Lines(const std::string& text);
// The fields of a line, split at separator.
std::vector<std::string> Fields(const std::string& line, char separator = '\t');

// A program started in the background that dies with the test program.
class Child {
 public:
  // With readOutput, its standard output is a pipe that ReadLine reads.
  explicit Child(const std::vector<std::string>& command, bool readOutput = false);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  std::string State();  // "still running", "ended with exit status 1"...
  std::optional<std::string> ReadLine(int milliseconds = kPatience);
  void Kill();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffered_, ended_;
};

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

// The clipboard as X clients see it; nothing when no client owns it.
std::optional<std::string> ClipboardText();
// Puts text on the clipboard from another client (xclip) and waits until
// it reads back.
bool SetClipboardText(const std::string& text);

// Keys to the focused window, one after the other ("ctrl+a", "Return").
void Keys(const std::vector<std::string>& keys);
// Types text into the focused window, a key every delay milliseconds.
void Type(const std::string& text, int delay = 60);
// Moves the pointer to a point of the screen.
void MoveMouse(int x, int y);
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

// The X window of a visible window whose name matches regex; empty if none.
std::string FindWindow(const std::string& nameRegex);
// An X window's geometry on the screen and its name (_NET_WM_NAME).
std::optional<Rect> XGeometry(const std::string& window);
std::string XName(const std::string& window);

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
  // Whether Wine shows the error box (a #32770 dialog captioned "usartcfg").
  static std::optional<Win32Window> ErrorBox();
  // Clicks a text control at a point of the client area, selects its whole
  // text and copies it, as a user does; waits for the copy to replace what
  // was on the clipboard. Nothing when no copy came.
  std::optional<std::string> CopyTextAt(int x, int y) const;

 private:
  Child process_;
  std::string window_;
};

}  // namespace wine
