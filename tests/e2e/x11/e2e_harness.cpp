#include "tests/e2e/x11/e2e_harness.h"

#include <sys/prctl.h>

#include <QElapsedTimer>
#include <csignal>

#include "tests/e2e/session/clipboard.h"
#include "tests/e2e/session/x_session.h"
#include "tests/e2e/x11/test_setup.h"

using namespace Qt::StringLiterals;

namespace e2e {

session::Command Command(const QString& program, const QStringList& arguments) {
  session::Command command{program.toStdString()};
  for (const QString& argument : arguments) command.push_back(argument.toStdString());
  return command;
}

std::optional<QString> Tool(const QString& program, const QStringList& arguments) {
  const std::optional<std::string> output = session::Tool(Command(program, arguments));
  if (!output) return std::nullopt;
  return QString::fromStdString(*output);
}

void StartChild(QProcess& process, const QString& program, const QStringList& arguments) {
  process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
  process.start(program, arguments);
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  return session::WaitFor(condition, milliseconds);
}

QPoint SingleClickPoint(QPoint wanted) {
  // Qt's own defaults, a 5 px distance and 400 ms: neither X11 under
  // openbox nor weston sets others.
  return At(session::SingleClickPoint({wanted.x(), wanted.y()}, {400, 10, 10}));
}

int Field(const QString& text, const QString& name) {
  return session::Field(text.toStdString(), name.toStdString());
}

QRect Desktop() { return At(session::Desktop()); }

QPoint CentredCorner(const QRect& desktop, const QSize& outer) {
  return {(desktop.width() - outer.width()) / 2, (desktop.height() - outer.height()) / 2};
}

std::optional<QString> ClipboardText() {
  const std::optional<std::string> text = session::ClipboardText();
  if (!text) return std::nullopt;
  return QString::fromStdString(*text);
}

bool SetClipboardText(const QString& text) { return session::SetClipboardText(text.toStdString()); }

void PrintTo(const Geometry& g, std::ostream* out) {
  const QRect o = g.Outer();
  *out << "outer " << o.width() << "x" << o.height() << " at " << o.x() << "," << o.y()
       << ", frame " << g.frame.left() << "/" << g.frame.top() << "/" << g.frame.right() << "/"
       << g.frame.bottom();
}

bool WindowManager::Running() { return session::WindowManagerRunning(); }

bool WindowManager::Stop() { return session::StopWindowManager(); }

bool WindowManager::Start() {
  process_ = std::make_unique<session::Child>(session::Command{"openbox"});
  return WaitFor(&WindowManager::Running);
}

Program::Program(const QProcessEnvironment& environment, const QString& errorFile) {
  process_.setProcessEnvironment(environment);
  if (!errorFile.isEmpty()) process_.setStandardErrorFile(errorFile);
  StartChild(process_, QStringLiteral(USARTCFG_PROGRAM), {});
}

Program::~Program() {
  process_.kill();
  process_.waitForFinished();
}

QString Program::Report() { return setup::Report(process_); }

std::optional<QStringList> Program::VisibleWindows() const {
  const std::optional<QString> found =
      Tool(u"xdotool"_s,
           {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(process_.processId())});
  if (!found) return std::nullopt;
  return found->split(u'\n', Qt::SkipEmptyParts);
}

bool Program::Framed() {
  if (!process_.waitForStarted()) return false;
  return WaitFor([this] {
    const std::optional<QStringList> windows = VisibleWindows();
    if (!windows || windows->isEmpty()) return false;
    window_ = windows->first();
    return Measure().has_value();
  });
}

std::optional<Geometry> Program::Measure() const {
  const std::optional<QString> info = Tool(u"xwininfo"_s, {u"-id"_s, window_});
  const std::optional<QString> extents =
      Tool(u"xprop"_s, {u"-id"_s, window_, u"_NET_FRAME_EXTENTS"_s});
  if (!info || !extents) return std::nullopt;
  // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 1": left, right, top, bottom;
  // "not found" without a window manager, which means no frame.
  QStringList sides = extents->section(u'=', 1).split(u',', Qt::SkipEmptyParts);
  if (extents->contains(u"not found"_s)) sides = {u"0"_s, u"0"_s, u"0"_s, u"0"_s};
  if (sides.size() != 4) return std::nullopt;
  return Geometry{
      QRect(Field(*info, u"Absolute upper-left X"_s), Field(*info, u"Absolute upper-left Y"_s),
            Field(*info, u"Width"_s), Field(*info, u"Height"_s)),
      QMargins(sides[0].toInt(), sides[2].toInt(), sides[1].toInt(), sides[3].toInt())};
}

Geometry Program::Settled() const {
  // Stopped changing: the same in every measurement for a quarter second.
  std::optional<Geometry> last = Measure();
  QElapsedTimer unchanged;
  unchanged.start();
  WaitFor([&] {
    const std::optional<Geometry> now = Measure();
    if (!now || now != last) {
      last = now;
      unchanged.restart();
      return false;
    }
    return unchanged.elapsed() >= 250;
  });
  return last.value_or(Geometry{});
}

Geometry Program::SettledAtWidth(int width) const {
  WaitFor([&] {
    const std::optional<Geometry> now = Measure();
    return now && now->Outer().width() == width;
  });
  return Settled();
}

void Program::ClickAt(QPoint inClient) const {
  const QPoint at = SingleClickPoint(Settled().client.topLeft() + inClient);
  Tool(u"xdotool"_s,
       {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s});
  WaitFor([this] {
    const std::optional<QString> focus = Tool(u"xdotool"_s, {u"getwindowfocus"_s});
    return focus && focus->trimmed() == window_;
  });
}

void Program::Keys(const QStringList& keys) {
  for (const QString& key : keys) Tool(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, key});
}

