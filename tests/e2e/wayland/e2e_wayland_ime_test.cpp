// The built program on weston with weston's on-screen keyboard, an input
// method client.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

#include "tests/e2e/wayland/wayland_harness.h"
#include "tests/e2e/x11/e2e_harness.h"

namespace {

using namespace Qt::StringLiterals;
using e2e::WaitFor;
using namespace wayland;

// Whether the preview pane shows text: an empty one is white but for a caret.
bool PaneHasText(QPoint client) {
  const QImage pane =
      Screen().copy(e2e::At(design::Of().Pane).translated(client).adjusted(2, 2, -18, -18));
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

using WaylandInputMethod = ProgramTest;

TEST_F(WaylandInputMethod, OnScreenKeyboardTextThatFailsOpensOneErrorBoxAndTheProgramGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const QPoint kBaudText = e2e::BaudText(), kDoubleSpeedBox = e2e::DoubleSpeedTick();

  // The first click gives the box the focus, and the input method its text;
  // the second, away from the first so that it is no double click, asks
  // for the keyboard.
  ClickAt(client_ + kBaudText);
  ASSERT_TRUE(log_->Shows([](const ProtocolLog& l) { return !l.SurroundingText().isEmpty(); }))
      << "the baud box never took the focus";
  ClickAt(client_ + kBaudText + QPoint(20, 0));
  std::optional<QRect> keyboard;
  ASSERT_TRUE(WaitFor([&] { return (keyboard = OnScreenKeyboard()).has_value(); }))
      << "the on-screen keyboard never came";

  // Each tap adds to the text the input method holds for the box.
  for (const auto& [column, row, held] : {std::tuple(7, 0, u"i"_s), std::tuple(4, 1, u"if"_s)}) {
    ClickAt(Key(*keyboard, column, row));
    ASSERT_TRUE(log_->Shows([&](const ProtocolLog& l) { return l.Preedit() == held; }))
        << "the input method holds " << log_->Preedit().toStdString();
  }

  // Taking the focus from the baud box commits the text into it. The check
  // box, like the baud box, lies above the keyboard wherever the window is.
  ClickAt(client_ + kDoubleSpeedBox);
  ASSERT_TRUE(log_->Shows([](const ProtocolLog& l) { return l.BoxesMade() > 0; }))
      << "no error box";

  // A box inside a box makes a window and some megabytes each time round.
  const qint64 before = ResidentKiB(program_->Pid());
  qint64 grown = 0;
  // Watched for three seconds: nothing is expected to happen in them.
  WaitFor(
      [&] {
        log_->Update();
        grown = std::max(grown, ResidentKiB(program_->Pid()) - before);
        return log_->BoxesMade() != 1 || !program_->Running();
      },
      3000);
  EXPECT_EQ(log_->BoxesMade(), 1);
  EXPECT_LT(grown, 20 * 1024) << "KiB";
  ASSERT_TRUE(program_->Running());

  // Return closes the box, which has the keyboard focus.
  ASSERT_TRUE(Xdotool({u"key"_s, u"Return"_s}));
  // A box that waited for this one opens as this one closes.
  log_->Shows([](const ProtocolLog& l) { return l.BoxesOpen() == 0 || l.BoxesMade() > 1; });
  EXPECT_EQ(log_->BoxesMade(), 1);
  ASSERT_EQ(log_->BoxesOpen(), 0) << "the box stayed open";
  // The keyboard left with the focus; it would cover the button on a window
  // placed low.
  ASSERT_TRUE(WaitFor([] { return !OnScreenKeyboard(); })) << "the keyboard stayed";

  // A box shown after this one would be modal and keep the click from the
  // button.
  ClickAt(client_ + e2e::PreviewButton());
  EXPECT_TRUE(WaitFor([&] { return PaneHasText(client_); })) << "the preview never came";
  log_->Update();
  EXPECT_EQ(log_->BoxesMade(), 1);
  EXPECT_TRUE(TitleShowsDifferentTexts(window_, 2)) << "the title bar kept one text";
  EXPECT_TRUE(program_->Running());
}

// The focus leaves the window while the keyboard holds a letter for the
// crystal box: Qt commits it, and the failure's box must not run inside that
// commit, where Qt goes on with a focus widget that has gone.
TEST_F(WaylandInputMethod, TextCommittedAsTheWindowIsMinimisedGetsItsBoxAndTheProgramLives) {
  ASSERT_NO_FATAL_FAILURE(Start());

  ClickAt(client_ + e2e::CrystalText());
  ASSERT_TRUE(log_->Shows([](const ProtocolLog& l) { return !l.SurroundingText().isEmpty(); }))
      << "the crystal box never took the focus";
  ClickAt(client_ + e2e::CrystalText() + QPoint(20, 0));
  std::optional<QRect> keyboard;
  ASSERT_TRUE(WaitFor([&] { return (keyboard = OnScreenKeyboard()).has_value(); }))
      << "the on-screen keyboard never came";
  ClickAt(Key(*keyboard, 3, 2));  // "x", after the two-column shift key
  ASSERT_TRUE(log_->Shows([](const ProtocolLog& l) { return l.Preedit() == u"x"_s; }))
      << "the input method holds " << log_->Preedit().toStdString();

  // Qt's title bar: minimise left of maximise.
  ClickAt(window_.topRight() + kMaximiseFromTopRight - QPoint(kTitleButtonStep, 0));
  ASSERT_TRUE(log_->Shows([](const ProtocolLog& l) { return l.BoxesMade() > 0; }))
      << "no error box";
  ASSERT_TRUE(Xdotool({u"key"_s, u"Return"_s}));
  EXPECT_TRUE(log_->Shows([](const ProtocolLog& l) { return l.BoxesOpen() == 0; }))
      << "the box stayed open";
  // Whatever Qt does once the box has gone, with the event loop running.
  EXPECT_FALSE(WaitFor([&] { return !program_->Running(); }, 3000)) << "the program died";
  EXPECT_EQ(log_->BoxesMade(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  return wayland::RunTests(argc, argv, QStringLiteral(WESTON_KEYBOARD));
}
