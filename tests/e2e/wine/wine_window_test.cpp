// The main window of the Windows program under Wine (see wine_harness.h).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/e2e/wine/expected.h"
#include "tests/e2e/wine/wine_harness.h"
#include "window/layout.h"

namespace {

using namespace wine;
using Clock = std::chrono::steady_clock;

// Types "ATMega128" into the MCU box, key by key as a user does; the window
// takes the two-USART layout.
Win32Window PickAtmega128(const Program& program) {
  const Point mcu = design::Text(design::Of().Mcu);
  program.ClickAt(mcu.X, mcu.Y);
  Keys({"ctrl+a"});
  Type("ATMega128");
  return program.SettledAtWidth(kTwoUsartLayout.OuterWidth);
}

TEST(WineWindow, ShowsTheFirstTitleAndTurnsItOnceASecond) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  // Titles as the window manager reads them, in the order they come.
  const std::vector<std::string> cycle{"Torvane V1.0", "Kestova V1.0",
                                       "https://www.brisolde.example/"};
  std::vector<std::pair<std::string, Clock::time_point>> seen;
  ASSERT_TRUE(WaitFor([&] {
    const std::string name = XName(program.Window());
    if (!name.empty() && (seen.empty() || seen.back().first != name))
      seen.emplace_back(name, Clock::now());
    return seen.size() >= 4;
  })) << "titles seen: "
      << seen.size();
  const auto at = std::find(cycle.begin(), cycle.end(), seen[0].first);
  ASSERT_NE(at, cycle.end()) << seen[0].first;
  for (std::size_t i = 1; i < seen.size(); ++i)
    EXPECT_EQ(seen[i].first, cycle[(std::size_t(at - cycle.begin()) + i) % cycle.size()]);
  // Two turns take two seconds: never less, whatever the load (a poll
  // may see the first one late).
  EXPECT_GE(seen[3].second - seen[1].second, std::chrono::milliseconds(1500));
  // xdotool reads the names too.
  const std::vector<std::string> name =
      Lines(Tool({"xdotool", "getwindowname", program.Window()}).value_or(""));
  ASSERT_EQ(name.size(), 1u);
  EXPECT_NE(std::find(cycle.begin(), cycle.end(), name[0]), cycle.end()) << name[0];
}

TEST(WineWindow, OuterWidthExactInBothLayoutsAndCentredAtFirst) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Win32Window first = program.SettledForm();
  EXPECT_EQ(first.Dpi, 96);
  EXPECT_EQ(first.Outer.Width, kOneUsartLayout.OuterWidth) << testing::PrintToString(first.Outer);
  EXPECT_EQ(first.Client.Height, kClientHeight);
  EXPECT_LT(first.Client.Width, first.Outer.Width);  // Windows' own frame
  // Wine draws the frame itself: the X window is the Win32 window.
  EXPECT_EQ(XGeometry(program.Window()), first.Outer);
  // A fixed size, and no maximise, as Wine tells the window manager.
  const std::string hints =
      Tool({"xprop", "-id", program.Window(), "WM_NORMAL_HINTS", "_NET_WM_ALLOWED_ACTIONS"})
          .value_or("");
  const std::string size =
      std::to_string(first.Outer.Width) + " by " + std::to_string(first.Outer.Height);
  EXPECT_NE(hints.find("minimum size: " + size), std::string::npos) << hints;
  EXPECT_NE(hints.find("maximum size: " + size), std::string::npos) << hints;
  EXPECT_NE(hints.find("_NET_WM_ACTION_MINIMIZE"), std::string::npos) << hints;
  EXPECT_EQ(hints.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << hints;
  // Centred on the 1920 x 1080 desktop.
  EXPECT_NEAR(first.Outer.Left, (1920 - first.Outer.Width) / 2, 1);
  EXPECT_NEAR(first.Outer.Top, (1080 - first.Outer.Height) / 2, 1);

  const Win32Window two = PickAtmega128(program);
  EXPECT_EQ(two.Outer.Width, kTwoUsartLayout.OuterWidth) << testing::PrintToString(two.Outer);
  EXPECT_EQ(two.Client.Height, kClientHeight);
  EXPECT_EQ(two.Outer.Width - two.Client.Width, first.Outer.Width - first.Client.Width);
  EXPECT_EQ(two.Outer.Left, first.Outer.Left);  // grows on the right
  EXPECT_EQ(two.Outer.Top, first.Outer.Top);
  EXPECT_EQ(XGeometry(program.Window()), two.Outer);

  // Back to a one-USART MCU with the arrow key in the MCU box.
  Keys({"Up", "Up"});  // ATMega64, ATMega32
  EXPECT_EQ(program.SettledAtWidth(kOneUsartLayout.OuterWidth).Outer.Width,
            kOneUsartLayout.OuterWidth);
  EXPECT_FALSE(Program::ErrorBox());
}