bool Program::PopupShown() const {
  const std::optional<QStringList> windows = VisibleWindows();
  return windows && windows->size() > 1;
}

bool Program::ErrorBoxShown() {
  return Tool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^usartcfg$"_s})
      .has_value();
}

QString Program::PaneText() const {
  // A marker no pane holds, so that the copy is seen to replace it.
  const QString before = u"on the clipboard before the copy"_s;
  if (!SetClipboardText(before)) return QString();
  ClickAt(e2e::Pane());
  Keys({u"ctrl+a"_s, u"ctrl+c"_s});
  std::optional<QString> now;
  WaitFor([&] {
    now = ClipboardText();
    return now && *now != before;
  });
  return now.value_or(QString());
}

SessionBus::SessionBus() {
  StartChild(daemon_, u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
  if (daemon_.waitForStarted() && daemon_.waitForReadyRead(kPatience))
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

SessionBus::~SessionBus() {
  daemon_.terminate();
  daemon_.waitForFinished();
}

QString SessionBus::Report() { return setup::Report(daemon_); }

namespace {
QString lastListing;
}

QString LastListing() { return lastListing; }

QProcessEnvironment SessionBus::Environment(QProcessEnvironment environment) const {
  environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address_);
  environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
  return environment;
}

std::vector<AccessibleNode> AccessibleTree(const QProcessEnvironment& environment,
                                           const QString& windowPattern) {
  QProcess lister;
  lister.setProcessEnvironment(environment);
  QStringList arguments{QStringLiteral(ATSPI_TREE_SCRIPT), u"usartcfg"_s};
  if (!windowPattern.isEmpty()) arguments << windowPattern;
  // The system's Python: Debian's pyatspi is installed for it.
  lister.start(u"/usr/bin/python3"_s, arguments);
  std::vector<AccessibleNode> nodes;
  const bool listed = lister.waitForFinished(kPatience + 10000) &&
                      lister.exitStatus() == QProcess::NormalExit && lister.exitCode() == 0;
  if (!listed) {
    lastListing = setup::Report(lister);
    return nodes;
  }
  const QString output = QString::fromUtf8(lister.readAllStandardOutput());
  lastListing =
      setup::Report(lister) + u"; "_s + QString::number(output.count(u'\n')) + u" objects listed"_s;
  for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(u'\t');
    if (fields.size() != 6) continue;
    nodes.push_back({fields[0].toInt(), fields[1], fields[2], fields[3], fields[4],
                     fields[5].split(u',', Qt::SkipEmptyParts)});
  }
  return nodes;
}

const AccessibleNode* Find(const std::vector<AccessibleNode>& nodes, const QString& role,
                           const QString& name) {
  for (const AccessibleNode& node : nodes)
    if (node.role == role && node.name == name) return &node;
  return nullptr;
}

}  // namespace e2e
