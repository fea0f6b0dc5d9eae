// The built program as a native Wayland client: weston runs nested in the
// test's own Xvfb, the program draws with QT_QPA_PLATFORM=wayland, and the
// test drives weston's X window with xdotool and reads it back from the X
// server's screen. Only the test's own windows are on that screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "tests/platform/qt/e2e_harness.h"

namespace {

using namespace Qt::StringLiterals;
using e2e::StartChild;
using e2e::Tool;
using e2e::WaitFor;

constexpr QRgb kBackground = 0x204060;  // weston's desktop, set in its configuration
constexpr QSize kOutput(1024, 768);     // weston's output, at the X screen's top left
// Qt's title bar in the 6.4 decoration: 30 px high, its buttons 18 px square
// from 8 px off the right edge, close first, then maximise.
constexpr int kTitleBarHeight = 30;
constexpr QPoint kMaximiseFromTopRight(-8 - 18 - 5 - 9, 15);
// The client area in the window: under the title bar, inside a 3 px border.
constexpr QPoint kClientInWindow(3, kTitleBarHeight);
// UART0's panel sits at 8,8; in it the baud box's edit at 16,72 (81x21) and
// the 倍速U2X check box at 16,152.
constexpr QPoint kBaudText(8 + 16 + 12, 8 + 72 + 10);
constexpr QPoint kDoubleSpeedBox(8 + 16 + 8, 8 + 152 + 12);
// The error box is captioned with the program's name.
constexpr auto kBoxTitle = "usartcfg";

bool Xdotool(const QStringList& arguments) { return Tool(u"xdotool"_s, arguments).has_value(); }

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// The program's window on weston's desktop: the bounding box of the colour
// that Qt fills windows and their title bars with (weston's pointer has none).
QRect WindowOnDesktop() {
  const QRgb window = QGuiApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFF;
  const QImage screen = Screen();
  QRect box;
  for (int y = 0; y < kOutput.height(); ++y)
    for (int x = 0; x < kOutput.width(); ++x)
      if ((screen.pixel(x, y) & 0xFFFFFF) == window) box |= QRect(x, y, 1, 1);
  return box;
}

// The title text's part of the title bar: between the icon and the buttons.
QImage TitleText(const QRect& window) {
  return Screen().copy(window.left() + 40, window.top() + 2, window.width() - 140,
                       kTitleBarHeight - 4);
}

// Whether the title bar shows `count` different texts within the time the
// title takes to go round them all, with some to spare.
bool TitleShowsDifferentTexts(const QRect& window, int count) {
  QList<QImage> seen{TitleText(window)};
  return WaitFor(
      [&] {
        const QImage now = TitleText(window);
        if (!seen.contains(now)) seen.append(now);
        return seen.size() >= count;
      },
      count * 1000 + 3000);
}

// weston-keyboard's keys: 12 columns and 4 rows of one face colour, always
// the same layout; their bounding box once it is on screen.
constexpr QRgb kKeyFace = 0xc7cfd7;
std::optional<QRect> OnScreenKeyboard() {
  const QImage screen = Screen();
  QRect box;
  for (int y = 0; y < kOutput.height(); ++y)
    for (int x = 0; x < kOutput.width(); ++x)
      if ((screen.pixel(x, y) & 0xFFFFFF) == kKeyFace) box |= QRect(x, y, 1, 1);
  if (box.width() < 600 || box.height() < 150) return std::nullopt;
  return box;
}

// The middle of a key: "i" is column 7 of row 0, "f" column 4 of row 1.
QPoint Key(const QRect& keyboard, int column, int row) {
  return keyboard.topLeft() +
         QPoint(keyboard.width() * (2 * column + 1) / 24, keyboard.height() * (2 * row + 1) / 8);
}

// Whether the preview pane shows text: an empty one is white but for a caret.
bool PaneHasText(QPoint client) {
  const QImage pane = Screen().copy(
      QRect(client + QPoint(kOneUsartLayout.PaneLeft + 2, 98), QSize(217 - 20, 281 - 20)));
  int dark = 0;
  for (int y = 0; y < pane.height(); ++y)
    for (int x = 0; x < pane.width(); ++x) dark += qGray(pane.pixel(x, y)) < 128;
  return dark > 200;
}

// The program's memory in use, from the kernel; 0 once it has gone.
qint64 ResidentKiB(qint64 pid) {
  QFile status(u"/proc/%1/status"_s.arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QString text = QString::fromUtf8(status.readAll());
  return QRegularExpression(uR"(VmRSS:\s*(\d+))"_s).match(text).captured(1).toLongLong();
}

// What the program and weston say to each other, as libwayland writes it to
// the program's stderr under WAYLAND_DEBUG=1: the toplevel windows it makes
// and destroys, and the text the input method holds for it.
class ProtocolLog {
 public:
  explicit ProtocolLog(const QString& path) : file_(path) {}

  // Reads what was written since the last call.
  void Update() {
    if (!file_.isOpen() && !file_.open(QIODevice::ReadOnly)) return;
    pending_ += file_.readAll();
    const qsizetype end = pending_.lastIndexOf('\n') + 1;
    for (const QByteArray& line : pending_.first(end).split('\n')) Read(QString::fromUtf8(line));
    pending_.remove(0, end);
  }
  // Reads on until condition holds; false when it still does not after the
  // patience.
  bool Shows(const std::function<bool(const ProtocolLog&)>& condition) {
    return WaitFor([&] {
      Update();
      return condition(*this);
    });
  }

  // Error boxes made so far, and those not yet destroyed.
  int BoxesMade() const { return boxesMade_; }
  int BoxesOpen() const { return boxesOpen_.size(); }
  const QString& Preedit() const { return preedit_; }
  const QString& SurroundingText() const { return surrounding_; }

 private:
  void Read(const QString& line) {
    static const QRegularExpression made(uR"re(get_toplevel\(new id xdg_toplevel@(\d+)\))re"_s);
    static const QRegularExpression titled(uR"re(-> xdg_toplevel@(\d+)\.set_title\("(.*)"\))re"_s);
    static const QRegularExpression destroyed(uR"re(-> xdg_toplevel@(\d+)\.destroy\(\))re"_s);
    static const QRegularExpression preedit(
        uR"re(zwp_text_input_v1@\d+\.preedit_string\(\d+, "(.*)", ")re"_s);
    static const QRegularExpression surrounding(
        uR"re(-> zwp_text_input_v1@\d+\.set_surrounding_text\("(.*)", -?\d+, -?\d+\))re"_s);
    QRegularExpressionMatch match;
    // Ids are reused once destroyed: a box is a new toplevel with its title.
    if ((match = made.match(line)).hasMatch()) {
      untitled_.insert(match.captured(1));
    } else if ((match = titled.match(line)).hasMatch()) {
      if (match.captured(2) == QLatin1StringView(kBoxTitle) &&
          untitled_.remove(match.captured(1))) {
        ++boxesMade_;
        boxesOpen_.insert(match.captured(1));
      }
      untitled_.remove(match.captured(1));
    } else if ((match = destroyed.match(line)).hasMatch()) {
      untitled_.remove(match.captured(1));
      boxesOpen_.remove(match.captured(1));
    } else if ((match = preedit.match(line)).hasMatch()) {
      preedit_ = match.captured(1);
    } else if ((match = surrounding.match(line)).hasMatch()) {
      surrounding_ = match.captured(1);
    }
  }

  QFile file_;
  QByteArray pending_;
  QSet<QString> untitled_;
  QSet<QString> boxesOpen_;
  int boxesMade_ = 0;
  QString preedit_;
  QString surrounding_;
};

// weston on its own X server, with a socket name of its own.
class Weston : public testing::Environment {
 public:
  void SetUp() override {
    StartChild(xvfb_, u"Xvfb"_s,
               {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s, u"-nolisten"_s,
                u"tcp"_s});
    ASSERT_TRUE(xvfb_.waitForStarted()) << "Xvfb is missing; scripts/dev test installs xvfb";
    ASSERT_TRUE(xvfb_.waitForReadyRead(30000));
    qputenv("DISPLAY", ":" + xvfb_.readLine().trimmed());

    ASSERT_TRUE(runtime_.isValid());
    QFile config(runtime_.filePath(u"weston.ini"_s));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(
        "[core]\nidle-time=0\n"
        "[shell]\npanel-position=none\nbackground-color=0xff204060\nlocking=false\n"
        "animation=none\nstartup-animation=none\nclose-animation=none\n"
        "focus-animation=none\n"
        "[input-method]\npath=" WESTON_KEYBOARD "\n");
    config.close();
    socket_ = u"usartcfg-test-%1"_s.arg(getpid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime_.path());
    weston_.setProcessEnvironment(environment);
    StartChild(weston_, u"weston"_s,
               {u"--backend=x11-backend.so"_s, u"--use-pixman"_s, u"--socket="_s + socket_,
                u"--width=%1"_s.arg(kOutput.width()), u"--height=%1"_s.arg(kOutput.height()),
                u"--config="_s + config.fileName()});
    ASSERT_TRUE(weston_.waitForStarted()) << "weston is missing; scripts/dev test installs it";
    ASSERT_TRUE(WaitFor([this] { return QFile::exists(runtime_.filePath(socket_)); }))
        << weston_.readAllStandardError().toStdString();

    qputenv("QT_QPA_PLATFORM", "xcb");
    static int argc = 1;
    static char name[] = "window_wayland_e2e_tests";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QGuiApplication>(argc, argv);
    // The desktop is drawn once weston's shell has started.
    ASSERT_TRUE(WaitFor([] { return (Screen().pixel(1, 1) & 0xFFFFFF) == kBackground; }));
  }

  void TearDown() override {
    application_.reset();
    for (QProcess* process : {&weston_, &xvfb_}) {
      process->terminate();
      process->waitForFinished();
    }
  }

  // What the program needs to find weston, and nothing of the X server.
  QProcessEnvironment ClientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
    environment.insert(u"WAYLAND_DISPLAY"_s, socket_);
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime_.path());
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    return environment;
  }

