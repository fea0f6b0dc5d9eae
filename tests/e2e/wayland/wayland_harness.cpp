#include "tests/e2e/wayland/wayland_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <exception>
#include <memory>

#include "tests/e2e/session/x_session.h"
#include "tests/e2e/x11/e2e_harness.h"
#include "tests/e2e/x11/scratch_home.h"
#include "tests/e2e/x11/test_setup.h"

namespace wayland {

using namespace Qt::StringLiterals;
using e2e::StartChild;
using e2e::WaitFor;

namespace {

constexpr QRgb kBackground = 0x204060;  // weston's desktop, set in its configuration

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

// On the X screen, off weston's window at the screen's top left.
constexpr QPoint kOutsideOutput(kOutput.width() + 16, kOutput.height() + 16);

// Whether weston's shell has drawn the desktop: its colour on a grid over the
// output, but where weston's pointer may be, anywhere on it.
bool DesktopDrawn() {
  const QImage screen = Screen();
  int background = 0, points = 0;
  for (int y = 8; y < kOutput.height(); y += 64)
    for (int x = 8; x < kOutput.width(); x += 64, ++points)
      background += (screen.pixel(x, y) & 0xFFFFFF) == kBackground;
  return background >= points - 2;
}

// Whether weston has drawn its pointer at `at`, on the bare desktop.
bool PointerDrawnAt(QPoint at) {
  const QImage around = Screen().copy(QRect(at, QSize(8, 8)));
  for (int y = 0; y < around.height(); ++y)
    for (int x = 0; x < around.width(); ++x)
      if ((around.pixel(x, y) & 0xFFFFFF) != kBackground) return true;
  return false;
}

// weston's pointer follows the X pointer only once that has come into
// weston's window from outside; until then weston keeps it at its output's
// origin, and every click lands there. Brought in, and seen to follow to a
// second spot of the empty desktop.
bool PointerFollows() {
  if (!Xdotool({u"mousemove"_s, QString::number(kOutsideOutput.x()),
                QString::number(kOutsideOutput.y())}))
    return false;
  for (const QPoint spot : {QPoint(kOutput.width() - 64, kOutput.height() - 64),
                            QPoint(kOutput.width() - 160, kOutput.height() - 64)}) {
    if (!Xdotool({u"mousemove"_s, QString::number(spot.x()), QString::number(spot.y())}) ||
        !WaitFor([&] { return PointerDrawnAt(spot); }))
      return false;
  }
  return true;
}

// weston on its own X server, with a socket name of its own.
class Weston : public testing::Environment {
 public:
  explicit Weston(const QString& inputMethod) : inputMethod_(inputMethod) {}

  void SetUp() override {
    try {
      x_ = std::make_unique<session::XSession>("1280x1024x24", false);
    } catch (const std::exception& e) {
      Fail(QString::fromStdString(e.what()));
    }

    if (!runtime_.isValid()) Fail(u"no temporary folder: "_s + runtime_.errorString());
    QFile config(runtime_.filePath(u"weston.ini"_s));
    if (!config.open(QIODevice::WriteOnly))
      Fail(config.fileName() + u": "_s + config.errorString());
    config.write(
        "[core]\nidle-time=0\n"
        "[shell]\npanel-position=none\nbackground-color=0xff204060\nlocking=false\n"
        "animation=none\nstartup-animation=none\nclose-animation=none\n"
        "focus-animation=none\n"
        "[input-method]\npath=" +
        inputMethod_.toUtf8() + "\n");
    config.close();
    socket_ = u"usartcfg-test-%1"_s.arg(getpid());
    // The X pointer off weston's window: weston draws its own pointer where
    // it likes until the X pointer comes in from outside (PointerFollows).
    if (!Xdotool({u"mousemove"_s, QString::number(kOutsideOutput.x()),
                  QString::number(kOutsideOutput.y())}))
      Fail(u"xdotool could not move the pointer"_s);
    session::Child::Options options;
    options.environment = {{"XDG_RUNTIME_DIR", runtime_.path().toStdString()}};
    weston_ = std::make_unique<session::Child>(
        e2e::Command(u"weston"_s,
                     {u"--backend=x11-backend.so"_s, u"--use-pixman"_s, u"--socket="_s + socket_,
                      u"--width=%1"_s.arg(kOutput.width()), u"--height=%1"_s.arg(kOutput.height()),
                      u"--config="_s + config.fileName()}),
        options);
    if (!WaitFor(
            [this] { return QFile::exists(runtime_.filePath(socket_)) || !weston_->Running(); }) ||
        !QFile::exists(runtime_.filePath(socket_)))
      Fail(u"weston made no socket: "_s + Report());

    qputenv("QT_QPA_PLATFORM", "xcb");
    static int argc = 1;
    static char name[] = "window_wayland_e2e_tests";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QGuiApplication>(argc, argv);
    // The desktop is drawn once weston's shell has started.
    if (!WaitFor(DesktopDrawn)) Fail(u"weston never drew its desktop: "_s + Report());
    if (!PointerFollows()) Fail(u"weston's pointer does not follow the X pointer: "_s + Report());
  }

