#pragma once

// The random-input run's plan, shared by every platform's driver: the seed
// and the length of the run, and a seeded stream of abstract actions as a
// restless user gives them. A driver turns each action into its platform's
// input (xdotool calls) and checks the program between them. No toolkit here.

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "window/layout.h"

namespace soak {

// The run as the environment asks for it: SOAK_SEED replays a run (any
// other seed is drawn at random), SOAK_SECONDS bounds its length.
struct Run {
  std::uint64_t Seed = 0;
  int Seconds = 0;
};
// Throws std::invalid_argument for a value that is no number.
Run RunFromEnvironment(int defaultSeconds = 60);
// "SOAK_SEED=N SOAK_SECONDS=S": what replays this run.
std::string ReplayLine(const Run& run);

class Deadline {
 public:
  explicit Deadline(int seconds)
      : end_(std::chrono::steady_clock::now() + std::chrono::seconds(seconds)) {}
  bool Passed() const { return std::chrono::steady_clock::now() >= end_; }

 private:
  std::chrono::steady_clock::time_point end_;
};

// A place on the main window that an action aims at.
enum class Target {
  Mcu,
  Crystal,
  Baud0,
  Parity0,
  CharSize0,
  Baud1,
  Parity1,
  CharSize1,
  Uart0,  // the panels' check boxes, UART0's first
  DoubleSpeed0,
  TwoStopBits0,
  Receiver0,
  Transmitter0,
  MultiProcessor0,
  Synchro0,
  RisingEdge0,
  RxComplete0,
  TxComplete0,
  DataRegisterEmpty0,
  Uart1,
  DoubleSpeed1,
  TwoStopBits1,
  Receiver1,
  Transmitter1,
  MultiProcessor1,
  Synchro1,
  RisingEdge1,
  RxComplete1,
  TxComplete1,
  DataRegisterEmpty1,
  Pane,
  PreviewButton,
};
// The editable boxes, in the order above.
inline constexpr Target kBoxes[] = {Target::Mcu,     Target::Crystal,   Target::Baud0,
                                    Target::Parity0, Target::CharSize0, Target::Baud1,
                                    Target::Parity1, Target::CharSize1};
bool IsBox(Target target);
bool IsCheckBox(Target target);
// Whether the target is on UART1's panel, out of view in the one-USART layout.
bool OnUart1(Target target);
// The target's rectangle in the client area, in design pixels, in that
// layout; for a box its edit part's text starts 4 px in, its arrow is the
// rightmost 16 px.
struct Box {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
Box Bounds(Target target, McuFamily family);
struct Point {
  int X = 0, Y = 0;
};
// Where a click on the target lands: a box's text part, a check box's
// square, the middle of the rest.
Point Aim(Target target, McuFamily family);
Point ArrowOf(Target box, McuFamily family);
// The site link opens a web browser: a click at random must miss it.
bool OnSiteLink(Point inClient, McuFamily family);

// The windows an action can go to.
enum class Surface {
  Main,      // the main window's client area
  Planner,   // the newest planner, when one is open
  Popup,     // an open list or menu, when there is one
  ErrorBox,  // the error box, when it is shown
  Keyboard,  // an on-screen keyboard (Wayland), when it is up
};
// Parts of a window's title bar: where on the bar, or one of its buttons
// (never close: that ends the run).
enum class TitlePart { Bar, Minimise, Maximise };
// How the baud box's menu is opened.
enum class MenuBy { RightClick, MenuKey, ShiftF10 };

enum class Kind {
  Click,        // at a fraction of a surface; a driver without it skips the action
  DoubleClick,  // the same, twice within the double-click time
  ClickTarget,  // once, on a target of the main window
  Key,          // one key or chord, to the focused window
  Type,         // click into a box, select its text, type a text
  Paste,        // the same, the text pasted from the clipboard (Ctrl+V)
  ChooseMcu,    // open the MCU box's list and pick an MCU
  Preview,      // press 代码预览
  OpenPlanner,  // a baud box's menu item "波特率表…"
  TitleBar,     // a click or double-click on the main window's or the planner's title bar
  MaximiseKey,  // the compositor's maximise key (weston: Super+Shift+M)
  KeyboardTap,  // a tap at a fraction of the on-screen keyboard
};
inline constexpr int kKinds = int(Kind::KeyboardTap) + 1;
// "click", "double-click", "click-target", "key", "type", "paste", "mcu",
// "preview", "planner", "title", "maximise-key", "keyboard".
const char* NameOf(Kind kind);

struct Action {
  Kind kind = Kind::Click;
  Surface surface = Surface::Main;  // Click, DoubleClick, TitleBar (Main or Planner)
  double x = 0, y = 0;              // a fraction of the surface (or of the title bar), [0, 1)
  Target target = Target::Pane;     // ClickTarget, Type, Paste, OpenPlanner (a baud box)
  TitlePart part = TitlePart::Bar;  // TitleBar
  int clicks = 1;                   // TitleBar: 1 or 2
  MenuBy menuBy = MenuBy::RightClick;
  std::string text;  // Type, Paste; ChooseMcu: the MCU's name
  std::string key;   // Key: as xdotool names it ("ctrl+shift+c")
};
// One line for the run's log.
std::string Describe(const Action& action);

// The weight of each kind; 0 leaves it out.
using Weights = std::map<Kind, int>;
Weights DefaultWeights();
// The defaults changed by SOAK_WEIGHTS ("title=20,keyboard=5"), without the
// kinds the platform does not have. Throws std::invalid_argument for a name
// or a weight it does not know.
Weights WeightsFromEnvironment(const std::set<Kind>& platformHas);

// The texts typed and pasted into the boxes: good ones and bad ones, an
// empty one and long ones.
const std::vector<std::string>& Texts();
// The five MCUs as the MCU box lists them.
const std::vector<std::string>& Mcus();
// The keys pressed at random, as xdotool names them.
const std::vector<std::string>& Keys();

class Plan {
 public:
  Plan(std::uint64_t seed, Weights weights);
  Action Next();
  // A whole number in [0, n): for a driver's own choices from the same seed.
  int Below(int n);

 private:
  double Fraction();
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[std::size_t(Below(int(items.size())))];
  }

  std::mt19937_64 random_;
  Weights weights_;
  int total_ = 0;
};

// The figures printed at the end of a run.
struct Figures {
  long Actions = 0;
  long ErrorBoxes = 0;  // error boxes seen opened
  long RssStartKb = 0, RssPeakKb = 0, RssEndKb = 0;
  void Sample(long rssKb);  // the first sample is the start; each the end so far
};
std::string Report(const Figures& figures);

// VmRSS of the process from /proc/PID/status, in kB; -1 when it is gone.
long RssKb(long pid);

}  // namespace soak
