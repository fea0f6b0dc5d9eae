// The verdict's colours against light and dark fields, and where the planner
// opens beside the window.

#include "window/contrast.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "settings/baud_verdict.h"
#include "tests/window/shown_form.h"
#include "window/baud_verdict_text.h"
#include "window/placement.h"

namespace {

using headless::Of;

// Fields as desktop themes draw them: white (Fusion, Adwaita), Breeze's
// #FCFCFC and #FAFAFA; Adwaita dark's (#242424 and GTK 3's #2D2D2D), a
// Fusion dark one (#2A2A2A) and black.
const ui::Color kLightFields[] = {{0xFF, 0xFF, 0xFF}, {0xFC, 0xFC, 0xFC}, {0xFA, 0xFA, 0xFA}};
const ui::Color kDarkFields[] = {
    {0x24, 0x24, 0x24}, {0x2D, 0x2D, 0x2D}, {0x2A, 0x2A, 0x2A}, {0x00, 0x00, 0x00}};

constexpr ui::Color kDarkOrange{0xB3, 0x59, 0x00};
constexpr ui::Color kRed{0xCC, 0x00, 0x00};

// Ratios WebAIM's contrast checker gives for them.
TEST(Contrast, RatiosOfKnownPairs) {
  EXPECT_DOUBLE_EQ(ContrastRatio(ui::kBlack, ui::kWhite), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(ui::kWhite, ui::kWhite), 1.0);
  EXPECT_NEAR(ContrastRatio({0x77, 0x77, 0x77}, ui::kWhite), 4.48, 0.005);
  EXPECT_NEAR(ContrastRatio({0x76, 0x76, 0x76}, ui::kWhite), 4.54, 0.005);
  EXPECT_NEAR(ContrastRatio(kDarkOrange, ui::kWhite), 4.83, 0.005);
  EXPECT_NEAR(ContrastRatio(kRed, ui::kWhite), 5.89, 0.005);
  // What the light field's colours gave on Adwaita dark's field.
  EXPECT_NEAR(ContrastRatio(kDarkOrange, kDarkFields[0]), 3.21, 0.005);
  EXPECT_NEAR(ContrastRatio(kRed, kDarkFields[0]), 2.6, 0.05);
}

TEST(Contrast, VerdictColoursStayOnLightFields) {
  for (const ui::Color& field : kLightFields) {
    EXPECT_EQ(VerdictColor(BaudVerdict::Marginal, field), kDarkOrange);
    EXPECT_EQ(VerdictColor(BaudVerdict::Bad, field), kRed);
    EXPECT_EQ(VerdictColor(BaudVerdict::Good, field), std::nullopt);
    EXPECT_EQ(VerdictColor(BaudVerdict::NotApplicable, field), std::nullopt);
  }
}

// Lightened until they read well, and still orange and red: the red channel
// the largest, orange's green above its blue, red's green and blue equal.
TEST(Contrast, VerdictColoursReadWellOnDarkFields) {
  for (const ui::Color& field : kDarkFields) {
    SCOPED_TRACE(testing::Message() << int(field.Red));
    const std::optional<ui::Color> orange = VerdictColor(BaudVerdict::Marginal, field);
    const std::optional<ui::Color> red = VerdictColor(BaudVerdict::Bad, field);
    ASSERT_TRUE(orange && red);
    for (BaudVerdict bad : {BaudVerdict::OutOfRange, BaudVerdict::Failed})
      EXPECT_EQ(VerdictColor(bad, field), red);
    for (const ui::Color& colour : {*orange, *red}) {
      EXPECT_GE(ContrastRatio(colour, field), 4.5);
      EXPECT_GT(colour.Red, colour.Green);
    }
    EXPECT_GT(orange->Green, orange->Blue);
    EXPECT_EQ(red->Green, red->Blue);
    EXPECT_NE(*orange, *red);
  }
}

// Ungraded digits: fainter than the text, but still at 4.5:1.
TEST(Contrast, FadedDigitsStillReadWell) {
  const std::pair<ui::Color, ui::Color> palettes[] = {{ui::kBlack, ui::kWhite},
                                                      {{0x2E, 0x34, 0x36}, {0xFF, 0xFF, 0xFF}},
                                                      {ui::kWhite, kDarkFields[0]},
                                                      {{0xEE, 0xEE, 0xEC}, kDarkFields[1]}};
  for (const auto& [text, field] : palettes) {
    const ui::Color faded = FadedTextColor(text, field);
    EXPECT_GE(ContrastRatio(faded, field), 4.5);
    EXPECT_LT(ContrastRatio(faded, field), ContrastRatio(text, field));
  }
}

// The window tells the verdict in a colour that reads on its boxes' field.
TEST(Contrast, TheBaudBoxTakesItsFieldIntoAccount) {
  ShownForm shown;
  TForm1& f = shown.form;
  Of(f.ComboBox2).Pick(18);  // 16 MHz
  Of(f.ComboBox1).Pick(14);  // 115200: marginal
  EXPECT_EQ(Of(f.ComboBox1).TextColor(), kDarkOrange);
  // The desktop turns dark: the box is told, and its colour follows.
  Of(f.ComboBox1).SetFieldColor(kDarkFields[0]);
  const std::optional<ui::Color> colour = Of(f.ComboBox1).TextColor();
  ASSERT_TRUE(colour);
  EXPECT_GE(ContrastRatio(*colour, kDarkFields[0]), 4.5);
  EXPECT_NE(*colour, kDarkOrange);
  Of(f.ComboBox1).SetFieldColor(ui::kWhite);
  EXPECT_EQ(Of(f.ComboBox1).TextColor(), kDarkOrange);
}

// Outer rectangles on a 1280 x 1024 screen; the window's is 463 x 450.
TEST(Placement, BesideTheOwnerWhereItFits) {
  const ui::Rect screen{0, 0, 1280, 1024};
  struct Row {
    const char* name;
    ui::Rect owner;
    int width, height;
    ui::Rect placed;
  } const rows[] = {
      {"right of a centred window", {408, 287, 463, 450}, 400, 430, {879, 287, 400, 430}},
      {"left where the right has no room", {800, 100, 463, 450}, 400, 430, {392, 100, 400, 430}},
      {"below where neither side has room", {300, 50, 700, 300}, 400, 430, {300, 358, 400, 430}},
      {"above where nothing else has room", {300, 560, 700, 300}, 400, 430, {300, 122, 400, 430}},
      {"kept on the screen at the bottom", {408, 700, 463, 300}, 400, 430, {879, 594, 400, 430}},
      {"narrowed to the wider side's room", {408, 0, 463, 1024}, 600, 430, {879, 0, 401, 430}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const ui::Rect placed = PlaceBeside(r.owner, r.width, r.height, screen);
    EXPECT_EQ(placed, r.placed);
    const bool apart =
        placed.Left >= r.owner.Left + r.owner.Width || placed.Left + placed.Width <= r.owner.Left ||
        placed.Top >= r.owner.Top + r.owner.Height || placed.Top + placed.Height <= r.owner.Top;
    EXPECT_TRUE(apart);
  }
}

// The second planner opens clear of the first; outer rectangles, gap 8.
TEST(Placement, ClearOfTheOwnersOtherWindows) {
  struct Row {
    const char* name;
    ui::Rect screen, owner;
    std::vector<ui::Rect> others;
    int width, height;
    ui::Rect placed;
  } const rows[] = {
      {"beside the owner with nothing else open",
       {0, 0, 1920, 1040},
       {100, 100, 457, 446},
       {},
       500,
       400,
       {565, 100, 500, 400}},
      {"below the owner where its right is taken and its left too narrow",
       {0, 0, 1920, 1040},
       {100, 100, 457, 446},
       {{565, 100, 500, 400}},
       500,
       400,
       {100, 554, 500, 400}},
      {"left of a centred owner where its right is taken",
       {0, 0, 1920, 1040},
       {623, 297, 673, 446},
       {{1304, 297, 560, 500}},
       560,
       500,
       {55, 297, 560, 500}},
      {"below the other where no side of the owner is clear",
       {0, 0, 1280, 1024},
       {0, 0, 700, 1024},
       {{708, 0, 500, 400}},
       500,
       400,
       {708, 408, 500, 400}},
      {"cut to the room right of the other where nothing else is clear",
       {0, 0, 1280, 1024},
       {0, 0, 700, 1024},
       {{708, 0, 500, 1024}},
       500,
       400,
       {1216, 0, 64, 400}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(PlaceBesideClear(r.owner, r.others, r.width, r.height, r.screen), r.placed);
  }
}

}  // namespace
