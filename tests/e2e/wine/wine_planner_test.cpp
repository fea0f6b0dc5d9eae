// The baud planner's window of the Windows program under Wine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/e2e/wine/wine_harness.h"
#include "window/baud_verdict_text.h"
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

// With USARTCFG_SHOTS naming a folder, the screen as a PNG there, to look at.
void Shot(const std::string& name) {
  if (const char* folder = std::getenv("USARTCFG_SHOTS"))
    Tool({"import", "-window", "root", std::string(folder) + "/" + name + ".png"});
}

// The planner brought back to the front from the baud box's menu, its
// current cell kept; the keys that follow go to it.
bool BackToPlanner(const Program& program, const Point& baud) {
  program.ClickAt(baud.X, baud.Y);
  Keys({"shift+F10"});
  if (!WaitFor([] { return !Probe("#32768").empty(); })) return false;
  Keys({"Up", "Return"});
  return WaitFor([] { return Probe("#32768").empty(); });
}

// The baud box's rate typed, then its planner opened from its menu with the
// keyboard (Shift+F10, the last item).
std::optional<Win32Window> OpenPlannerAt(const Program& program, const Point& baud,
                                         const std::string& rate, int planners = 1) {
  program.ClickAt(baud.X, baud.Y);
  Keys({"ctrl+a"});
  Type(rate);
  if (program.CopyTextAt(baud.X, baud.Y) != rate) return std::nullopt;
  Keys({"shift+F10"});
  if (!WaitFor([] { return !Probe("#32768").empty(); })) return std::nullopt;
  Keys({"Up", "Return"});
  std::optional<Win32Window> planner;
  if (!WaitFor([&] {
        const std::vector<Win32Window> shown = Probe("usartcfg.Planner");
        if (int(shown.size()) < planners) return false;
        for (const Win32Window& window : shown)
          if (window.Title.find(planners == 1 ? "UART0" : "UART1") != std::string::npos)
            planner = window;
        return planner.has_value();
      }))
    return std::nullopt;
  return planner;
}

const std::vector<std::string> kRateItems{"300",   "600",   "1200",  "2400",  "4800",
                                          "9600",  "14400", "19200", "28800", "38400",
                                          "43000", "56000", "57600", "76800", "115200"};

TEST(WinePlanner, OpensFromTheBaudBoxMenuBesideTheWindowAndAppliesARow) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  // 100 baud is no item: the planner lists it last, below every item.
  const Point baud = design::Text(design::Of().Uarts[0].Baud);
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
  const std::vector<std::string>& items = kRateItems;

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
  const Point baud = design::Text(design::Of().Uarts[0].Baud);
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
  const Point crystal = design::Text(design::Of().Crystal);
  EXPECT_EQ(program.CopyTextAt(crystal.X, crystal.Y), "8.0000");
  EXPECT_FALSE(Program::ErrorBox());
}

// Every list of the planner, row by row, as win32_probe --cells reads them
// (the hidden tab's too), without the lists' handles.
std::string PlannerCells() {
  std::string cells;
  for (const std::string& line :
       Lines(Tool({"wine", WIN32_PROBE, "--cells", "usartcfg.Planner"}).value_or(""))) {
    const std::vector<std::string> fields = Fields(line);
    cells += (fields.size() == 3 && fields[0] == "list" ? "list\t" + fields[2] : line) + "\n";
  }
  return cells;
}

// Typing refreshes the open planner at every key, in place while the tables
// keep their shape; the hidden "晶振" page's list once its page comes into
// view. It then shows what a planner opened afresh shows.
TEST(WinePlanner, TypingIntoTheBaudBoxShowsWhatAFreshPlannerShows) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Point baud = design::Text(design::Of().Uarts[0].Baud);
  // 7.3728 MHz / 16 / 80000 - 1 = 4.76: UBRR 5, 7372800 / 16 / 6 = 76800,
  // -4.000 %: beyond the recommended 2.0 %, within the maximum -4.54 % (8N1).
  const std::string typedRow = "\n80000\t5 ▲\t76800 ▲\t-4.000 ▲\t";
  ASSERT_TRUE(OpenPlannerAt(program, baud, "80000"));
  const std::string fresh = PlannerCells();
  EXPECT_NE(fresh.find(typedRow), std::string::npos) << fresh;
  Keys({"Escape"});
  ASSERT_TRUE(WaitFor([] { return !Planner(); }));

  // No item of the list, nor the start of one (no completion): a row and a
  // column of its own, kept as it grows.
  ASSERT_TRUE(OpenPlannerAt(program, baud, "8"));
  ASSERT_NE(PlannerCells().find("\n8\t"), std::string::npos) << PlannerCells();
  program.ClickAt(baud.X, baud.Y);
  Keys({"End"});
  Type("0000");
  ASSERT_EQ(program.CopyTextAt(baud.X, baud.Y), "80000");
  std::string typed;
  EXPECT_TRUE(WaitFor([&] { return (typed = PlannerCells()).find(typedRow) != std::string::npos; }))
      << typed;
  ASSERT_TRUE(BackToPlanner(program, baud));
  Keys({"ctrl+Tab", "ctrl+Tab", "ctrl+Tab"});  // "晶振", "诊断", back on "波特率"
  EXPECT_TRUE(WaitFor([&] { return (typed = PlannerCells()) == fresh; })) << typed;
  EXPECT_FALSE(Program::ErrorBox());
}

