// The built program as a native Wayland client: weston runs nested in the
// test's own Xvfb, the program draws with QT_QPA_PLATFORM=wayland, and the
// test drives weston's X window with xdotool and reads it back from the X
// server's screen. Only the test's own windows are on that screen.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace wayland {

constexpr QSize kOutput(1024, 768);  // weston's output, at the X screen's top left
// Qt's title bar in the 6.4 decoration: 30 px high, its buttons 18 px square
// from 8 px off the right edge, close first, then maximise.
constexpr int kTitleBarHeight = 30;
constexpr QPoint kMaximiseFromTopRight(-8 - 18 - 5 - 9, 15);
constexpr int kTitleButtonStep = 18 + 5;  // from one button to the next
// The client area in the window: under the title bar, inside a 3 px border.
constexpr QPoint kClientInWindow(3, kTitleBarHeight);

bool Xdotool(const QStringList& arguments);
QImage Screen();
void ClickAt(QPoint at, int clicks = 1);

// Whether the title bar shows `count` different texts within the time the
// title takes to go round them all, with some to spare.
bool TitleShowsDifferentTexts(const QRect& window, int count);

// weston-keyboard's keys, 12 columns and 4 rows of one face colour, always
// the same layout: their bounding box once it is on the screen.
std::optional<QRect> OnScreenKeyboard(const QImage& screen);
inline std::optional<QRect> OnScreenKeyboard() { return OnScreenKeyboard(Screen()); }
// The middle of a key: "i" is column 7 of row 0, "f" column 4 of row 1.
QPoint Key(const QRect& keyboard, int column, int row);

// What the program needs to find the run's weston, and nothing of the X
// server.
QProcessEnvironment ClientEnvironment();

// weston's window on the X server, which takes the keyboard.
QString WestonXWindow();

// Runs the tests with weston started once for them all: with the input
// method program inputMethod, none when empty.
int RunTests(int argc, char** argv, const QString& inputMethod);

// What the program and weston say to each other, as libwayland writes it to
// the program's stderr under WAYLAND_DEBUG=1: the toplevel windows it makes
// and destroys, the text the input method holds for it, and its requests to
// leave a maximised state.
class ProtocolLog {
 public:
  explicit ProtocolLog(const QString& path) : file_(path) {}

  // Reads what was written since the last call.
  void Update();
  // Reads on until condition holds; false when it still does not after the
  // patience.
  bool Shows(const std::function<bool(const ProtocolLog&)>& condition);

  // Error boxes made so far, and those not yet destroyed.
  int BoxesMade() const { return boxesMade_; }
  int BoxesOpen() const { return boxesOpen_.size(); }
  // Whether a window with this title is open.
  bool Open(const QString& title) const { return titles_.values().contains(title); }
  // How many windows with this title were mapped so far.
  int Mapped(const QString& title) const { return mapped_.value(title); }
  const QString& Preedit() const { return preedit_; }
  const QString& SurroundingText() const { return surrounding_; }
  int Unmaximised() const { return unmaximised_; }
  // weston's fatal error for the program, if it sent one.
  const QString& Error() const { return error_; }

 private:
  void Read(const QString& line);

  QFile file_;
  QByteArray pending_;
  QSet<QString> untitled_;
  QSet<QString> boxesOpen_;
  QHash<QString, QString> titles_;  // of the open toplevels, by id
  QHash<QString, int> mapped_;
  int boxesMade_ = 0;
  int unmaximised_ = 0;
  QString preedit_;
  QString surrounding_;
  QString error_;
};

class WaylandProgram {
 public:
  // environment: ClientEnvironment() where none is given. protocolLog,
  // where given, takes the program's stderr with its Wayland protocol log.
  explicit WaylandProgram(const std::optional<QProcessEnvironment>& environment = std::nullopt,
                          const QString& protocolLog = {});
  ~WaylandProgram();
  // Asks the system, not the event loop that the test does not run.
  bool Running();
  qint64 Pid() const { return process_.processId(); }
  // How it stands: running, or how it ended, with its last output.
  QString Report();

  // The window once it is drawn, at least minWidth wide on the output, and
  // has stopped changing size.
  std::optional<QRect> Shown(int minWidth = 0) const;

 private:
  QProcess process_;
};

// A test of the program on weston: Start runs it and waits for its window.
class ProgramTest : public testing::Test {
 protected:
  // With the program's Wayland protocol log (ProtocolLog) when asked, and
  // the environment given (ClientEnvironment() when none); a new program
  // each time, the last one gone first. Check with ASSERT_NO_FATAL_FAILURE.
  void Start(bool protocolLog = true,
             const std::optional<QProcessEnvironment>& environment = std::nullopt);

  QTemporaryDir scratch_;
  std::unique_ptr<WaylandProgram> program_;
  std::unique_ptr<ProtocolLog> log_;  // when asked for
  QRect window_;                      // on the output
  QPoint client_;                     // the client area's origin on the output

 private:
  int starts_ = 0;
};

}  // namespace wayland