TEST(WineWindow, Atmega128BothUsartsPreviewIsTheLinuxProgramsText) {
  const Expected expected = Atmega128Preview();
  ASSERT_GT(expected.Pane.size(), 30u);
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  PickAtmega128(program);
  const Point preview = design::Middle(design::Of(McuFamily::TwoUsart).PreviewButton);
  program.ClickAt(preview.X, preview.Y);

  const Point pane = design::Inside(design::Of(McuFamily::TwoUsart).Pane);
  const std::optional<std::string> text = program.CopyTextAt(pane.X, pane.Y);
  ASSERT_TRUE(text);
  EXPECT_EQ(Lines(*text), expected.Pane);
  const Point ubrr0 = design::Text(design::Of().Uarts[0].Ubrr),
              ubrr1 = design::Text(design::Of(McuFamily::TwoUsart).Uarts[1].Ubrr);
  EXPECT_EQ(program.CopyTextAt(ubrr0.X, ubrr0.Y), expected.Ubrr0);
  EXPECT_EQ(program.CopyTextAt(ubrr1.X, ubrr1.Y), expected.Ubrr1);
  EXPECT_FALSE(Program::ErrorBox());
}

TEST(WineWindow, AvrGccCopyFromThePanesMenuAndItsKeysIsTheLinuxCopy) {
  const Expected expected = Atmega128Preview();
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  PickAtmega128(program);
  const Point preview = design::Middle(design::Of(McuFamily::TwoUsart).PreviewButton);
  program.ClickAt(preview.X, preview.Y);

  const Point pane = design::Inside(design::Of(McuFamily::TwoUsart).Pane);
  for (const bool fromMenu : {true, false}) {
    SCOPED_TRACE(fromMenu ? "menu" : "Ctrl+Shift+C");
    const std::string before = "on the clipboard before the copy";
    ASSERT_TRUE(SetClipboardText(before));
    if (fromMenu) {
      program.ClickAt(pane.X, pane.Y, 3);
      // The menu's last item is ours.
      ASSERT_TRUE(WaitFor([] { return !Probe("#32768").empty(); }));
      Keys({"Up", "Return"});
    } else {
      program.ClickAt(pane.X, pane.Y);
      Keys({"ctrl+shift+c"});
    }
    std::optional<std::string> copy;
    ASSERT_TRUE(WaitFor([&] {
      copy = ClipboardText();
      return copy && *copy != before;
    }));
    EXPECT_EQ(Lines(*copy), Lines(expected.AvrGcc));
  }
  EXPECT_FALSE(Program::ErrorBox());
}

// Opens the pane's context menu and counts the black pixels of its last
// item, ours: none while it is greyed. (Wine keeps a menu's items in the
// program's own process, out of another's reach.)
int BlackInTheLastItemOfThePanesMenu(const Program& program) {
  const Point pane = design::Inside(design::Of().Pane);
  program.ClickAt(pane.X, pane.Y, 3);
  std::vector<Win32Window> menus;
  if (!WaitFor([&] { return !(menus = Probe("#32768")).empty(); })) return -1;
  const Rect& menu = menus.front().Client;
  // The last item's row: the bottom of the menu, inside its border.
  const int row = 16 * menus.front().Dpi / 96;
  const int black =
      CountPixels({menu.Left + 4, menu.Top + menu.Height - row - 3, menu.Width - 8, row},
                  [](int r, int g, int b) { return r < 40 && g < 40 && b < 40; });
  Keys({"Escape"});
  WaitFor([] { return Probe("#32768").empty(); });
  return black;
}

