// A planner cell's colours for each look, on a light and a dark theme.

#include "window/planner_cell_colors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Look = ui::PlannerCell::Look;

// WCAG 2's contrast ratio, written out here apart from the window's own.
double Channel(std::uint8_t value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(ui::Color c) {
  return 0.2126 * Channel(c.Red) + 0.7152 * Channel(c.Green) + 0.0722 * Channel(c.Blue);
}

double Ratio(ui::Color a, ui::Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Theme {
  const char* Name;
  ui::Color Text, Field;
};

// Windows' classic light colours and a dark theme's (Adwaita dark's text on
// GTK 3's dark field).
const Theme kThemes[] = {{"light", ui::kBlack, ui::kWhite},
                         {"dark", {0xEE, 0xEE, 0xEC}, {0x2D, 0x2D, 0x2D}}};

// The verdicts' colours (#B35900, #CC0000), a quarter of each mixed into
// white: 255 - (255 - c) / 4, rounded half up.
constexpr ui::Color kMarginalTint{0xEC, 0xD6, 0xBF};
constexpr ui::Color kBadTint{0xF2, 0xBF, 0xBF};

TEST(PlannerCellColors, EachLookOnEachTheme) {
  for (const Theme& theme : kThemes) {
    SCOPED_TRACE(theme.Name);
    const struct {
      Look look;
      PlannerCellColors expected;
    } cases[] = {
        {Look::Plain, {theme.Text, theme.Field, false}},
        // Dark on the light tints, whatever the theme.
        {Look::Marginal, {ui::kBlack, kMarginalTint, true}},
        {Look::Bad, {ui::kBlack, kBadTint, true}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(int(c.look));
      EXPECT_EQ(CellColors(c.look, theme.Text, theme.Field), c.expected);
    }
  }
  for (const ui::Color& tint : {kMarginalTint, kBadTint}) EXPECT_GE(Ratio(ui::kBlack, tint), 4.5);
}

// Ungraded digits: on the theme's field, fainter than its text but still at
// 4.5:1; faded as far as that allows, short of 5:1.
TEST(PlannerCellColors, FadedDigitsReadAtFourAndAHalfToOne) {
  // The rule is the ratio, never a theme's own grey, which on some themes
  // falls short of it.
  const Theme themes[] = {
      kThemes[0], kThemes[1], {"near white", {0x20, 0x20, 0x20}, {0xF0, 0xF0, 0xF0}}};
  for (const Theme& theme : themes) {
    SCOPED_TRACE(theme.Name);
    const PlannerCellColors faded = CellColors(Look::NotGraded, theme.Text, theme.Field);
    EXPECT_EQ(faded.Background, theme.Field);
    EXPECT_FALSE(faded.Tinted);
    EXPECT_NE(faded.Text, theme.Text);
    EXPECT_GE(Ratio(faded.Text, theme.Field), 4.5);
    EXPECT_LT(Ratio(faded.Text, theme.Field), 5.0);
    EXPECT_LT(Ratio(faded.Text, theme.Field), Ratio(theme.Text, theme.Field));
  }
}

}  // namespace
