// The built program on weston, without an input method (it would take the
// keys typed into a box).

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <optional>
#include <vector>

#include "tests/e2e/wayland/wayland_harness.h"
#include "tests/e2e/x11/e2e_harness.h"
#include "window/layout.h"

namespace {

using namespace Qt::StringLiterals;
using e2e::WaitFor;
using namespace wayland;

constexpr int kCell = 16;

// Where the screen changed between two pictures, in cells most of whose
// pixels changed (a window that came up, not a caret's blink), but for the
// main window's title bar, whose title changes every second.
QRegion ChangedCells(const QImage& before, const QImage& after, const QRect& window) {
  const QRect titleBar(window.left(), window.top(), window.width(), kTitleBarHeight);
  QRegion cells;
  for (int top = 0; top + kCell <= kOutput.height(); top += kCell)
    for (int left = 0; left + kCell <= kOutput.width(); left += kCell) {
      const QRect cell(left, top, kCell, kCell);
      if (cell.intersects(titleBar)) continue;
      int changed = 0;
      for (int y = top; y < top + kCell; ++y)
        for (int x = left; x < left + kCell; ++x)
          changed += before.pixel(x, y) != after.pixel(x, y);
      if (2 * changed > kCell * kCell) cells += cell;
    }
  return cells;
}

// The first point that the area does not cover, with a margin.
std::optional<QPoint> Uncovered(const std::vector<QPoint>& points, const QRect& area) {
  for (const QPoint& point : points)
    if (!area.adjusted(-8, -8, 8, 8).contains(point)) return point;
  return std::nullopt;
}

// The screen once it has stopped changing.
QImage SettledScreen() {
  QImage last = Screen();
  WaitFor([&] {
    const QImage now = Screen();
    const bool same = now == last;
    last = now;
    return same;
  });
  return last;
}

using Wayland = ProgramTest;

TEST_F(Wayland, TitleBarShowsEachTitleAndTheMaximiseButtonLeavesTheWindowAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  EXPECT_EQ(window_.height(), 421 + kTitleBarHeight + 3);

  // The pane's blinking caret repaints the window, and with it the title
  // bar; a button holds the focus without one.
  ASSERT_TRUE(Xdotool({u"windowfocus"_s, u"--sync"_s, WestonXWindow()}));
  ASSERT_TRUE(Xdotool({u"key"_s, u"Tab"_s}));
  EXPECT_TRUE(TitleShowsDifferentTexts(window_, 3)) << "the title bar kept one text";

  // Where Qt's title bar draws the maximise button, then the window's body
  // (a hover there draws a frame), then a double click on the title.
  ClickAt(window_.topRight() + kMaximiseFromTopRight);
  Xdotool({u"mousemove"_s, QString::number(window_.center().x()),
           QString::number(window_.center().y())});
  ClickAt(window_.topLeft() + QPoint(window_.width() / 2, kTitleBarHeight / 2), 2);

  // Every new title commits a frame: two of them prove the program lives on.
  const std::optional<QRect> after = program_->Shown();
  EXPECT_TRUE(after && TitleShowsDifferentTexts(*after, 3));
  EXPECT_TRUE(program_->Running());
  EXPECT_EQ(after.value_or(QRect()).size(), window_.size());
}

// The keys that open the planner and apply a rate on X11 work on Wayland
// too, where the compositor places the planner. The boxes are read back
// through AT-SPI, which a Wayland client_ serves as an X11 one does.
TEST_F(Wayland, TheMenuKeyOpensThePlannerAndReturnAppliesTheNextRate) {
  e2e::SessionBus bus;
  ASSERT_FALSE(bus.Address().isEmpty()) << bus.Report().toStdString();
  const QProcessEnvironment environment = bus.Environment(ClientEnvironment());
  ASSERT_NO_FATAL_FAILURE(Start(false, environment));
  ASSERT_TRUE(Xdotool({u"windowfocus"_s, u"--sync"_s, WestonXWindow()}));

  // At 16 MHz the rate after 9600, 14400, is better at double speed.
  ClickAt(client_ + e2e::CrystalText());
  ASSERT_TRUE(Xdotool({u"key"_s, u"ctrl+a"_s, u"1"_s, u"6"_s}));
  ClickAt(client_ + e2e::BaudText());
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
  ASSERT_FALSE(planner.empty()) << "no planner window in the accessible tree; the listing: "
                                << e2e::LastListing().toStdString();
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
  EXPECT_TRUE(program_->Running());
}

// weston maximises a window on its own key whatever sizes the window takes,
// and ends the connection of a client_ whose next frame has another size.
// The main window and the error box answer with a frame of weston's size
// and ask to go back; a click straight after draws that frame at once.
TEST_F(Wayland, ACompositorsMaximiseOfAFixedSizeWindowOrTheErrorBoxEndsInTheirOwnSize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(Xdotool({u"windowfocus"_s, u"--sync"_s, WestonXWindow()}));

  const QPoint kDoubleSpeedBox = e2e::DoubleSpeedTick();
  for (int round = 1; round <= 3; ++round) {
    Xdotool({u"mousemove"_s, QString::number(client_.x() + kDoubleSpeedBox.x()),
             QString::number(client_.y() + kDoubleSpeedBox.y())});
    ASSERT_TRUE(Xdotool({u"key"_s, u"super+shift+m"_s}));
    ClickAt(client_ + kDoubleSpeedBox);
    EXPECT_TRUE(log_->Shows([&](const ProtocolLog& l) {
      return l.Unmaximised() == round || !l.Error().isEmpty();
    })) << "round "
        << round << ": never back from maximised";
    ASSERT_EQ(log_->Error(), QString()) << "round " << round;
  }
  const std::optional<QRect> after = program_->Shown();
  EXPECT_EQ(after.value_or(QRect()), window_);

  // The error box, which has the keyboard, maximised the same way; the
  // pointer over its button draws it anew.
  ClickAt(client_ + e2e::CrystalText());
  ASSERT_TRUE(Xdotool({u"key"_s, u"End"_s, u"x"_s}));
  ASSERT_TRUE(log_->Shows([](const ProtocolLog& l) { return l.BoxesOpen() == 1; })) << "no box";
  ASSERT_TRUE(Xdotool({u"key"_s, u"super+shift+m"_s}));
  EXPECT_TRUE(log_->Shows([](const ProtocolLog& l) {
    return l.Unmaximised() == 4 || !l.Error().isEmpty();
  })) << "the box never came back from maximised";
  Xdotool({u"mousemove"_s, QString::number(window_.center().x()),
           QString::number(window_.center().y())});
  ASSERT_TRUE(Xdotool({u"key"_s, u"Return"_s}));
  EXPECT_TRUE(log_->Shows([](const ProtocolLog& l) { return l.BoxesOpen() == 0; }));
  EXPECT_TRUE(TitleShowsDifferentTexts(window_, 2)) << "the main window draws no more";
  log_->Update();
  EXPECT_EQ(log_->Error(), QString());
  EXPECT_TRUE(program_->Running());
}

// A Wayland program cannot move its window: widened in place for the
// ATMega128's second USART, a window that stood in the output's right part
// would reach past its edge. Tried on a start that placed it there.
TEST_F(Wayland, AWindowWidenedForTwoUsartsStaysWholeOnTheOutput) {
  const int twoUsarts = kTwoUsartLayout.OuterWidth;
  for (int start = 1;; ++start) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    // weston places a new window anywhere it fits whole.
    if (window_.left() + twoUsarts <= kOutput.width()) {
      ASSERT_LT(start, 30) << "weston never placed the window in the output's right part";
      continue;
    }
    ASSERT_TRUE(Xdotool({u"windowfocus"_s, u"--sync"_s, WestonXWindow()}));
    ClickAt(client_ + e2e::McuText());
    ASSERT_TRUE(Xdotool({u"key"_s, u"ctrl+a"_s}));
    ASSERT_TRUE(Xdotool({u"type"_s, u"ATMega128"_s}));
    const std::optional<QRect> wide = program_->Shown(twoUsarts - 20);
    ASSERT_TRUE(wide) << "the window never stood whole on the output at the two-USART width";
    EXPECT_TRUE(QRect(QPoint(0, 0), kOutput).contains(*wide));
    EXPECT_TRUE(program_->Running());
    return;
  }
}

