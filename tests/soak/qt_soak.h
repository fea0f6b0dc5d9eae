#pragma once

// The random-input run of the Qt program, whatever its display: the loop,
// its checks and the put-back at the end. A display's driver says how an
// action is given and how the program's windows are read.

#include <QProcessEnvironment>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/soak/plan.h"

namespace soak {

// The environment with no web browser to start: a click on the site link
// runs a fake xdg-open that does nothing.
QProcessEnvironment WithoutBrowser(QProcessEnvironment environment);

// What the program shows at one look: its main window's title and how many
// error boxes are on screen.
struct Look {
  QString title;
  int errorBoxes = 0;
};

// Looks at the program again and again on a thread of its own, so that a
// hang shows however long an action takes.
class Watch {
 public:
  // look blocks until it has a look, or gives none when the program could
  // not be read.
  explicit Watch(std::function<std::optional<Look>()> look);
  ~Watch();
  // The longest time, in ms, the title has stood still so far, the time
  // since its last change included.
  long LongestStill() const;
  int ErrorBoxesNow() const;
  long ErrorBoxesOpened() const;  // each rise of the number counts
  int MostErrorBoxes() const;
  QString Title() const;

 private:
  std::function<std::optional<Look>()> look_;
  mutable std::mutex mutex_;
  std::atomic<bool> stop_{false};
  QString title_;
  std::chrono::steady_clock::time_point changed_ = std::chrono::steady_clock::now();
  long longestStill_ = 0;
  int boxes_ = 0, mostBoxes_ = 0;
  long opened_ = 0;
  std::thread thread_;
};

// The set-up as a screen reader sees it: "UART0/波特率(Bps)" = "9600",
// "UART0/倍速U2X" = "checked" or "".
using Setup = std::vector<std::pair<QString, QString>>;
// Read through AT-SPI on the environment's bus; empty when it could not be.
Setup ReadSetup(const QProcessEnvironment& environment);
// The preview pane's text through AT-SPI.
QString PaneThroughAtspi(const QProcessEnvironment& environment);

// What a display's driver gives the run.
class Driver {
 public:
  virtual ~Driver() = default;
  // The kinds of action it can give.
  virtual std::set<Kind> Kinds() const = 0;
  virtual bool Alive() = 0;
  // How the program ended, with its last output.
  virtual QString HowItEnded() = 0;
  virtual long Pid() const = 0;
  virtual std::optional<Look> LookOnce() = 0;  // called from the watch's thread
  virtual void Give(const Action& action, Plan& plan) = 0;
  // Closes error boxes, planners, lists and menus as a user does, until only
  // the main window is left; false when it could not.
  virtual bool CloseAllButMain() = 0;
  // Clicks into the box, selects its text and types text.
  virtual void TypeInto(Target box, const QString& text) = 0;
  // Whether TypeInto types any text, not only ASCII.
  virtual bool TypesAnyText() const = 0;
  // Opens the box's list and picks its first item.
  virtual void PickFirstItem(Target box) = 0;
  virtual void Click(Target target) = 0;
  // The layout the window shows now.
  virtual McuFamily Family() = 0;
  // The pane's text as the display lets it be read; waits for the preview
  // when wanted is given (the start-up one).
  virtual QString Pane(const std::optional<QString>& wanted) = 0;
  virtual QProcessEnvironment Environment() const = 0;
  // What the driver saw go wrong, for a failure message.
  virtual std::string Note() const { return {}; }
};

// The whole run, with GoogleTest's assertions: the seed and the figures
// printed, a failure with what was done last and how to replay it.
void RunSoak(Driver& driver);

}  // namespace soak
