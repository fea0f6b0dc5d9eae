// The random-input run on Wayland: the built program as a client of weston
// (nested in the test's own Xvfb) with weston's on-screen keyboard, Qt
// drawing the title bar. Its windows and title are read through AT-SPI, the
// pane's text too (the X clipboard does not reach a Wayland client); where
// its windows lie only the screen can tell.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <cstdio>
#include <mutex>
#include <thread>

#include "settings/usart_settings.h"
#include "tests/e2e/wayland/wayland_harness.h"
#include "tests/e2e/x11/e2e_harness.h"
#include "tests/soak/qt_soak.h"

namespace {

using namespace Qt::StringLiterals;
using e2e::WaitFor;
using soak::Action;
using soak::Kind;
using soak::Target;
using wayland::OnScreenKeyboard;
using wayland::Screen;
using wayland::Xdotool;

constexpr int kMenuPatience = 3000;
constexpr auto kBoxTitle = u"usartcfg";

constexpr QSize kAnchorSize(120, 20);

QRgb WindowColour() { return QGuiApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFF; }

// What the program's windows cover: the colour Qt fills them and their
// title bars with.
QRect ProgramOnScreen(const QImage& screen) {
  const QRgb window = WindowColour();
  QRect box;
  for (int y = 0; y < wayland::kOutput.height(); y += 2)
    for (int x = 0; x < wayland::kOutput.width(); x += 2)
      if ((screen.pixel(x, y) & 0xFFFFFF) == window) box |= QRect(x, y, 2, 2);
  return box;
}

QPoint At(const QRect& rect, double x, double y) {
  return rect.topLeft() + QPoint(int(x * rect.width()), int(y * rect.height()));
}

void Key(const QString& key) { Xdotool({u"key"_s, key}); }

// A key held until the screen shows its effect, as a hand holds it: a
// release before weston has shown a menu takes it down again.
bool HoldUntilShown(const QString& key) {
  const QImage before = Screen();
  Xdotool({u"keydown"_s, key});
  const bool shown = WaitFor([&] { return Screen() != before; }, kMenuPatience);
  Xdotool({u"keyup"_s, key});
  return shown;
}

bool ClickUntilShown(QPoint at, int button = 1) {
  const QImage before = Screen();
  const QPoint p = e2e::SingleClickPoint(at);
  Xdotool({u"mousemove"_s, QString::number(p.x()), QString::number(p.y()), u"click"_s,
           QString::number(button)});
  return WaitFor([&] { return Screen() != before; }, kMenuPatience);
}

class WaylandDriver : public soak::Driver {
 public:
  WaylandDriver()
      : environment_(soak::WithoutBrowser(bus_.Environment(wayland::ClientEnvironment()))),
        program_(environment_) {}

  ~WaylandDriver() override {
    if (watcher_) pclose(watcher_);
  }

  bool Start(std::string& why) {
    if (bus_.Address().isEmpty()) {
      why = "no session bus: " + bus_.Report().toStdString();
      return false;
    }
    const std::optional<QRect> shown = program_.Shown();
    if (!shown) {
      why = "the window never settled on weston's desktop: " + program_.Report().toStdString();
      return false;
    }
    window_ = *shown;
    startHeight_ = window_.height();
    anchor_ = Screen().copy(QRect(window_.topLeft() + wayland::kClientInWindow, kAnchorSize));
    for (int y = 0; y < anchor_.height(); ++y)
      for (int x = 0; x < anchor_.width(); ++x)
        if (qGray(anchor_.pixel(x, y)) < qGray(anchor_.pixel(key_))) key_ = QPoint(x, y);
    if (!Xdotool({u"windowfocus"_s, u"--sync"_s, wayland::WestonXWindow()})) {
      why = "weston's window took no focus";
      return false;
    }
    return true;
  }

  std::set<Kind> Kinds() const override {
    return {Kind::Click,       Kind::DoubleClick, Kind::ClickTarget, Kind::Key,
            Kind::Type,        Kind::Paste,       Kind::ChooseMcu,   Kind::Preview,
            Kind::OpenPlanner, Kind::TitleBar,    Kind::MaximiseKey, Kind::KeyboardTap};
  }

  bool Alive() override { return program_.Running(); }
  QString HowItEnded() override { return program_.Report(); }
  long Pid() const override { return long(program_.Pid()); }

