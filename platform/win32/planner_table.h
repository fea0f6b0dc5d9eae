#pragma once

#include <windows.h>
// Needs windows.h first.
#include <commctrl.h>

#include <vector>

#include "window/components.h"

// A planner table in a report-view list: its columns, rows and current row,
// and its cells' looks while the list draws them.
namespace w32 {

HWND NewPlannerList(HWND parent, int dpi);

// Replaces the list's columns and rows with table's, each column as wide as
// its widest text; selects the current row alone.
// The table as a list view shows it: the row headers as a first column, the
// marks after the texts.
ui::PlannerTable WithRowHeaders(const ui::PlannerTable& table);

void FillPlannerList(HWND list, const ui::PlannerTable& table, int dpi);

// NM_CUSTOMDRAW of the list: each cell tinted by its verdict (grey digits
// where nothing is graded), bold where the cell is.
LRESULT DrawPlannerCell(const ui::PlannerTable& table, NMLVCUSTOMDRAW& draw, int dpi);

// NM_CUSTOMDRAW of the list's header: the marked column's caption bold.
LRESULT DrawPlannerHeader(const ui::PlannerTable& table, NMCUSTOMDRAW& draw, int dpi);

// The rows selected in the list, first to last.
std::vector<int> SelectedRows(HWND list);

}  // namespace w32