// weston gives a click on a window to that window's last child: a planner
// mapped as the main window's child would take every key typed there. And
// weston knows nothing of a modal box: a click on the planner would raise
// it over the box and take the keyboard from it.
TEST_F(Wayland, WithThePlannerOpenTheMainWindowTakesKeysAndTheErrorBoxStaysOnTop) {
  // UART0's baud box, where a typed "x" fails and whose menu opens the planner.
  const QPoint baudText = e2e::BaudText();
  for (int start = 1;; ++start) {
    ASSERT_LT(start, 30) << "the planner always covered the baud box, or the error box the planner";
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Xdotool({u"windowfocus"_s, u"--sync"_s, WestonXWindow()}));

    // The planner from the baud box's menu, as a hand opens it.
    ClickAt(client_ + baudText);
    // weston maps a window near the pointer: away from the main window's
    // boxes, in the output's corner farthest from them.
    const QPoint corner(window_.center().x() < kOutput.width() / 2 ? kOutput.width() - 1 : 0,
                        kOutput.height() - 1);
    Xdotool({u"mousemove"_s, QString::number(corner.x()), QString::number(corner.y())});
    const QImage before = SettledScreen();
    ASSERT_TRUE(Xdotool({u"keydown"_s, u"Menu"_s}));
    EXPECT_TRUE(WaitFor([&] { return Screen() != before; }));
    ASSERT_TRUE(Xdotool({u"keyup"_s, u"Menu"_s}));
    ASSERT_TRUE(Xdotool({u"key"_s, u"Up"_s, u"Return"_s}));
    ASSERT_TRUE(log_->Shows([](const ProtocolLog& l) { return l.Open(u"波特率表 - UART0"_s); }))
        << "no planner";
    // Drawn whole: a window's worth of the screen changed, and settled.
    QRegion plannerCells;
    ASSERT_TRUE(WaitFor([&] {
      const QRegion now = ChangedCells(before, Screen(), window_);
      const bool drawn = now == plannerCells && now.boundingRect().width() > 300 &&
                         now.boundingRect().height() > 300;
      plannerCells = now;
      return drawn;
    })) << "the planner was never drawn";

    const std::optional<QPoint> text = Uncovered({client_ + baudText}, plannerCells.boundingRect());
    if (!text) continue;

    // A click on the main window and keys after it reach the main window.
    ClickAt(*text);
    ASSERT_TRUE(Xdotool({u"key"_s, u"End"_s, u"x"_s}));
    ASSERT_TRUE(log_->Shows([](const ProtocolLog& l) { return l.BoxesOpen() == 1; }))
        << "the keys never reached the main window";

    // A click on the planner, away from the box, leaves the box on top with
    // the keyboard. weston maps the box near the pointer, which is on the
    // box typed into.
    // Well inside the planner, in its table, at the corner farthest from it.
    const QRect planner = plannerCells.boundingRect().adjusted(60, 150, -60, -60);
    std::optional<QPoint> onPlanner;
    for (const QPoint& corner :
         {planner.topLeft(), planner.topRight(), planner.bottomLeft(), planner.bottomRight()})
      if (!onPlanner || (corner - *text).manhattanLength() > (*onPlanner - *text).manhattanLength())
        onPlanner = corner;
    if (!onPlanner || (*onPlanner - *text).manhattanLength() < 500) continue;
    ClickAt(*onPlanner);
    EXPECT_TRUE(log_->Shows([](const ProtocolLog& l) { return l.BoxesMade() == 2; }))
        << "the box was not brought back on top";
    ASSERT_TRUE(Xdotool({u"key"_s, u"Return"_s}));
    EXPECT_TRUE(log_->Shows([](const ProtocolLog& l) { return l.BoxesOpen() == 0; }))
        << "Return never reached the box";

    // Asked for again from the main window, over which it may lie hidden,
    // the planner comes to the front: a Wayland program can only map it
    // anew.
    ClickAt(*text);
    ASSERT_TRUE(Xdotool({u"key"_s, u"ctrl+a"_s, u"9"_s, u"6"_s, u"0"_s, u"0"_s}));
    const QImage beforeMenu = Screen();
    ASSERT_TRUE(Xdotool({u"keydown"_s, u"Menu"_s}));
    EXPECT_TRUE(WaitFor([&] { return Screen() != beforeMenu; }));
    ASSERT_TRUE(Xdotool({u"keyup"_s, u"Menu"_s}));
    ASSERT_TRUE(Xdotool({u"key"_s, u"Up"_s, u"Return"_s}));
    EXPECT_TRUE(log_->Shows([](const ProtocolLog& l) {
      return l.Mapped(u"波特率表 - UART0"_s) == 2;
    })) << "the planner was not brought to the front";

    EXPECT_TRUE(program_->Running());
    return;
  }
}

}  // namespace

int main(int argc, char** argv) { return wayland::RunTests(argc, argv, {}); }