  // One line of the AT-SPI watcher, which runs as long as the look is asked for.
  std::optional<soak::Look> LookOnce() override {
    if (!watcher_) {
      const QString command = u"DBUS_SESSION_BUS_ADDRESS='%1' /usr/bin/python3 '%2' usartcfg"_s.arg(
          environment_.value(u"DBUS_SESSION_BUS_ADDRESS"_s), QStringLiteral(ATSPI_WATCH_SCRIPT));
      watcher_ = popen(command.toLocal8Bit().constData(), "r");
      if (!watcher_) return std::nullopt;
    }
    char line[4096];
    if (!fgets(line, sizeof line, watcher_)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return std::nullopt;
    }
    const QStringList names = QString::fromUtf8(line).trimmed().split(u'\t');
    {
      std::lock_guard lock(namesMutex_);
      names_ = names;
    }
    if (names == QStringList{u"-"_s}) return std::nullopt;
    soak::Look look;
    for (const QString& name : names) {
      if (name == kBoxTitle)
        ++look.errorBoxes;
      else if (look.title.isEmpty() && !name.startsWith(u"波特率表"_s))
        look.title = name;
    }
    return look;
  }

  void Give(const Action& a, soak::Plan&) override {
    // Found again before every action: a click meant for the window where it
    // no longer is could hit its minimise button.
    if (!Relocate(0) && AimsAtTheMainWindow(a)) return;
    const QPoint client = window_.topLeft() + wayland::kClientInWindow;
    switch (a.kind) {
      case Kind::Click:
      case Kind::DoubleClick: {
        const QImage screen = Screen();
        QRect rect;
        if (a.surface == soak::Surface::Main) {
          rect = QRect(client, QSize(LayoutOf(family_).OuterWidth - 6, kClientHeight));
        } else if (a.surface == soak::Surface::Keyboard) {
          rect = OnScreenKeyboard(screen).value_or(QRect());
        } else {
          // Where the planner, a box or a list lies only the screen tells:
          // somewhere among the program's windows.
          rect = ProgramOnScreen(screen);
        }
        if (rect.isEmpty()) return;
        const QPoint at = At(rect, a.x, a.y);
        const QPoint in = at - client;
        if (soak::OnSiteLink({in.x(), in.y()}, family_)) return;
        // Nor on the main window's title bar buttons, whichever width it has:
        // close ends the run, minimise hides the window for good on weston.
        const QRect buttons(window_.left() + kOneUsartLayout.OuterWidth - 120, window_.top(),
                            kTwoUsartLayout.OuterWidth, wayland::kTitleBarHeight);
        if (buttons.contains(at)) return;
        wayland::ClickAt(at, a.kind == Kind::Click ? 1 : 2);
        return;
      }
      case Kind::ClickTarget:
        if (Reachable(a.target)) wayland::ClickAt(AimAt(a.target));
        return;
      case Kind::Key:
        Key(QString::fromStdString(a.key));
        return;
      case Kind::Type:
        if (Reachable(a.target)) TypeInto(a.target, QString::fromStdString(a.text));
        return;
      case Kind::Paste:
        // What the program itself copied last: the X clipboard is not weston's.
        if (!Reachable(a.target)) return;
        wayland::ClickAt(AimAt(a.target));
        Key(u"ctrl+a"_s);
        Key(u"ctrl+v"_s);
        if (a.target == Target::Mcu) Relocate();
        return;
      case Kind::ChooseMcu: {
        if (!ClickUntilShown(ArrowAt(Target::Mcu))) return;
        QStringList keys{u"Home"_s};
        const auto& mcus = soak::Mcus();
        const int index = int(std::find(mcus.begin(), mcus.end(), a.text) - mcus.begin());
        for (int i = 0; i < index; ++i) keys << u"Down"_s;
        keys << u"Return"_s;
        for (const QString& key : keys) Key(key);
        family_ = index >= 3 ? McuFamily::TwoUsart : McuFamily::OneUsart;
        Relocate();
        return;
      }
      case Kind::Preview:
        wayland::ClickAt(AimAt(Target::PreviewButton));
        return;
      case Kind::OpenPlanner: {
        if (!Reachable(a.target)) return;
        wayland::ClickAt(AimAt(a.target));
        bool shown = false;
        if (a.menuBy == soak::MenuBy::RightClick)
          shown = ClickUntilShown(AimAt(a.target) + QPoint(0, 1), 3);
        else
          shown = HoldUntilShown(a.menuBy == soak::MenuBy::MenuKey ? u"Menu"_s : u"shift+F10"_s);
        if (!shown) return;
        Key(u"Up"_s);  // the menu's last item, "波特率表…"
        Key(u"Return"_s);
        return;
      }
      case Kind::TitleBar: {
        // The main window's: where the planner is only the screen would tell.
        // Its buttons are left out: a click a button's width off would hit
        // minimise, and weston's shell has no way to bring the window back.
        // A double click on the bar maximises as the maximise button does.
        // Within the narrower layout's bar, whatever width was measured.
        const QPoint at(window_.left() + 40 + int(a.x * (kOneUsartLayout.OuterWidth - 120)),
                        window_.top() + wayland::kTitleBarHeight / 2);
        wayland::ClickAt(at, a.part == soak::TitlePart::Bar ? a.clicks : 2);
        return;
      }
      case Kind::MaximiseKey:
        Key(u"super+shift+m"_s);
        return;
      case Kind::KeyboardTap: {
        const std::optional<QRect> keyboard = OnScreenKeyboard(Screen());
        if (keyboard) wayland::ClickAt(At(*keyboard, a.x, a.y));
        return;
      }
    }
  }