// On "晶振" the current cell starts on the box's rate, in view, and the four
// arrows move it; Return applies the crystal and rate it is on.
TEST(WinePlanner, TheCrystalTabsCurrentCellMovesWithTheArrowsAndReturnAppliesIt) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Point baud = design::Text(design::Of().Uarts[0].Baud);
  ASSERT_TRUE(OpenPlannerAt(program, baud, "115200"));
  const Point crystal = design::Text(design::Of().Crystal);
  // 7.3728 is the box's crystal; 8.0000 the row below it.
  Keys({"ctrl+Tab", "Down", "Return"});
  EXPECT_EQ(program.CopyTextAt(crystal.X, crystal.Y), "8.0000");
  EXPECT_EQ(program.CopyTextAt(baud.X, baud.Y), "115200");
  Shot("crystal-current-cell-115200");
  struct Step {
    std::vector<std::string> keys;
    std::string rate, crystal;
  } const steps[] = {
      {{"Left", "Left", "Left"}, "56000", "8.0000"},  // three columns left of the last
      {{"Right"}, "57600", "8.0000"},
      {{"Up", "Left", "Left"}, "43000", "7.3728"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.rate);
    // The copies above went through the main window: back to the planner.
    ASSERT_EQ(Probe("usartcfg.Planner").size(), 1u);
    ASSERT_TRUE(BackToPlanner(program, baud));
    std::vector<std::string> keys = step.keys;
    keys.push_back("Return");
    Keys(keys);
    EXPECT_EQ(program.CopyTextAt(baud.X, baud.Y), step.rate);
    EXPECT_EQ(program.CopyTextAt(crystal.X, crystal.Y), step.crystal);
    Shot("crystal-current-cell-" + step.rate);
  }
  EXPECT_FALSE(Program::ErrorBox());
}

// The selected row of 100 baud, beyond the register at both speeds, keeps
// its light red inside the selection's frame.
TEST(WinePlanner, ASelectedTintedRowKeepsItsTint) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const std::optional<Win32Window> planner =
      OpenPlannerAt(program, design::Text(design::Of().Uarts[0].Baud), "100");
  ASSERT_TRUE(planner);
  const ui::Color tint = *VerdictBackground(BaudVerdict::Bad);
  const auto tinted = [&] {
    return CountPixels(planner->Client, [&](int red, int green, int blue) {
      return red == tint.Red && green == tint.Green && blue == tint.Blue;
    });
  };
  // Six cells of the row, each most of a cell's area.
  EXPECT_TRUE(WaitFor([&] { return tinted() > 6 * 20 * 8; })) << tinted();
  Shot("tint-in-frame");
}

// Sized to its tables; the two channels' planners apart, beside the window.
TEST(WinePlanner, TheTwoPlannersOpenApartAndBesideTheWindow) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Point mcu = design::Text(design::Of().Mcu);
  program.ClickAt(mcu.X, mcu.Y);
  Keys({"ctrl+a"});
  Type("ATMega128");
  const Win32Window form = program.SettledAtWidth(673);
  const std::optional<Win32Window> first =
      OpenPlannerAt(program, design::Text(design::Of().Uarts[0].Baud), "9600");
  ASSERT_TRUE(first);
  const Point baud1 = design::Text(design::Of(McuFamily::TwoUsart).Uarts[1].Baud);
  const std::optional<Win32Window> second = OpenPlannerAt(program, baud1, "9600", 2);
  ASSERT_TRUE(second);
  const Rect screen{0, 0, 1920, 1080};
  const ui::Color tint = *VerdictBackground(BaudVerdict::Marginal);
  for (const Win32Window* planner : {&*first, &*second}) {
    SCOPED_TRACE(planner->Title);
    // Both drawn, the marginal rows of 43000 and 56000 among their cells.
    const auto tinted = [&] {
      return CountPixels(planner->Client, [&](int red, int green, int blue) {
        return red == tint.Red && green == tint.Green && blue == tint.Blue;
      });
    };
    EXPECT_TRUE(WaitFor([&] { return tinted() > 6 * 20 * 8; })) << tinted();
    EXPECT_FALSE(Overlap(planner->Outer, form.Outer));
    const Rect& r = planner->Outer;
    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Left + r.Width <= screen.Width &&
                r.Top + r.Height <= screen.Height)
        << testing::PrintToString(r);
    // No fixed 720 x 520: the rates table's seven columns, and its 15 rows
    // at a row of the design font's height or more, fit.
    EXPECT_LT(r.Width, 720);
    EXPECT_GT(planner->Client.Height, 15 * 14);
  }
  Shot("two-planners");
  EXPECT_FALSE(Overlap(first->Outer, second->Outer))
      << testing::PrintToString(first->Outer) << " and " << testing::PrintToString(second->Outer);
}