  // weston's window on the X server, which takes the keyboard.
  static QString XWindow() {
    QProcess search;
    search.start(u"xdotool"_s, {u"search"_s, u"--name"_s, u"^Weston Compositor"_s});
    search.waitForFinished();
    return QString::fromUtf8(search.readAllStandardOutput()).section(u'\n', 0, 0);
  }

 private:
  QProcess xvfb_;
  QProcess weston_;
  QTemporaryDir runtime_;
  QString socket_;
  std::unique_ptr<QGuiApplication> application_;
};

Weston* weston = nullptr;

class WaylandProgram {
 public:
  // protocolLog, where given, takes the program's stderr with its Wayland
  // protocol log.
  explicit WaylandProgram(const QString& protocolLog = {}) {
    QProcessEnvironment environment = weston->ClientEnvironment();
    if (protocolLog.isEmpty()) {
      process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    } else {
      environment.insert(u"WAYLAND_DEBUG"_s, u"1"_s);
      process_.setStandardErrorFile(protocolLog);
    }
    process_.setProcessEnvironment(environment);
    StartChild(process_, QStringLiteral(USARTCFG_PROGRAM), {});
    process_.waitForStarted();
  }
  ~WaylandProgram() {
    process_.kill();
    process_.waitForFinished();
  }
  // Asks the system, not the event loop that the test does not run.
  bool Running() { return process_.state() == QProcess::Running && !process_.waitForFinished(0); }
  qint64 Pid() const { return process_.processId(); }

