// The built program on a real X server with a window manager (openbox), driven
// as a user drives it (xdotool) and measured as other clients see it: the
// frame from _NET_FRAME_EXTENTS, the client area from xwininfo. xdotool's own
// window position is not used; it is wrong under a reparenting window manager.

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <csignal>
#include <functional>
#include <optional>
#include <ostream>

#include "tests/window/examples.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

// Positions in the window's client area, in the one-USART layout.
const QPoint kMcuText(224 + 16 + 20, 8 + 40 + 10);
const QPoint kCrystalArrow(224 + 112 + 89 - 8, 8 + 40 + 10);
const QPoint kCrystalText(224 + 112 + 20, 8 + 40 + 10);
const QPoint kPane(224 + 40, 96 + 40);
const QPoint kPreviewButton(248 + 36, 384 + 12);

// Runs an X tool to its end; gives its output, or nothing when it failed.
std::optional<QString> Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return std::nullopt;
  return QString::fromUtf8(process.readAllStandardOutput());
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (condition()) return true;
    QThread::msleep(50);
  }
  return condition();
}

int Field(const QString& text, const QString& name) {
  const QRegularExpression pattern(QRegularExpression::escape(name) + R"(:\s*(-?\d+))");
  return pattern.match(text).captured(1).toInt();
}

// The window as the window manager shows it.
struct Geometry {
  QRect client;  // in root coordinates
  QMargins frame;
  QRect Outer() const { return client.marginsAdded(frame); }
  bool operator==(const Geometry&) const = default;
};

void PrintTo(const Geometry& g, std::ostream* out) {
  const QRect o = g.Outer();
  *out << "outer " << o.width() << "x" << o.height() << " at " << o.x() << "," << o.y()
       << ", frame " << g.frame.left() << "/" << g.frame.top() << "/" << g.frame.right() << "/"
       << g.frame.bottom();
}

QRect Desktop() {
  const QString root = Tool("xwininfo", {"-root"}).value_or("");
  return QRect(0, 0, Field(root, "Width"), Field(root, "Height"));
}

// The built program, started on the test's display.
class Program {
 public:
  explicit Program(
      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    process_.setProcessEnvironment(environment);
    process_.start(USARTCFG_PROGRAM, {});
  }
  ~Program() {
    process_.kill();
    process_.waitForFinished();
  }

  // Waits for the framed window; false when it never came.
  bool Framed() {
    if (!process_.waitForStarted()) return false;
    return WaitFor([this] {
      const std::optional<QString> found = Tool(
          "xdotool", {"search", "--onlyvisible", "--pid", QString::number(process_.processId())});
      if (!found || found->trimmed().isEmpty()) return false;
      window_ = found->split('\n', Qt::SkipEmptyParts).first();
      return Measure().has_value();
    });
  }

  std::optional<Geometry> Measure() const {
    const std::optional<QString> info = Tool("xwininfo", {"-id", window_});
    const std::optional<QString> extents = Tool("xprop", {"-id", window_, "_NET_FRAME_EXTENTS"});
    if (!info || !extents) return std::nullopt;
    // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 1": left, right, top, bottom;
    // "not found" without a window manager, which means no frame.
    QStringList sides = extents->section('=', 1).split(',', Qt::SkipEmptyParts);
    if (extents->contains("not found")) sides = {"0", "0", "0", "0"};
    if (sides.size() != 4) return std::nullopt;
    return Geometry{
        QRect(Field(*info, "Absolute upper-left X"), Field(*info, "Absolute upper-left Y"),
              Field(*info, "Width"), Field(*info, "Height")),
        QMargins(sides[0].toInt(), sides[2].toInt(), sides[1].toInt(), sides[3].toInt())};
  }

  // The geometry once it has stopped changing.
  Geometry Settled() const {
    std::optional<Geometry> last = Measure();
    WaitFor([&] {
      QThread::msleep(250);
      const std::optional<Geometry> now = Measure();
      const bool same = now && now == last;
      last = now;
      return same;
    });
    return last.value_or(Geometry{});
  }

  // The settled geometry after a change that should give this outer width;
  // a busy program may take a while to get there.
  Geometry SettledAtWidth(int width) const {
    WaitFor([&] {
      const std::optional<Geometry> now = Measure();
      return now && now->Outer().width() == width;
    });
    return Settled();
  }

  void ClickAt(QPoint inClient) const {
    const QPoint at = Settled().client.topLeft() + inClient;
    Tool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    QThread::msleep(200);
  }

  static void Keys(const QStringList& keys) {
    for (const QString& key : keys) {
      Tool("xdotool", {"key", "--clearmodifiers", key});
      QThread::msleep(150);
    }
  }

  // The error box is captioned with the program's name; the main window never is.
  static bool ErrorBoxShown() {
    return Tool("xdotool", {"search", "--onlyvisible", "--name", "^usartcfg$"}).has_value();
  }

  // What a user gets by selecting the whole pane and copying it.
  QString PaneText() const {
    ClickAt(kPane);
    Keys({"ctrl+a", "ctrl+c"});
    return Tool("xclip", {"-o", "-selection", "clipboard"}).value_or("");
  }