// The planner's child controls as win32_probe --controls reads them, in
// their creation order.
struct PlannerChild {
  std::string Class;
  Rect Outer;
  bool Visible = false, Enabled = false;
  std::string Text;
};

std::vector<PlannerChild> PlannerControls() {
  std::vector<PlannerChild> controls;
  for (const std::string& line :
       Lines(Tool({"wine", WIN32_PROBE, "--controls", "usartcfg.Planner"}).value_or(""))) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 6) continue;
    PlannerChild child{f[1], {}, f[3] == "1", f[4] == "1", f.size() > 6 ? f[6] : ""};
    std::sscanf(f[2].c_str(), "%d %d %d %d", &child.Outer.Left, &child.Outer.Top,
                &child.Outer.Width, &child.Outer.Height);
    controls.push_back(child);
  }
  return controls;
}

// The first control of a class whose text holds part; nothing if none.
std::optional<PlannerChild> Find(const std::vector<PlannerChild>& controls, const std::string& type,
                                 const std::string& part) {
  for (const PlannerChild& child : controls)
    if (child.Class == type && child.Text.find(part) != std::string::npos) return child;
  return std::nullopt;
}

std::string Describe(const std::vector<PlannerChild>& controls) {
  std::string lines;
  for (const PlannerChild& c : controls)
    lines += c.Class + " " + (c.Visible ? "shown" : "hidden") + " " +
             (c.Enabled ? "enabled" : "disabled") + " " + c.Text + "\n";
  return lines;
}

// The link's two ends over the tabs, at their defaults; the other end picked
// with the keys: the planner says what its grades now assume, and the reset
// brings the defaults back.
TEST(WinePlanner, TheLinkControlsOverTheTabsTakeTheOtherEndFromTheKeyboard) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  ASSERT_TRUE(OpenPlannerAt(program, design::Text(design::Of().Uarts[0].Baud), "9600"));
  std::vector<PlannerChild> controls;
  ASSERT_TRUE(WaitFor([&] {
    controls = PlannerControls();
    return Find(controls, "ComboBox", "未知（默认）").has_value();
  })) << Describe(controls);
  for (const char* caption : {"本端时钟", "对端", "误差", "波特率"})
    EXPECT_TRUE(Find(controls, "Static", caption)) << caption << "\n" << Describe(controls);
  const std::optional<PlannerChild> clock = Find(controls, "ComboBox", "晶振");
  const std::optional<PlannerChild> tabs = Find(controls, "SysTabControl32", "");
  const std::optional<PlannerChild> tolerance = Find(controls, "Edit", "100 ppm");  // a crystal's
  const std::optional<PlannerChild> reset = Find(controls, "Button", "重置");
  ASSERT_TRUE(clock && tabs && tolerance && reset) << Describe(controls);
  EXPECT_TRUE(clock->Visible && clock->Enabled);
  EXPECT_FALSE(tolerance->Enabled);
  EXPECT_FALSE(reset->Enabled);
  EXPECT_LT(clock->Outer.Top + clock->Outer.Height, tabs->Outer.Top);
  EXPECT_FALSE(Find(controls, "Static", "对端：")) << Describe(controls);
  Shot("planner-link-controls");

  // Back from the table, past the other end's boxes (off while it is
  // unknown), to its list; three down is FT232R.
  Keys({"shift+Tab"});
  const std::optional<PlannerChild> other = Find(controls, "ComboBox", "未知（默认）");
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<Focus> focus = Focused();
    return focus && focus->Class == "ComboBox" && focus->Control.Top == other->Outer.Top;
  }));
  Keys({"Down", "Down", "Down"});
  const auto picked = [&] {
    controls = PlannerControls();
    const std::optional<PlannerChild> note = Find(controls, "Static", "对端：FT232R（±");
    return Find(controls, "ComboBox", "FT232R") && note && note->Visible;
  };
  ASSERT_TRUE(WaitFor(picked)) << Describe(controls);
  const std::optional<PlannerChild> note = Find(controls, "Static", "对端：FT232R（±");
  EXPECT_NE(note->Text.find("本端时钟：晶振（±100 ppm）"), std::string::npos) << note->Text;
  EXPECT_NE(note->Text.find("对端不是 AVR：按 16 倍采样的接收端"), std::string::npos) << note->Text;
  EXPECT_TRUE(Find(controls, "Static", "按链路判断。")) << Describe(controls);  // the rates' note
  EXPECT_TRUE(Find(controls, "Button", "重置")->Enabled);
  Shot("planner-link-ft232r");

  // On to the reset, past the disabled boxes, and press it.
  Keys({"Tab", "space"});
  ASSERT_TRUE(WaitFor([&] {
    controls = PlannerControls();
    const std::optional<PlannerChild> shown = Find(controls, "Static", "对端：");
    return Find(controls, "ComboBox", "未知（默认）") && (!shown || !shown->Visible);
  })) << Describe(controls);
  EXPECT_FALSE(Find(controls, "Button", "重置")->Enabled);
  EXPECT_FALSE(Program::ErrorBox());
}

