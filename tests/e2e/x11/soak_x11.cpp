// The random-input run on X11: the built program on the test's own Xvfb
// with openbox, driven with xdotool; its windows read from the X server (the
// title from _NET_WM_NAME), its set-up through AT-SPI, the pane through the
// clipboard.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <thread>

#include "tests/e2e/x11/e2e_harness.h"
#include "tests/e2e/x11/test_setup.h"
#include "tests/soak/qt_soak.h"

namespace {

using namespace Qt::StringLiterals;
using e2e::Tool;
using e2e::WaitFor;
using soak::Action;
using soak::Kind;
using soak::Target;

// How long a list or menu may take to open before the action counts as
// answered otherwise (a modal error box keeps it shut).
constexpr int kMenuPatience = 3000;

bool Xdotool(const QStringList& arguments) { return Tool(u"xdotool"_s, arguments).has_value(); }

void ClickAt(QPoint at, int button = 1, int clicks = 1) {
  if (clicks == 1) at = e2e::SingleClickPoint(at);
  Xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s,
           u"--repeat"_s, QString::number(clicks), u"--delay"_s, u"80"_s, QString::number(button)});
}

void Key(const QString& key) { Xdotool({u"key"_s, u"--clearmodifiers"_s, key}); }

std::optional<QRect> RectOf(const QString& window) {
  const std::optional<QString> info = Tool(u"xwininfo"_s, {u"-id"_s, window});
  if (!info || !info->contains(u"IsViewable"_s)) return std::nullopt;
  return QRect(e2e::Field(*info, u"Absolute upper-left X"_s),
               e2e::Field(*info, u"Absolute upper-left Y"_s), e2e::Field(*info, u"Width"_s),
               e2e::Field(*info, u"Height"_s));
}

QPoint At(const QRect& rect, double x, double y) {
  return rect.topLeft() + QPoint(int(x * rect.width()), int(y * rect.height()));
}

class X11Driver : public soak::Driver {
 public:
  X11Driver()
      : environment_(soak::WithoutBrowser(bus_.Environment())),
        program_(environment_, scratch_.filePath(u"stderr.txt"_s)) {}

  bool Start(std::string& why) {
    if (bus_.Address().isEmpty()) {
      why = "no session bus: " + bus_.Report().toStdString();
      return false;
    }
    if (!program_.Framed()) {
      why = "the window never came: " + program_.Report().toStdString();
      return false;
    }
    return true;
  }

  std::set<Kind> Kinds() const override {
    return {Kind::Click, Kind::DoubleClick, Kind::ClickTarget, Kind::Key,         Kind::Type,
            Kind::Paste, Kind::ChooseMcu,   Kind::Preview,     Kind::OpenPlanner, Kind::TitleBar};
  }

  bool Alive() override {
    QFile status(u"/proc/%1/status"_s.arg(program_.Pid()));
    return status.open(QIODevice::ReadOnly) && !status.readAll().contains("State:\tZ");
  }

  QString HowItEnded() override {
    QFile error(scratch_.filePath(u"stderr.txt"_s));
    error.open(QIODevice::ReadOnly);
    return program_.Report() + u"; its standard error:\n"_s + setup::LastLines(error.readAll());
  }

  long Pid() const override { return long(program_.Pid()); }

  std::optional<soak::Look> LookOnce() override {
    // Looked at ten times a second at most: each look is three X clients.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::optional<QString> name =
        Tool(u"xprop"_s, {u"-id"_s, program_.Window(), u"_NET_WM_NAME"_s});
    if (!name || !name->contains(u'"')) return std::nullopt;
    soak::Look look;
    look.title = name->section(u'"', 1, -2);
    look.errorBoxes = int(Windows(u"^usartcfg$"_s).size());
    return look;
  }