  bool CloseAllButMain() override {
    for (int step = 0; step < 60; ++step) {
      const QStringList names = Names();
      const bool box = names.contains(kBoxTitle);
      if (names.size() == 1 && names != QStringList{u"-"_s}) return MainWindowWhole();
      HideKeyboard();
      if (!box) {
        // As a user finds a planner that may lie under or over the main
        // window, or be minimised: from its baud box's menu, which brings it
        // to the front; Escape closes it.
        const Target baud = names.contains(u"波特率表 - UART1"_s) && Reachable(Target::Baud1)
                                ? Target::Baud1
                                : Target::Baud0;
        wayland::ClickAt(AimAt(baud));
        if (HoldUntilShown(u"Menu"_s)) {
          Key(u"Up"_s);
          Key(u"Return"_s);
        }
      }
      Key(box ? u"Return"_s : u"Escape"_s);
      WaitFor([&] { return Names() != names; }, kMenuPatience);
    }
    note_ =
        "the program's windows at the end: " + Names().join(u", "_s).toStdString() + ScreenKept();
    return false;
  }

  void TypeInto(Target box, const QString& text) override {
    Relocate(0);  // the put-back's steps come one after the other, no Give between
    wayland::ClickAt(AimAt(box));
    Key(u"ctrl+a"_s);
    if (text.isEmpty())
      Key(u"BackSpace"_s);
    else
      Xdotool({u"type"_s, u"--delay"_s, u"12"_s, u"--"_s, text});
    if (box == Target::Mcu) Relocate();
  }

  bool TypesAnyText() const override { return false; }

  void PickFirstItem(Target box) override {
    Relocate(0);  // the put-back's steps come one after the other, no Give between
    if (!ClickUntilShown(ArrowAt(box))) return;
    Key(u"Home"_s);
    Key(u"Return"_s);
  }

  void Click(Target target) override {
    Relocate(0);  // the put-back's steps come one after the other, no Give between
    if (target == Target::PreviewButton) HideKeyboard();
    wayland::ClickAt(AimAt(target));
    if (target == Target::Mcu) family_ = ProgramFamily();
  }

  McuFamily Family() override { return family_ = ProgramFamily(); }

  QString Pane(const std::optional<QString>& wanted) override {
    QString text;
    if (!WaitFor([&] {
          text = soak::PaneThroughAtspi(environment_);
          return wanted ? text == *wanted : !text.isEmpty();
        }))
      note_ = "the pane as AT-SPI read it last: " + std::to_string(text.size()) +
              " characters; the program's windows: " + Names().join(u", "_s).toStdString() +
              ScreenKept();
    return text;
  }

  QProcessEnvironment Environment() const override { return environment_; }
  std::string Note() const override { return note_; }

 private:
  bool Reachable(Target target) const {
    return family_ == McuFamily::TwoUsart || !soak::OnUart1(target);
  }
  QPoint AimAt(Target target) const {
    const soak::Point p = soak::Aim(target, family_);
    return window_.topLeft() + wayland::kClientInWindow + QPoint(p.X, p.Y);
  }
  QPoint ArrowAt(Target box) const {
    const soak::Point p = soak::ArrowOf(box, family_);
    return window_.topLeft() + wayland::kClientInWindow + QPoint(p.X, p.Y);
  }
  // A window that widens is placed anew by weston: found again by its
  // top-left corner of the client area (UART0's caption, which no state
  // changes), the one part that tells it from the planner.
  // Until found again, the window may be anywhere: no click goes to where it
  // was, where its title bar's buttons could minimise it for good (weston
  // keeps no list of minimised windows).
  static bool AimsAtTheMainWindow(const Action& a) {
    switch (a.kind) {
      case Kind::Click:
      case Kind::DoubleClick:
        return a.surface == soak::Surface::Main;
      case Kind::Key:
      case Kind::MaximiseKey:
      case Kind::KeyboardTap:
        return false;
      default:
        return true;
    }
  }