  void TearDown() override {
    application_.reset();
    if (weston_) weston_->Stop();
    weston_.reset();
    x_.reset();
  }

  QProcessEnvironment ClientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
    environment.insert(u"WAYLAND_DISPLAY"_s, socket_);
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime_.path());
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    return environment;
  }

 private:
  // Ends the test program with a failure, its servers gone first.
  [[noreturn]] void Fail(const QString& what) {
    TearDown();
    runtime_.remove();
    setup::Fail(what);
  }

  QString Report() const { return QString::fromStdString(weston_->Report()); }

  const QString inputMethod_;
  std::unique_ptr<session::XSession> x_;
  std::unique_ptr<session::Child> weston_;
  QTemporaryDir runtime_;
  QString socket_;
  std::unique_ptr<QGuiApplication> application_;
};

Weston* weston = nullptr;

}  // namespace

bool Xdotool(const QStringList& arguments) {
  return e2e::Tool(u"xdotool"_s, arguments).has_value();
}

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

void ClickAt(QPoint wanted, int clicks) {
  const QPoint at = clicks == 1 ? e2e::SingleClickPoint(wanted) : wanted;
  Xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s,
           u"--repeat"_s, QString::number(clicks), u"1"_s});
}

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

QProcessEnvironment ClientEnvironment() { return weston->ClientEnvironment(); }

QString WestonXWindow() {
  QProcess search;
  // By its class: xdotool's search by name misses it.
  search.start(u"xdotool"_s, {u"search"_s, u"--class"_s, u"^Weston Compositor$"_s});
  search.waitForFinished();
  return QString::fromUtf8(search.readAllStandardOutput()).section(u'\n', 0, 0);
}

int RunTests(int argc, char** argv, const QString& inputMethod) {
  testing::InitGoogleTest(&argc, argv);
  setup::ScratchHome();
  // Only a run starts the servers; listing the tests needs none.
  weston = new Weston(inputMethod);
  testing::AddGlobalTestEnvironment(weston);
  return RUN_ALL_TESTS();
}

void ProtocolLog::Update() {
  if (!file_.isOpen() && !file_.open(QIODevice::ReadOnly)) return;
  pending_ += file_.readAll();
  const qsizetype end = pending_.lastIndexOf('\n') + 1;
  for (const QByteArray& line : pending_.first(end).split('\n')) Read(QString::fromUtf8(line));
  pending_.remove(0, end);
}

bool ProtocolLog::Shows(const std::function<bool(const ProtocolLog&)>& condition) {
  return e2e::WaitFor([&] {
    Update();
    return condition(*this);
  });
}

