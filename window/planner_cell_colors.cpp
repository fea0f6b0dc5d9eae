#include "window/planner_cell_colors.h"

#include "settings/baud_verdict.h"
#include "window/baud_verdict_text.h"
#include "window/contrast.h"

PlannerCellColors CellColors(ui::PlannerCell::Look look, ui::Color text, ui::Color field) {
  using Look = ui::PlannerCell::Look;
  const auto tint = [](BaudVerdict verdict) {
    return PlannerCellColors{ui::kBlack, *VerdictBackground(verdict), true};
  };
  switch (look) {
    case Look::NotGraded:
      return {FadedTextColor(text, field), field};
    case Look::Marginal:
      return tint(BaudVerdict::Marginal);
    case Look::Bad:
      return tint(BaudVerdict::Bad);
    case Look::Plain:
      break;
  }
  return {text, field};
}
