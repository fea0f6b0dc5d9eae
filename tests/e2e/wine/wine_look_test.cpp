// What the user sees of the Windows program under Wine: colours drawn,
// the icon, the design at another DPI, and the keyboard's way round.

#include <gtest/gtest.h>

#include "tests/e2e/wine/expected.h"
#include "tests/e2e/wine/wine_harness.h"
#include "window/layout.h"

namespace {

using namespace wine;

TEST(WineLook, TheWindowCarriesTheIconBigAndSmall) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  // xprop cuts a long property short unless told its length.
  const std::string icons =
      Tool({"xprop", "-len", "100000000", "-id", program.Window(), "_NET_WM_ICON"}).value_or("");
  for (int size : {16, 32}) {
    const std::string rendering = "Icon (" + std::to_string(size) + " x " + std::to_string(size);
    EXPECT_NE(icons.find(rendering), std::string::npos) << size;
  }
}

TEST(WineLook, ABaudBeyondTheRegisterIsRedInItsBox) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Rect box = program.OnScreen(design::Of().Uarts[0].Baud);
  EXPECT_EQ(CountPixels(box, Red), 0);
  // 100 baud from 7.3728 MHz needs UBRR 4607, beyond the register's 12 bits.
  const Point baud = design::Text(design::Of().Uarts[0].Baud);
  program.ClickAt(baud.X, baud.Y);
  Keys({"ctrl+a"});
  Type("100");
  EXPECT_TRUE(WaitFor([&] { return CountPixels(box, Red) > 0; }));
  Keys({"ctrl+a"});
  Type("9600");
  EXPECT_TRUE(WaitFor([&] { return CountPixels(box, Red) == 0; }));
}

TEST(WineLook, TheSiteLinkTurnsBlueUnderThePointerAndBlackAfter) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Rect link = program.OnScreen(design::Of().SiteLink);
  EXPECT_EQ(CountPixels(link, Blue), 0);
  MoveMouse(link.Left + 20, link.Top + 8);
  EXPECT_TRUE(WaitFor([&] { return CountPixels(link, Blue) > 0; }));
  MoveMouse(5, 5);
  EXPECT_TRUE(WaitFor([&] { return CountPixels(link, Blue) == 0; }));
}

// The caption's pure blue, not the lighter blues of a theme's pressed or
// focused button.
bool CaptionBlue(int red, int green, int blue) { return blue >= 200 && red <= 40 && green <= 80; }

TEST(WineLook, ThePreviewButtonsCaptionIsBlueWhileTheMouseHoldsIt) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Rect button = program.OnScreen(design::Of().PreviewButton);
  EXPECT_EQ(CountPixels(button, CaptionBlue), 0);
  MoveMouse(button.Left + button.Width / 2, button.Top + button.Height / 2);
  Tool({"xdotool", "mousedown", "1"});
  EXPECT_TRUE(WaitFor([&] { return CountPixels(button, CaptionBlue) > 0; }));
  Tool({"xdotool", "mouseup", "1"});
  EXPECT_TRUE(WaitFor([&] { return CountPixels(button, CaptionBlue) == 0; }));
  // The release clicked it: the pane holds the preview.
  const Point pane = design::Inside(design::Of().Pane);
  const std::optional<std::string> text = program.CopyTextAt(pane.X, pane.Y);
  ASSERT_TRUE(text);
  EXPECT_EQ(Lines(*text).size(), 21u) << *text;
}

TEST(WineLook, TabFromThePaneReachesThePreviewButtonAndReturnPressesIt) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Point pane = design::Inside(design::Of().Pane);
  program.ClickAt(pane.X, pane.Y);
  Keys({"Tab", "Return"});  // the button follows the pane in tab order
  const std::optional<std::string> text = program.CopyTextAt(pane.X, pane.Y);
  ASSERT_TRUE(text);
  ShownForm shown;
  headless::Of(shown.form.BitBtn1).Press();
  EXPECT_EQ(Lines(*text), shown.form.Memo1->Lines());
}

// After Tab, the box left behind drops its highlighted text and only the
// box the focus came to shows one, as Windows' own boxes do.
TEST(WineLook, OnlyTheFocusedBoxShowsASelection) {
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Point mcu = design::Text(design::Of().Mcu), crystal = design::Text(design::Of().Crystal);
  // The selection's fill, Wine's highlight colour, inside a box's text.
  const auto selected = [&](const Point& at) {
    return CountPixels(
        program.OnScreen(Rect{at.X - 16, at.Y - 7, 44, 14}),
        [](int red, int green, int blue) { return red == 0x30 && green == 0x96 && blue == 0xFA; });
  };
  program.ClickAt(mcu.X, mcu.Y);
  Keys({"ctrl+a"});
  ASSERT_TRUE(WaitFor([&] { return selected(mcu) > 40 && selected(crystal) == 0; }));
  Keys({"Tab"});  // the crystal box follows in tab order
  EXPECT_TRUE(WaitFor([&] { return selected(crystal) > 40 && selected(mcu) == 0; }))
      << selected(mcu) << " " << selected(crystal);
  Keys({"shift+Tab"});
  EXPECT_TRUE(WaitFor([&] { return selected(mcu) > 40 && selected(crystal) == 0; }))
      << selected(mcu) << " " << selected(crystal);
}

TEST(WineLook, AtOneAndAHalfTimesTheDpiTheDesignScales) {
  const ScratchPrefix prefix({{"reg", "add", R"(HKCU\Control Panel\Desktop)", "/v", "LogPixels",
                               "/t", "REG_DWORD", "/d", "144", "/f"}});
  ASSERT_TRUE(prefix.Made());
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Win32Window first = program.SettledForm();
  EXPECT_EQ(first.Dpi, 144);
  EXPECT_EQ(first.Outer.Width, 686) << testing::PrintToString(first.Outer);  // 457 x 1.5
  EXPECT_EQ(first.Client.Height, 632);                                       // 421 x 1.5
  // The MCU box where the design puts it, at the scale.
  const Point mcu = design::Text(design::Of().Mcu);
  program.ClickAt(mcu.X, mcu.Y);
  Keys({"ctrl+a"});
  Type("ATMega128");
  const Win32Window two = program.SettledAtWidth(1010);  // 673 x 1.5
  EXPECT_EQ(two.Outer.Width, 1010) << testing::PrintToString(two.Outer);
  EXPECT_EQ(two.Client.Height, 632);
}

TEST(WineLook, ACommaDecimalSymbolInTheRegionalSettingsShowsInTheListsAndThePreview) {
  const ScratchPrefix prefix({{"reg", "add", R"(HKCU\Control Panel\International)", "/v",
                               "sDecimal", "/t", "REG_SZ", "/d", ",", "/f"}});
  ASSERT_TRUE(prefix.Made());
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  const Point crystal = design::Text(design::Of().Crystal);
  EXPECT_EQ(program.CopyTextAt(crystal.X, crystal.Y), "7,3728");
  const Point preview = design::Middle(design::Of().PreviewButton);
  program.ClickAt(preview.X, preview.Y);
  const Point pane = design::Inside(design::Of().Pane);
  const std::optional<std::string> text = program.CopyTextAt(pane.X, pane.Y);
  ASSERT_TRUE(text);
  ShownForm shown(NumberFormat{","});
  headless::Of(shown.form.BitBtn1).Press();
  EXPECT_EQ(Lines(*text), shown.form.Memo1->Lines());
  EXPECT_FALSE(Program::ErrorBox());
}

}  // namespace
