// The baud planner in the built program on Xvfb with openbox, driven by
// xdotool; colours read from the screen as the user sees them.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "settings/item_lists.h"
#include "tests/e2e/x11/e2e_harness.h"
#include "tests/settings/golden_rows.h"

using namespace Qt::StringLiterals;

namespace {

using namespace e2e;

// Pixels of the glyphs in the verdict's red (not dark orange, not black).
int RedPixels(const QRect& onScreen) {
  const QImage shot =
      QGuiApplication::primaryScreen()
          ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
          .toImage();
  int red = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++red;
    }
  return red;
}

std::optional<QRect> ClientOf(const QString& window) {
  const std::optional<QString> info = Tool(u"xwininfo"_s, {u"-id"_s, window});
  if (!info) return std::nullopt;
  return QRect(Field(*info, u"Absolute upper-left X"_s), Field(*info, u"Absolute upper-left Y"_s),
               Field(*info, u"Width"_s), Field(*info, u"Height"_s));
}

// No --sync: it waits for a move, and none comes when the pointer is there
// already. The X server hands the program the move before what follows it.
void MouseAt(QPoint at, const QStringList& then) {
  Tool(u"xdotool"_s,
       QStringList{u"mousemove"_s, QString::number(at.x()), QString::number(at.y())} + then);
}

// A channel's planner window once it is shown; empty when it never is.
QString PlannerWindow(int channel = 0) {
  QString dialog;
  WaitFor([&] {
    const auto found = Tool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                           u"^波特率表 - UART%1$"_s.arg(channel)});
    if (found) dialog = found->trimmed().section(u'\n', 0, 0);
    return !dialog.isEmpty();
  });
  return dialog;
}

TEST(EndToEndPlanner, RightClickOpensItAndADoubleClickOnARowAppliesIt) {
  Program program;
  ASSERT_TRUE(program.Framed());
  const QRect box = BaudBox().translated(program.Settled().client.topLeft());

  // 100 baud from 7.3728 MHz needs UBRR 4607, beyond the register: red. The
  // typed rate is no item, so the planner lists it last, below every item.
  program.ClickAt(BaudBox().center());
  Program::Keys({u"ctrl+a"_s, u"1"_s, u"0"_s, u"0"_s});
  ASSERT_TRUE(WaitFor([&] { return RedPixels(box) > 0; }));

  MouseAt(box.center(), {u"click"_s, u"3"_s});
  ASSERT_TRUE(WaitFor([&] { return program.PopupShown(); }));
  Program::Keys({u"Up"_s, u"Return"_s});  // the menu's last item, "波特率表…"

  const QString dialog = PlannerWindow();
  ASSERT_FALSE(dialog.isEmpty()) << "no planner";
  std::optional<QRect> client;
  ASSERT_TRUE(WaitFor([&] {
    client = ClientOf(dialog);
    return client && client->height() > 200;
  }));

  // A list rate in the rate column, from the middle of the table: at this
  // crystal every item is graded good or marginal, none red.
  MouseAt(QPoint(client->x() + 40, client->center().y()),
          {u"click"_s, u"--repeat"_s, u"2"_s, u"1"_s});
  EXPECT_TRUE(WaitFor([&] { return RedPixels(box) == 0; }));

  // Escape closes the planner; the box's text, copied as a user copies it.
  Program::Keys({u"Escape"_s});
  ASSERT_TRUE(WaitFor([&] { return !program.PopupShown(); }));
  program.ClickAt(BaudBox().center());
  const QString marker = u"before the copy"_s;
  ASSERT_TRUE(SetClipboardText(marker));
  Program::Keys({u"ctrl+a"_s, u"ctrl+c"_s});
  std::optional<QString> text;
  EXPECT_TRUE(WaitFor([&] {
    text = ClipboardText();
    return text && *text != marker;
  }));
  QStringList items;
  for (std::string_view item : kBaudItems)
    items << QString::fromUtf8(item.data(), qsizetype(item.size()));
  EXPECT_TRUE(text && items.contains(*text)) << text.value_or(u"(none)"_s).toStdString();
  EXPECT_FALSE(Program::ErrorBoxShown());
}