  bool Relocate(int patience = 2000) {
    std::optional<QPoint> found;
    const auto find = [&] {
      const QImage screen = Screen();
      // The anchor's darkest pixel first: its flat parts match anywhere.
      for (int y = 0; y + kAnchorSize.height() <= screen.height() && !found; ++y)
        for (int x = 0; x + kAnchorSize.width() <= screen.width() && !found; ++x)
          if (screen.pixel(x + key_.x(), y + key_.y()) == anchor_.pixel(key_) &&
              screen.copy(QRect(QPoint(x, y), kAnchorSize)) == anchor_)
            found = QPoint(x, y);
      return found.has_value();
    };
    if (patience > 0)
      WaitFor(find, patience);
    else
      find();
    lost_ = !found;
    if (lost_) return false;  // covered: the planner, a list or a box over it
    window_.moveTopLeft(*found - wayland::kClientInWindow);
    // After a change of MCU, from the program; between, the family stays.
    if (patience > 0) family_ = ProgramFamily();
    window_.setWidth(LayoutOf(family_).OuterWidth);
    return true;
  }

  // A window cut off at the output's edge has controls no user can reach:
  // seen narrower or lower than it is (one at the very edge is whole).
  // Measured again while weston's keyboard, slow to go on a busy machine,
  // still covers its bottom.
  bool MainWindowWhole() {
    bool keyboard = false;
    for (int look = 0; look < 3; ++look) {
      HideKeyboard();
      const std::optional<QRect> shown = program_.Shown();
      keyboard = OnScreenKeyboard(Screen()).has_value();
      if (!shown) {
        if (keyboard) continue;
        note_ = "the main window never settled" + ScreenKept();
        return false;
      }
      window_ = *shown;
      family_ = ProgramFamily();
      if (window_.width() >= LayoutOf(family_).OuterWidth - 2 &&
          window_.height() >= startHeight_ - 2)
        return true;
      if (!keyboard) break;
    }
    note_ = std::string("the main window stands partly outside weston's output") +
            (keyboard ? ", or under weston's keyboard" : "") + ScreenKept();
    return false;
  }

  // weston's keyboard covers what lies under it, and takes clicks and screen
  // changes meant for a menu; it goes when the focus leaves the text boxes,
  // for the read-only pane.
  void HideKeyboard() {
    if (!OnScreenKeyboard(Screen())) return;
    Relocate(0);
    wayland::ClickAt(AimAt(Target::Pane));
    WaitFor([] { return !OnScreenKeyboard(Screen()); }, kMenuPatience);
  }

  // The screen as it stood, kept for whoever replays the run; its place for
  // the failure's message.
  std::string ScreenKept() {
    const QString path = scratch_.filePath(u"screen.png"_s);
    scratch_.setAutoRemove(false);
    return Screen().save(path) ? "; the screen: " + path.toStdString() : std::string();
  }

  QStringList Names() {
    std::lock_guard lock(namesMutex_);
    return names_;
  }

  // The layout from the program's own MCU box, as AT-SPI reads it: the
  // screen cannot tell the window's bottom row from weston's keyboard over it.
  McuFamily ProgramFamily() const {
    for (const auto& [key, value] : soak::ReadSetup(environment_))
      if (key.endsWith(u"/Target MCU"_s))
        return IsDualUsartMcu(value.toStdString()) ? McuFamily::TwoUsart : McuFamily::OneUsart;
    return family_;
  }

  QTemporaryDir scratch_;
  e2e::SessionBus bus_;
  QProcessEnvironment environment_;
  wayland::WaylandProgram program_;
  QRect window_;
  QImage anchor_;
  QPoint key_;  // the anchor's darkest pixel
  int startHeight_ = 0;
  bool lost_ = false;
  McuFamily family_ = McuFamily::OneUsart;
  FILE* watcher_ = nullptr;
  std::string note_;
  std::mutex namesMutex_;
  QStringList names_;
};

TEST(Soak, Wayland) {
  WaylandDriver driver;
  std::string why;
  ASSERT_TRUE(driver.Start(why)) << why;
  soak::RunSoak(driver);
}

}  // namespace

int main(int argc, char** argv) {
  return wayland::RunTests(argc, argv, QStringLiteral(WESTON_KEYBOARD));
}