 private:
  QProcess process_;
  QString window_;
};

QPoint CentredCorner(const QRect& desktop, const QSize& outer) {
  return {(desktop.width() - outer.width()) / 2, (desktop.height() - outer.height()) / 2};
}

TEST(EndToEnd, OuterWidthFromTheFirstShowAndAcrossMcuChanges) {
  Program program;
  ASSERT_TRUE(program.Framed());
  const Geometry first = program.Settled();
  EXPECT_EQ(first.Outer().width(), 457) << testing::PrintToString(first);
  EXPECT_EQ(first.client.height(), 421);
  const QPoint centred = CentredCorner(Desktop(), first.Outer().size());
  EXPECT_NEAR(first.Outer().x(), centred.x(), 1) << testing::PrintToString(first);
  EXPECT_NEAR(first.Outer().y(), centred.y(), 1) << testing::PrintToString(first);

  // From ATMega16, with the arrow keys in the MCU box: each key picks the
  // next item, in the family and across it.
  program.ClickAt(kMcuText);
  const struct {
    const char* key;
    const char* mcu;
    int width;
  } steps[] = {
      {"Down", "ATMega32", 457}, {"Down", "ATMega64", 673}, {"Down", "ATMega128", 673},
      {"Up", "ATMega64", 673},   {"Up", "ATMega32", 457},   {"Up", "ATMega16", 457},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.mcu);
    Program::Keys({step.key});
    const Geometry now = program.SettledAtWidth(step.width);
    EXPECT_EQ(now.Outer().width(), step.width) << testing::PrintToString(now);
    EXPECT_EQ(now.Outer().topLeft(), first.Outer().topLeft());  // grows on the right
    EXPECT_EQ(now.client.height(), 421);
  }
  EXPECT_FALSE(Program::ErrorBoxShown());
}

// The window manager comes after the window: first no frame at all, then
// openbox's. The outer width is exact under both, and the layouts keep it.
TEST(EndToEnd, OuterWidthStaysExactWhenTheFrameComesLater) {
  ASSERT_TRUE(Tool("openbox", {"--exit"}));
  QThread::msleep(1000);
  Program program;
  ASSERT_TRUE(program.Framed());
  const Geometry bare = program.Settled();
  EXPECT_EQ(bare.frame, QMargins());
  EXPECT_EQ(bare.Outer().width(), 457) << testing::PrintToString(bare);
  const QPoint centred = CentredCorner(Desktop(), bare.Outer().size());
  EXPECT_NEAR(bare.Outer().x(), centred.x(), 1) << testing::PrintToString(bare);
  EXPECT_NEAR(bare.Outer().y(), centred.y(), 1) << testing::PrintToString(bare);

  // Lives as long as the test program, for the tests that follow.
  auto* openbox = new QProcess;
  openbox->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
  openbox->start("openbox", {});
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<Geometry> now = program.Measure();
    return now && now->frame != QMargins();
  }));
  const Geometry framed = program.SettledAtWidth(457);
  EXPECT_EQ(framed.Outer().width(), 457) << testing::PrintToString(framed);

  program.ClickAt(kMcuText);
  // ATMega16 to ATMega64 and back.
  for (const auto& [key, width] : {std::pair{"Down", 457}, std::pair{"Down", 673},
                                   std::pair{"Up", 457}, std::pair{"Up", 457}}) {
    Program::Keys({key});
    const Geometry now = program.SettledAtWidth(width);
    EXPECT_EQ(now.Outer().width(), width) << testing::PrintToString(now);
  }
}

TEST(EndToEnd, ReturnOnTheFocusedPreviewButtonWritesThePreview) {
  Program program;
  ASSERT_TRUE(program.Framed());
  program.ClickAt(kPane);
  Program::Keys({"Tab", "Return"});  // the button follows the pane in tab order
  EXPECT_EQ(program.PaneText(), kExample1.join('\n'));
}

TEST(EndToEnd, InAGermanLocaleACrystalFromTheListPreviewsWithoutError) {
  QProcessEnvironment german = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANGUAGE"}) german.remove(name);
  german.insert("LANG", "de_DE.UTF-8");
  Program program(german);
  ASSERT_TRUE(program.Framed());

  program.ClickAt(kCrystalArrow);     // opens the list on "7,3728"
  Program::Keys({"Down", "Return"});  // picks "8,0000"
  program.ClickAt(kPreviewButton);
  QThread::msleep(500);
  EXPECT_FALSE(Program::ErrorBoxShown());
  // 8 MHz / 16 / 9600 - 1 = 51.08: UBRR 51.
  EXPECT_TRUE(program.PaneText().contains("    UBRRL  =  0x33;     //波特率：9600 Bps\n"));

  // The check above can see an error box: a text that is no number brings one.
  program.ClickAt(kCrystalText);
  Program::Keys({"ctrl+a", "x"});
  EXPECT_TRUE(WaitFor(&Program::ErrorBoxShown));
  Program::Keys({"Return"});
}

}  // namespace
