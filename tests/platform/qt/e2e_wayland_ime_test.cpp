// The built program on weston with weston's on-screen keyboard, an input
// method client.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

#include "tests/platform/qt/e2e_harness.h"
#include "tests/platform/qt/wayland_harness.h"

namespace {

using namespace Qt::StringLiterals;
using e2e::WaitFor;
using namespace wayland;

// UART0's panel sits at 8,8; in it the baud box's edit at 16,72 (81x21) and
// the 倍速U2X check box at 16,152.
constexpr QPoint kBaudText(8 + 16 + 12, 8 + 72 + 10);
constexpr QPoint kDoubleSpeedBox(8 + 16 + 8, 8 + 152 + 12);
// The error box is captioned with the program's name.
constexpr auto kBoxTitle = "usartcfg";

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

TEST(WaylandInputMethod, OnScreenKeyboardTextThatFailsOpensOneErrorBoxAndTheProgramGoesOn) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString logPath = scratch.filePath(u"protocol.log"_s);
  WaylandProgram program(std::nullopt, logPath);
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
  return wayland::RunTests(argc, argv, QStringLiteral(WESTON_KEYBOARD));
}
