// The baud planner's window of the Windows program under Wine.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/win32/places.h"
#include "tests/platform/win32/wine_harness.h"
#include "window/layout.h"

namespace {

using namespace wine;

bool Overlap(const Rect& a, const Rect& b) {
  return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
         b.Top < a.Top + a.Height;
}

std::optional<Win32Window> Planner() {
  const std::vector<Win32Window> planners = Probe("usartcfg.Planner");
  if (planners.empty()) return std::nullopt;
  return planners.front();
}

TEST(WinePlanner, OpensFromTheBaudBoxMenuBesideTheWindowAndAppliesARow) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  // 100 baud is no item: the planner lists it last, below every item.
  const Point baud = Baud0Text();
  program.ClickAt(baud.X, baud.Y);
  Keys({"ctrl+a"});
  Type("100");
  ASSERT_EQ(program.CopyTextAt(baud.X, baud.Y), "100");

  program.ClickAt(baud.X, baud.Y, 3);
  ASSERT_TRUE(WaitFor([] { return !Probe("#32768").empty(); }));
  Keys({"Up", "Return"});  // the menu's last item, "波特率表…"
  std::optional<Win32Window> planner;
  ASSERT_TRUE(WaitFor([&] { return (planner = Planner()).has_value(); }));
  EXPECT_EQ(planner->Title, "波特率表 - UART0");
  EXPECT_FALSE(FindWindow("^波特率表 - UART0$").empty());  // as the window manager names it
  const Win32Window form = program.SettledForm();
  EXPECT_FALSE(Overlap(planner->Outer, form.Outer))
      << testing::PrintToString(planner->Outer) << " over " << testing::PrintToString(form.Outer);
  EXPECT_GT(planner->Client.Height, 200);

  // A rate from the middle of the rates table: the box takes it.
  ClickScreen(planner->Client.Left + 40, planner->Client.Top + planner->Client.Height / 2, 1, 2);
  const std::vector<std::string> items{"300",   "600",   "1200",  "2400",  "4800",
                                       "9600",  "14400", "19200", "28800", "38400",
                                       "43000", "56000", "57600", "76800", "115200"};

  // The planner follows the pick and selects its row; Ctrl+C copies the
  // selected row with a header line, tab-separated.
  ASSERT_TRUE(SetClipboardText("before"));
  Keys({"ctrl+c"});
  std::optional<std::string> rows;
  ASSERT_TRUE(WaitFor([&] {
    rows = ClipboardText();
    return rows && *rows != "before";
  }));
  const std::vector<std::string> lines = Lines(*rows);
  ASSERT_EQ(lines.size(), 2u) << *rows;
  EXPECT_NE(lines[0].find('\t'), std::string::npos);
  const std::string rate = lines[1].substr(0, lines[1].find('\t'));
  EXPECT_NE(std::find(items.begin(), items.end(), rate), items.end()) << rate;

  // Escape closes the planner; the box shows the rate picked.
  Keys({"Escape"});
  ASSERT_TRUE(WaitFor([] { return !Planner(); }));
  EXPECT_EQ(program.CopyTextAt(baud.X, baud.Y), rate);
  EXPECT_FALSE(Program::ErrorBox());
}

TEST(WinePlanner, ReturnOnARowAppliesItOnBothTabs) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Point baud = Baud0Text();
  program.ClickAt(baud.X, baud.Y, 3);
  ASSERT_TRUE(WaitFor([] { return !Probe("#32768").empty(); }));
  Keys({"Up", "Return"});
  ASSERT_TRUE(WaitFor([] { return Planner().has_value(); }));
  // The current row is the box's rate, 9600; the one below is 14400.
  Keys({"Down", "Return"});
  // On "晶振" the current row is the crystal, 7.3728, in the column it
  // opened on, 9600, which a refresh keeps; the one below is 8.0000.
  Keys({"ctrl+Tab", "Down", "Return", "Escape"});
  ASSERT_TRUE(WaitFor([] { return !Planner(); }));
  EXPECT_EQ(program.CopyTextAt(baud.X, baud.Y), "9600");
  const Point crystal = CrystalText(kOneUsartLayout);
  EXPECT_EQ(program.CopyTextAt(crystal.X, crystal.Y), "8.0000");
  EXPECT_FALSE(Program::ErrorBox());
}

}  // namespace
