// The built program as a native Wayland client: weston runs nested in the
// test's own Xvfb, the program draws with QT_QPA_PLATFORM=wayland, and the
// test drives weston's X window with xdotool and reads it back from the X
// server's screen. Only the test's own windows are on that screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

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
        // No on-screen keyboard: it would take the keys typed into a box.
        "[input-method]\npath=\n");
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
    // By its class: xdotool's search by name misses it.
    search.start(u"xdotool"_s, {u"search"_s, u"--class"_s, u"^Weston Compositor$"_s});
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
  explicit WaylandProgram(const std::optional<QProcessEnvironment>& environment = std::nullopt) {
    process_.setProcessEnvironment(environment.value_or(weston->ClientEnvironment()));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartChild(process_, QStringLiteral(USARTCFG_PROGRAM), {});
    process_.waitForStarted();
  }
  ~WaylandProgram() {
    process_.kill();
    process_.waitForFinished();
  }
  // Asks the system, not the event loop that the test does not run.
  bool Running() { return process_.state() == QProcess::Running && !process_.waitForFinished(0); }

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

TEST(Wayland, TitleBarShowsEachTitleAndTheMaximiseButtonLeavesTheWindowAsItWas) {
  WaylandProgram program;
  const std::optional<QRect> window = program.Shown();
  ASSERT_TRUE(window) << "the window never settled on weston's desktop";
  EXPECT_EQ(window->height(), 421 + kTitleBarHeight + 3);

  // The pane's blinking caret repaints the window, and with it the title
  // bar; a button holds the focus without one.
  ASSERT_TRUE(Xdotool({u"windowfocus"_s, u"--sync"_s, Weston::XWindow()}));
  ASSERT_TRUE(Xdotool({u"key"_s, u"Tab"_s}));
  EXPECT_TRUE(TitleShowsDifferentTexts(*window, 3)) << "the title bar kept one text";

  // Where Qt's title bar draws the maximise button, then the window's body
  // (a hover there draws a frame), then a double click on the title.
  ClickAt(window->topRight() + kMaximiseFromTopRight);
  Xdotool({u"mousemove"_s, QString::number(window->center().x()),
           QString::number(window->center().y())});
  ClickAt(window->topLeft() + QPoint(window->width() / 2, kTitleBarHeight / 2), 2);

  // Every new title commits a frame: two of them prove the program lives on.
  const std::optional<QRect> after = program.Shown();
  EXPECT_TRUE(after && TitleShowsDifferentTexts(*after, 3));
  EXPECT_TRUE(program.Running());
  EXPECT_EQ(after.value_or(QRect()).size(), window->size());
}

// The keys that open the planner and apply a rate on X11 work on Wayland
// too, where the compositor places the planner. The boxes are read back
// through AT-SPI, which a Wayland client serves as an X11 one does.
TEST(Wayland, TheMenuKeyOpensThePlannerAndReturnAppliesTheNextRate) {
  e2e::SessionBus bus;
  ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon is missing; scripts/dev test installs it";
  const QProcessEnvironment environment = bus.Environment(weston->ClientEnvironment());
  WaylandProgram program(environment);
  const std::optional<QRect> window = program.Shown();
  ASSERT_TRUE(window) << "the window never settled on weston's desktop";
  // The client area under Qt's title bar, inside its 3-pixel border.
  const QPoint client = window->topLeft() + QPoint(3, kTitleBarHeight);
  ASSERT_TRUE(Xdotool({u"windowfocus"_s, u"--sync"_s, Weston::XWindow()}));

  // At 16 MHz the rate after 9600, 14400, is better at double speed.
  ClickAt(client + e2e::kCrystalText);
  ASSERT_TRUE(Xdotool({u"key"_s, u"ctrl+a"_s, u"1"_s, u"6"_s}));
  ClickAt(client + QPoint(8 + 16 + 20, 8 + 72 + 10));  // UART0's baud box
  // The Menu key as a hand presses it: held until the menu is there. A
  // release before weston has shown the menu takes it down again.
  const QImage before = Screen();
  ASSERT_TRUE(Xdotool({u"keydown"_s, u"Menu"_s}));
  EXPECT_TRUE(WaitFor([&] { return Screen() != before; }));
  ASSERT_TRUE(Xdotool({u"keyup"_s, u"Menu"_s}));
  // The menu's last item, "波特率表…".
  ASSERT_TRUE(Xdotool({u"key"_s, u"Up"_s, u"Return"_s}));
  const std::vector<e2e::AccessibleNode> planner =
      e2e::AccessibleTree(environment, u"^波特率表 - UART0$"_s);
  ASSERT_FALSE(planner.empty()) << "no planner; scripts/dev test installs python3-pyatspi";
  const auto focused = std::find_if(planner.begin(), planner.end(), [](const auto& n) {
    return n.role == u"table"_s && n.states.contains(u"focused"_s);
  });
  EXPECT_NE(focused, planner.end()) << "the table has no focus";

  ASSERT_TRUE(Xdotool({u"key"_s, u"Down"_s, u"Return"_s}));
  const auto applied = [&] {
    const std::vector<e2e::AccessibleNode> tree = e2e::AccessibleTree(environment);
    const e2e::AccessibleNode* rate = e2e::Find(tree, u"text"_s, u"波特率(Bps)"_s);
    const e2e::AccessibleNode* fast = e2e::Find(tree, u"check box"_s, u"倍速U2X"_s);
    return rate && fast && rate->text == u"14400"_s && fast->states.contains(u"checked"_s);
  };
  EXPECT_TRUE(WaitFor(applied));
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