// "诊断", the third tab: a rate seen typed, the planner reads the clock that
// sends it and the likely cause.
TEST(WinePlanner, TheDiagnosisTabReadsTheRateSeen) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  // An ATMega16 at 7.3728 MHz, 9600 at normal speed: UBRR = 7372800 / (16 x
  // 9600) - 1 = 47. On its factory clock, the 1 MHz RC oscillator (no
  // CKDIV8 on this part), it sends 1000000 / (16 x 48) = 1302.08 Bps; 1302
  // seen gives 1302 x 16 x 48 = 999936 Hz, 0.135625 of the crystal.
  ASSERT_TRUE(OpenPlannerAt(program, design::Text(design::Of().Uarts[0].Baud), "9600"));
  Keys({"ctrl+Tab", "ctrl+Tab"});
  std::vector<PlannerChild> controls;
  const auto reading = [&](const std::string& part) {
    return WaitFor([&] {
      controls = PlannerControls();
      const std::optional<PlannerChild> text = Find(controls, "Edit", part);
      return text && text->Visible;
    });
  };
  ASSERT_TRUE(reading("输入终端能正确读出器件文字时的波特率(Bps)")) << Describe(controls);
  for (const PlannerChild& c : controls)
    if (c.Class == "SysListView32") {
      EXPECT_FALSE(c.Visible);  // the tables' pages hidden
    }
  EXPECT_TRUE(Find(controls, "Static", "终端能正确读出文字时的波特率(Bps)："));
  Type("1302");
  ASSERT_TRUE(reading("可能原因：")) << Describe(controls);
  const std::string text = Find(controls, "Edit", "可能原因：")->Text;
  EXPECT_NE(text.find("设置：9600 Bps，正常速度 (U2X=0)，UBRR 47，晶振 7.3728 MHz"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("推算时钟：0.9999 MHz，为给定 7.3728 MHz 的 0.1356 倍"), std::string::npos)
      << text;
  EXPECT_NE(text.find("可能原因：出厂时钟，即内部 1 MHz RC 振荡器，而不是 7.3728 MHz 晶振"),
            std::string::npos)
      << text;
  EXPECT_TRUE(Find(controls, "Edit", "1302"));
  Shot("planner-diagnosis");
  // Back round to the rates: their list shown again.
  Keys({"ctrl+Tab"});
  ASSERT_TRUE(WaitFor([&] {
    controls = PlannerControls();
    for (const PlannerChild& c : controls)
      if (c.Class == "SysListView32" && c.Visible) return true;
    return false;
  }));
  EXPECT_FALSE(Program::ErrorBox());
}

TEST(WinePlanner, TheWindowCarriesTheProgramsIcon) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  ASSERT_TRUE(OpenPlannerAt(program, design::Text(design::Of().Uarts[0].Baud), "9600"));
  const std::string window = FindWindow("^波特率表 - UART0$");
  ASSERT_FALSE(window.empty());
  const std::string icons =
      Tool({"xprop", "-len", "100000000", "-id", window, "_NET_WM_ICON"}).value_or("");
  for (int size : {16, 32}) {
    const std::string rendering = "Icon (" + std::to_string(size) + " x " + std::to_string(size);
    EXPECT_NE(icons.find(rendering), std::string::npos) << size;
  }
}

}  // namespace
