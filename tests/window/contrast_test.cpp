// The verdict's colours against light and dark fields.

#include "window/contrast.h"

#include <gtest/gtest.h>

#include <optional>

#include "settings/baud_verdict.h"
#include "tests/window/shown_form.h"
#include "window/baud_verdict_text.h"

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

}  // namespace