  void Give(const Action& a, soak::Plan& plan) override {
    const std::optional<e2e::Geometry> main = program_.Measure();
    if (!main) return;
    const McuFamily family = FamilyOf(*main);
    switch (a.kind) {
      case Kind::Click:
      case Kind::DoubleClick: {
        const std::optional<QRect> rect = SurfaceRect(a.surface, *main);
        if (!rect) return;
        const QPoint at = At(*rect, a.x, a.y);
        const QPoint inClient = at - main->client.topLeft();
        if (a.surface == soak::Surface::Main &&
            soak::OnSiteLink({inClient.x(), inClient.y()}, family))
          return;
        ClickAt(at, 1, a.kind == Kind::Click ? 1 : 2);
        return;
      }
      case Kind::ClickTarget:
        if (Reachable(a.target, family)) ClickAt(AimAt(a.target, *main));
        return;
      case Kind::Key:
        Key(QString::fromStdString(a.key));
        return;
      case Kind::Type:
        if (!Reachable(a.target, family)) return;
        ClickAt(AimAt(a.target, *main));
        Key(u"ctrl+a"_s);
        TypeText(QString::fromStdString(a.text));
        return;
      case Kind::Paste:
        if (!Reachable(a.target, family)) return;
        if (a.text.empty() || !e2e::SetClipboardText(QString::fromStdString(a.text))) return;
        ClickAt(AimAt(a.target, *main));
        Key(u"ctrl+a"_s);
        Key(u"ctrl+v"_s);
        return;
      case Kind::ChooseMcu: {
        const int before = int(Windows().size());
        ClickAt(main->client.topLeft() +
                QPoint(soak::ArrowOf(Target::Mcu, family).X, soak::ArrowOf(Target::Mcu, family).Y));
        if (!WaitFor([&] { return int(Windows().size()) > before; }, kMenuPatience)) return;
        QStringList keys{u"Home"_s};
        for (int i = 0; i < IndexOf(a.text); ++i) keys << u"Down"_s;
        keys << u"Return"_s;
        for (const QString& key : keys) Key(key);
        return;
      }
      case Kind::Preview:
        ClickAt(AimAt(Target::PreviewButton, *main));
        return;
      case Kind::OpenPlanner: {
        if (!Reachable(a.target, family)) return;
        const QPoint at = AimAt(a.target, *main);
        ClickAt(at);
        const int before = int(Windows().size());
        if (a.menuBy == soak::MenuBy::RightClick)
          ClickAt(at + QPoint(0, 1), 3);
        else
          Key(a.menuBy == soak::MenuBy::MenuKey ? u"Menu"_s : u"shift+F10"_s);
        if (!WaitFor([&] { return int(Windows().size()) > before; }, kMenuPatience)) return;
        Key(u"Up"_s);  // the menu's last item, "波特率表…"
        Key(u"Return"_s);
        return;
      }
      case Kind::TitleBar:
        TitleBar(a, *main);
        return;
      case Kind::MaximiseKey:
      case Kind::KeyboardTap:
        return;
    }
    (void)plan;
  }

  bool CloseAllButMain() override {
    for (int step = 0; step < 60; ++step) {
      RestoreAll();
      const QStringList boxes = Windows(u"^usartcfg$"_s);
      const QStringList planners = Windows(u"^波特率表 - UART"_s);
      const QStringList all = Windows();
      if (all.size() <= 1 && boxes.isEmpty()) return true;
      if (!boxes.isEmpty()) {
        Xdotool({u"windowactivate"_s, u"--sync"_s, boxes.first()});
        Key(u"Return"_s);
      } else if (all.size() > 1 + planners.size()) {
        Key(u"Escape"_s);  // a list or a menu
      } else {
        Xdotool({u"windowactivate"_s, u"--sync"_s, planners.first()});
        Key(u"Escape"_s);
      }
      WaitFor([&] { return Windows() != all; }, kMenuPatience);
    }
    return false;
  }

  void TypeInto(Target box, const QString& text) override {
    Click(box);
    Key(u"ctrl+a"_s);
    TypeText(text);
  }

  bool TypesAnyText() const override { return true; }

  void PickFirstItem(Target box) override {
    const std::optional<e2e::Geometry> main = program_.Measure();
    if (!main) return;
    const soak::Point arrow = soak::ArrowOf(box, FamilyOf(*main));
    const int before = int(Windows().size());
    ClickAt(main->client.topLeft() + QPoint(arrow.X, arrow.Y));
    if (!WaitFor([&] { return int(Windows().size()) > before; }, kMenuPatience)) return;
    Key(u"Home"_s);
    Key(u"Return"_s);
  }

  void Click(Target target) override {
    const McuFamily family = Family();
    program_.ClickAt(QPoint(soak::Aim(target, family).X, soak::Aim(target, family).Y));
  }

  McuFamily Family() override { return FamilyOf(program_.Settled()); }

  QString Pane(const std::optional<QString>&) override {
    const QString before = u"on the clipboard before the copy"_s;
    if (!e2e::SetClipboardText(before)) return QString();
    Click(Target::Pane);
    Key(u"ctrl+a"_s);
    Key(u"ctrl+c"_s);
    std::optional<QString> now;
    WaitFor([&] {
      now = e2e::ClipboardText();
      return now && *now != before;
    });
    return now.value_or(QString());
  }

  QProcessEnvironment Environment() const override { return environment_; }

