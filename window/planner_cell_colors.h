#pragma once

#include "window/components.h"

// The colours a planner cell is drawn in, from its look and the theme's text
// and field colours, the same on every platform.
struct PlannerCellColors {
  ui::Color Text, Background;
  // The background tells a verdict: a selected cell keeps it, with the
  // selection drawn as a frame around it, so the verdict stays in view.
  bool Tinted = false;
  friend bool operator==(const PlannerCellColors&, const PlannerCellColors&) = default;
};

// Plain: the theme's own. NotGraded: the text faded toward the field as far
// as it still reads at 4.5:1 (FadedTextColor). Marginal and Bad: black on the
// verdict's light tint (VerdictBackground), whatever the theme.
PlannerCellColors CellColors(ui::PlannerCell::Look look, ui::Color text, ui::Color field);