TEST(WineWindow, ThePanesCopyForAvrGccIsGreyedUntilAPreview) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  EXPECT_EQ(BlackInTheLastItemOfThePanesMenu(program), 0);
  const Point preview = design::Middle(design::Of().PreviewButton);
  program.ClickAt(preview.X, preview.Y);
  EXPECT_GT(BlackInTheLastItemOfThePanesMenu(program), 20);
}

TEST(WineWindow, TypingCompletesInAnyCaseAndDeletingNever) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Point mcu = design::Text(design::Of().Mcu);
  program.ClickAt(mcu.X, mcu.Y);
  Keys({"ctrl+a"});
  Type("atmega3");
  EXPECT_EQ(program.CopyTextAt(mcu.X, mcu.Y), "ATMega32");
  // "1" completes to "1200", its "200" selected: Backspace deletes that.
  const Point baud = design::Text(design::Of().Uarts[0].Baud);
  program.ClickAt(baud.X, baud.Y);
  Keys({"ctrl+a"});
  Type("1");
  Keys({"BackSpace"});
  EXPECT_EQ(program.CopyTextAt(baud.X, baud.Y), "1");
  EXPECT_FALSE(Program::ErrorBox());
}

TEST(WineWindow, CrystalAbcShowsTheErrorBoxAndTheWindowGoesOn) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  // Pasted, so that the box's one change is the whole text.
  ASSERT_TRUE(SetClipboardText("abc"));
  const Point crystal = design::Text(design::Of().Crystal);
  program.ClickAt(crystal.X, crystal.Y);
  Keys({"ctrl+a", "ctrl+v"});
  std::optional<Win32Window> box;
  ASSERT_TRUE(WaitFor([&] { return (box = Program::ErrorBox()).has_value(); }));
  // The message as the box holds it (Wine's box copies nothing on Ctrl+C).
  EXPECT_EQ(box->Text, "'abc' is not a valid floating point value.");
  EXPECT_EQ(box->Title, "usartcfg");
  Keys({"Return"});
  ASSERT_TRUE(WaitFor([] { return !Program::ErrorBox(); }));

  // One box, and the window goes on: a crystal from the list, and a preview.
  program.ClickAt(crystal.X, crystal.Y);
  Keys({"ctrl+a"});
  Type("8");  // completes to 8.0000
  const Point preview = design::Middle(design::Of().PreviewButton);
  program.ClickAt(preview.X, preview.Y);
  const Point pane = design::Inside(design::Of().Pane);
  const std::optional<std::string> text = program.CopyTextAt(pane.X, pane.Y);
  ASSERT_TRUE(text);
  EXPECT_EQ(Lines(*text), CrystalAfterAbcPreview());
  EXPECT_FALSE(Program::ErrorBox());
}

TEST(WineProgram, ImportsOnlyWindowsOwnDlls) {
  const std::optional<std::string> dump =
      Tool({"x86_64-w64-mingw32-objdump", "-p", USARTCFG_PROGRAM});
  ASSERT_TRUE(dump);
  const std::set<std::string> system{"kernel32.dll", "user32.dll",  "gdi32.dll",
                                     "comctl32.dll", "uxtheme.dll", "shell32.dll",
                                     "ole32.dll",    "msvcrt.dll",  "advapi32.dll"};
  int imports = 0;
  for (const std::string& line : Lines(*dump)) {
    const std::size_t at = line.find("DLL Name: ");
    if (at == std::string::npos) continue;
    std::string dll = line.substr(at + 10);
    for (char& c : dll) c = char(std::tolower(static_cast<unsigned char>(c)));
    ++imports;
    EXPECT_TRUE(system.count(dll) || dll.rfind("api-ms-win-", 0) == 0) << dll;
  }
  EXPECT_GT(imports, 0);
}

}  // namespace