 private:
  static McuFamily FamilyOf(const e2e::Geometry& g) {
    return g.Outer().width() >= (kOneUsartLayout.OuterWidth + kTwoUsartLayout.OuterWidth) / 2
               ? McuFamily::TwoUsart
               : McuFamily::OneUsart;
  }
  static bool Reachable(Target target, McuFamily family) {
    return family == McuFamily::TwoUsart || !soak::OnUart1(target);
  }
  static QPoint AimAt(Target target, const e2e::Geometry& main) {
    const soak::Point p = soak::Aim(target, FamilyOf(main));
    return main.client.topLeft() + QPoint(p.X, p.Y);
  }
  static int IndexOf(const std::string& mcu) {
    const auto& mcus = soak::Mcus();
    return int(std::find(mcus.begin(), mcus.end(), mcu) - mcus.begin());
  }
  static void TypeText(const QString& text) {
    if (text.isEmpty())
      Key(u"BackSpace"_s);
    else
      Xdotool({u"type"_s, u"--clearmodifiers"_s, u"--delay"_s, u"12"_s, u"--"_s, text});
  }

  // The program's windows on screen, main window first; those whose name
  // matches, where a pattern is given.
  QStringList Windows(const QString& pattern = {}) const {
    QStringList arguments{u"search"_s, u"--onlyvisible"_s};
    if (pattern.isEmpty())
      arguments << u"--pid"_s << QString::number(program_.Pid());
    else
      arguments << u"--name"_s << pattern;
    QStringList found =
        Tool(u"xdotool"_s, arguments).value_or(QString()).split(u'\n', Qt::SkipEmptyParts);
    if (found.removeAll(program_.Window()) && pattern.isEmpty()) found.prepend(program_.Window());
    return found;
  }

  std::optional<QRect> SurfaceRect(soak::Surface surface, const e2e::Geometry& main) const {
    if (surface == soak::Surface::Main) return main.client;
    QStringList windows;
    if (surface == soak::Surface::ErrorBox) {
      windows = Windows(u"^usartcfg$"_s);
    } else if (surface == soak::Surface::Planner) {
      windows = Windows(u"^波特率表 - UART"_s);
    } else if (surface == soak::Surface::Popup) {
      const QStringList named = Windows(u"^(usartcfg|波特率表 - UART.)$"_s);
      for (const QString& w : Windows().mid(1))
        if (!named.contains(w)) windows << w;
    }
    if (windows.isEmpty()) return std::nullopt;
    return RectOf(windows.last());
  }

  // openbox's title bar: its buttons at the right, iconify, maximise, close.
  void TitleBar(const Action& a, const e2e::Geometry& main) {
    e2e::Geometry g = main;
    QString window = program_.Window();
    if (a.surface == soak::Surface::Planner) {
      const QStringList planners = Windows(u"^波特率表 - UART"_s);
      if (planners.isEmpty()) return;
      window = planners.last();
      const std::optional<QRect> client = RectOf(window);
      if (!client) return;
      g = {*client, main.frame};
    }
    const QRect outer = g.Outer();
    const int y = outer.top() + g.frame.top() / 2;
    QPoint at;
    switch (a.part) {
      case soak::TitlePart::Bar:
        at = QPoint(outer.left() + 24 + int(a.x * (outer.width() - 100)), y);
        break;
      case soak::TitlePart::Minimise:
        at = QPoint(outer.right() - 46, y);
        break;
      case soak::TitlePart::Maximise:
        at = QPoint(outer.right() - 28, y);
        break;
    }
    ClickAt(at, 1, a.clicks);
    RestoreAll();
  }

  // A user brings back what went to the task bar or was rolled up.
  void RestoreAll() {
    QStringList windows{program_.Window()};
    windows << Tool(u"xdotool"_s, {u"search"_s, u"--name"_s, u"^(usartcfg|波特率表 - UART.)$"_s})
                   .value_or(QString())
                   .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& window : windows) {
      const QString state =
          Tool(u"xprop"_s, {u"-id"_s, window, u"_NET_WM_STATE"_s}).value_or(QString());
      if (state.contains(u"_NET_WM_STATE_SHADED"_s))
        Tool(u"wmctrl"_s, {u"-i"_s, u"-r"_s, window, u"-b"_s, u"remove,shaded"_s});
      if (state.contains(u"_NET_WM_STATE_HIDDEN"_s)) Tool(u"wmctrl"_s, {u"-i"_s, u"-a"_s, window});
    }
  }

  QTemporaryDir scratch_;
  e2e::SessionBus bus_;
  QProcessEnvironment environment_;
  e2e::Program program_;
};

TEST(Soak, X11) {
  X11Driver driver;
  std::string why;
  ASSERT_TRUE(driver.Start(why)) << why;
  soak::RunSoak(driver);
}

}  // namespace