void ProtocolLog::Read(const QString& line) {
  static const QRegularExpression made(uR"re(get_toplevel\(new id xdg_toplevel@(\d+)\))re"_s);
  static const QRegularExpression titled(uR"re(-> xdg_toplevel@(\d+)\.set_title\("(.*)"\))re"_s);
  static const QRegularExpression destroyed(uR"re(-> xdg_toplevel@(\d+)\.destroy\(\))re"_s);
  static const QRegularExpression preedit(
      uR"re(zwp_text_input_v1@\d+\.preedit_string\(\d+, "(.*)", ")re"_s);
  static const QRegularExpression surrounding(
      uR"re(-> zwp_text_input_v1@\d+\.set_surrounding_text\("(.*)", -?\d+, -?\d+\))re"_s);
  static const QRegularExpression unmaximised(uR"re(-> xdg_toplevel@\d+\.unset_maximized\(\))re"_s);
  static const QRegularExpression error(uR"re(wl_display@1\.error\((.*)\))re"_s);
  // The error box is captioned with the program's name.
  static const QString boxTitle = u"usartcfg"_s;
  QRegularExpressionMatch match;
  // Ids are reused once destroyed: a box is a new toplevel with its title.
  if ((match = made.match(line)).hasMatch()) {
    untitled_.insert(match.captured(1));
  } else if ((match = titled.match(line)).hasMatch()) {
    if (untitled_.contains(match.captured(1))) ++mapped_[match.captured(2)];
    titles_.insert(match.captured(1), match.captured(2));
    if (match.captured(2) == boxTitle && untitled_.remove(match.captured(1))) {
      ++boxesMade_;
      boxesOpen_.insert(match.captured(1));
    }
    untitled_.remove(match.captured(1));
  } else if ((match = destroyed.match(line)).hasMatch()) {
    titles_.remove(match.captured(1));
    untitled_.remove(match.captured(1));
    boxesOpen_.remove(match.captured(1));
  } else if ((match = preedit.match(line)).hasMatch()) {
    preedit_ = match.captured(1);
  } else if ((match = surrounding.match(line)).hasMatch()) {
    surrounding_ = match.captured(1);
  } else if (unmaximised.match(line).hasMatch()) {
    ++unmaximised_;
  } else if ((match = error.match(line)).hasMatch()) {
    error_ = match.captured(1);
  }
}

WaylandProgram::WaylandProgram(const std::optional<QProcessEnvironment>& environment,
                               const QString& protocolLog) {
  QProcessEnvironment settings = environment.value_or(ClientEnvironment());
  if (protocolLog.isEmpty()) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  } else {
    settings.insert(u"WAYLAND_DEBUG"_s, u"1"_s);
    process_.setStandardErrorFile(protocolLog);
  }
  process_.setProcessEnvironment(settings);
  StartChild(process_, QStringLiteral(USARTCFG_PROGRAM), {});
  process_.waitForStarted();
}

WaylandProgram::~WaylandProgram() {
  process_.kill();
  process_.waitForFinished();
}

QString WaylandProgram::Report() { return setup::Report(process_); }

bool WaylandProgram::Running() {
  return process_.state() == QProcess::Running && !process_.waitForFinished(0);
}

std::optional<QRect> WaylandProgram::Shown(int minWidth) const {
  // weston draws its pointer in its corner, off the window.
  Xdotool({u"mousemove"_s, QString::number(kOutput.width() - 1),
           QString::number(kOutput.height() - 1)});
  QRect last;
  const bool settled = WaitFor([&] {
    const QRect now = WindowOnDesktop();
    const bool same = now.isValid() && now == last;
    last = now;
    return same && now.height() > 400 && now.width() >= minWidth;
  });
  return settled ? std::optional(last) : std::nullopt;
}

std::optional<QRect> OnScreenKeyboard(const QImage& screen) {
  constexpr QRgb kKeyFace = 0xc7cfd7;
  QRect box;
  for (int y = 0; y < kOutput.height(); ++y)
    for (int x = 0; x < kOutput.width(); ++x)
      if ((screen.pixel(x, y) & 0xFFFFFF) == kKeyFace) box |= QRect(x, y, 1, 1);
  if (box.width() < 600 || box.height() < 150) return std::nullopt;
  return box;
}

QPoint Key(const QRect& keyboard, int column, int row) {
  return keyboard.topLeft() +
         QPoint(keyboard.width() * (2 * column + 1) / 24, keyboard.height() * (2 * row + 1) / 8);
}

void ProgramTest::Start(bool protocolLog, const std::optional<QProcessEnvironment>& environment) {
  ASSERT_TRUE(scratch_.isValid()) << scratch_.errorString().toStdString();
  log_.reset();
  program_.reset();
  const QString logPath =
      protocolLog ? scratch_.filePath(u"protocol-%1.log"_s.arg(++starts_)) : QString();
  program_ = std::make_unique<WaylandProgram>(environment, logPath);
  if (protocolLog) log_ = std::make_unique<ProtocolLog>(logPath);
  const std::optional<QRect> shown = program_->Shown();
  ASSERT_TRUE(shown) << "the window never settled on weston's desktop: "
                     << program_->Report().toStdString();
  window_ = *shown;
  client_ = window_.topLeft() + kClientInWindow;
}

}  // namespace wayland