// A window's outer rectangle as the window manager frames it.
std::optional<QRect> OuterOf(const QString& window) {
  const std::optional<QRect> client = ClientOf(window);
  const std::optional<QString> extents =
      Tool(u"xprop"_s, {u"-id"_s, window, u"_NET_FRAME_EXTENTS"_s});
  if (!client || !extents) return std::nullopt;
  const QStringList sides = extents->section(u'=', 1).split(u',', Qt::SkipEmptyParts);
  if (sides.size() != 4) return std::nullopt;
  return client->marginsAdded(
      QMargins(sides[0].toInt(), sides[2].toInt(), sides[1].toInt(), sides[3].toInt()));
}

QString HexByte(int value) { return QString::number(value, 16).toUpper().rightJustified(2, u'0'); }

// All from the keyboard: the Menu key on the baud box, the planner's item,
// Down to the next rate and Return, which applies it with the better speed
// (the rate column's rule). The planner opens beside the window.
TEST(EndToEndPlanner, TheMenuKeyOpensItBesideTheWindowAndReturnAppliesTheNextRate) {
  Program program;
  ASSERT_TRUE(program.Framed());
  // At 16 MHz the next rate after 9600, 14400, is better at double speed.
  const golden::PlannerRow& next = golden::At16MHz("14400");
  ASSERT_EQ(next.better, golden::U2X);
  program.ClickAt(CrystalText());
  Program::Keys({u"ctrl+a"_s, u"1"_s, u"6"_s});
  program.ClickAt(BaudBox().center());
  Program::Keys({u"Menu"_s});
  ASSERT_TRUE(WaitFor([&] { return program.PopupShown(); }));
  Program::Keys({u"Up"_s, u"Return"_s});  // the menu's last item, "波特率表…"

  const QString dialog = PlannerWindow();
  ASSERT_FALSE(dialog.isEmpty()) << "no planner";
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<QString> focus = Tool(u"xdotool"_s, {u"getwindowfocus"_s});
    return focus && focus->trimmed() == dialog;
  }));
  const QRect main = program.Settled().Outer();
  std::optional<QRect> planner;
  ASSERT_TRUE(WaitFor([&] {
    planner = OuterOf(dialog);
    return planner && planner->height() > 200;
  }));
  EXPECT_FALSE(planner->intersects(main))
      << planner->x() << "," << planner->y() << " " << planner->width() << "x" << planner->height();
  EXPECT_TRUE(Desktop().contains(*planner));

  Program::Keys({u"Down"_s, u"Return"_s});
  Program::Keys({u"Escape"_s});
  ASSERT_TRUE(WaitFor([&] { return !program.PopupShown(); }));
  program.ClickAt(PreviewButton());
  const QString pane = program.PaneText();
  EXPECT_TRUE(pane.contains(u"UBRRL  =  0x"_s + HexByte(next.fast.ubrr & 0xFF)))
      << pane.toStdString();
  EXPECT_TRUE(pane.contains(u"UCSRA  =  0x02"_s)) << pane.toStdString();  // U2X
  EXPECT_FALSE(Program::ErrorBoxShown());
}

// Both channels' planners open beside the window, each clear of the other.
TEST(EndToEndPlanner, TheTwoChannelsPlannersOpenApart) {
  Program program;
  ASSERT_TRUE(program.Framed());
  program.ClickAt(McuText());
  Program::Keys({u"Down"_s, u"Down"_s});  // ATMega64, two USARTs
  const QRect main = program.SettledAtWidth(kTwoUsartLayout.OuterWidth).Outer();
  ASSERT_EQ(main.width(), kTwoUsartLayout.OuterWidth);

  std::optional<QRect> planners[2];
  for (int channel : {0, 1}) {
    SCOPED_TRACE(channel);
    program.ClickAt(BaudBox(channel, McuFamily::TwoUsart).center());
    Program::Keys({u"Menu"_s});
    ASSERT_TRUE(WaitFor([&] { return program.PopupShown(); }));
    Program::Keys({u"Up"_s, u"Return"_s});  // "波特率表…"
    const QString dialog = PlannerWindow(channel);
    ASSERT_FALSE(dialog.isEmpty()) << "no planner";
    ASSERT_TRUE(WaitFor([&] {
      planners[channel] = OuterOf(dialog);
      return planners[channel] && planners[channel]->height() > 200;
    }));
    EXPECT_FALSE(planners[channel]->intersects(main));
    EXPECT_TRUE(Desktop().contains(*planners[channel]));
  }
  EXPECT_FALSE(planners[0]->intersects(*planners[1]))
      << planners[0]->x() << "," << planners[0]->y() << " and " << planners[1]->x() << ","
      << planners[1]->y();
  EXPECT_FALSE(Program::ErrorBoxShown());
}

}  // namespace