  // The window once it is drawn and has stopped changing size.
  std::optional<QRect> Shown() const {
    // weston draws its pointer in its corner, off the window.
    Xdotool({u"mousemove"_s, QString::number(kOutput.width() - 1),
             QString::number(kOutput.height() - 1)});
    QRect last;
    const bool settled = WaitFor([&] {
      const QRect now = WindowOnDesktop();
      const bool same = now.isValid() && now == last;
      last = now;
      return same && now.height() > 400;
    });
    return settled ? std::optional(last) : std::nullopt;
  }

 private:
  QProcess process_;
};

void ClickAt(QPoint at, int clicks = 1) {
  Xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s,
           u"--repeat"_s, QString::number(clicks), u"1"_s});
}

TEST(WaylandInputMethod, OnScreenKeyboardTextThatFailsOpensOneErrorBoxAndTheProgramGoesOn) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString logPath = scratch.filePath(u"protocol.log"_s);
  WaylandProgram program(logPath);
  ProtocolLog log(logPath);
  const std::optional<QRect> window = program.Shown();
  ASSERT_TRUE(window) << "the window never settled on weston's desktop";
  const QPoint client = window->topLeft() + kClientInWindow;

  // The first click gives the box the focus, and the input method its text;
  // the second, away from the first so that it is no double click, asks
  // for the keyboard.
  ClickAt(client + kBaudText);
  ASSERT_TRUE(log.Shows([](const ProtocolLog& l) { return !l.SurroundingText().isEmpty(); }))
      << "the baud box never took the focus";
  ClickAt(client + kBaudText + QPoint(20, 0));
  std::optional<QRect> keyboard;
  ASSERT_TRUE(WaitFor([&] { return (keyboard = OnScreenKeyboard()).has_value(); }))
      << "the on-screen keyboard never came";

  // Each tap adds to the text the input method holds for the box.
  for (const auto& [column, row, held] : {std::tuple(7, 0, u"i"_s), std::tuple(4, 1, u"if"_s)}) {
    ClickAt(Key(*keyboard, column, row));
    ASSERT_TRUE(log.Shows([&](const ProtocolLog& l) { return l.Preedit() == held; }))
        << "the input method holds " << log.Preedit().toStdString();
  }

  // Taking the focus from the baud box commits the text into it. The check
  // box, like the baud box, lies above the keyboard wherever the window is.
  ClickAt(client + kDoubleSpeedBox);
  ASSERT_TRUE(log.Shows([](const ProtocolLog& l) { return l.BoxesMade() > 0; })) << "no error box";

  // A box inside a box makes a window and some megabytes each time round.
  const qint64 before = ResidentKiB(program.Pid());
  qint64 grown = 0;
  // Watched for three seconds: nothing is expected to happen in them.
  WaitFor(
      [&] {
        log.Update();
        grown = std::max(grown, ResidentKiB(program.Pid()) - before);
        return log.BoxesMade() != 1 || !program.Running();
      },
      3000);
  EXPECT_EQ(log.BoxesMade(), 1);
  EXPECT_LT(grown, 20 * 1024) << "KiB";
  ASSERT_TRUE(program.Running());

  // Return closes the box, which has the keyboard focus.
  ASSERT_TRUE(Xdotool({u"key"_s, u"Return"_s}));
  // A box that waited for this one opens as this one closes.
  log.Shows([](const ProtocolLog& l) { return l.BoxesOpen() == 0 || l.BoxesMade() > 1; });
  EXPECT_EQ(log.BoxesMade(), 1);
  ASSERT_EQ(log.BoxesOpen(), 0) << "the box stayed open";
  // The keyboard left with the focus; it would cover the button on a window
  // placed low.
  ASSERT_TRUE(WaitFor([] { return !OnScreenKeyboard(); })) << "the keyboard stayed";

  // A box shown after this one would be modal and keep the click from the
  // button.
  ClickAt(client + e2e::kPreviewButton);
  EXPECT_TRUE(WaitFor([&] { return PaneHasText(client); })) << "the preview never came";
  log.Update();
  EXPECT_EQ(log.BoxesMade(), 1);
  EXPECT_TRUE(TitleShowsDifferentTexts(*window, 2)) << "the title bar kept one text";
  EXPECT_TRUE(program.Running());
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Only a run starts the servers; listing the tests needs none.
  weston = new Weston;
  testing::AddGlobalTestEnvironment(weston);
  return RUN_ALL_TESTS();
}
