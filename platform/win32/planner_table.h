#pragma once

#include <windows.h>
// Needs windows.h first.
#include <commctrl.h>

#include <vector>

#include "window/components.h"

// A planner table in report-view lists: one for its cells, and beside it,
// where the table has row headers, one for them that stays put while the
// cells scroll sideways. The lists draw their cells themselves: a tinted
// cell keeps its tint when selected, inside a frame; the current cell is
// framed in the text colour.
namespace w32 {

HWND NewPlannerList(HWND parent, int dpi);

// Gives the list the table's columns and rows, each column as wide as its
// widest text; selects the current row alone. A cell's text holds its mark
// too, for the tips and screen readers. shown is the table the list shows
// now, if any: of the same shape, the list keeps its items and scroll.
void FillPlannerList(HWND list, const ui::PlannerTable& table, const ui::PlannerTable* shown,
                     int dpi);
// The row headers and their caption in a list of one column.
void FillRowHeaderList(HWND list, const ui::PlannerTable& table, const ui::PlannerTable* shown,
                       int dpi);

// NM_CUSTOMDRAW of the cells' list, whose current cell is in column
// current of the focused row.
LRESULT DrawPlannerCell(const ui::PlannerTable& table, int current, NMLVCUSTOMDRAW& draw, int dpi);
// NM_CUSTOMDRAW of the row headers' list, beside cells (whose selection
// its rows show).
LRESULT DrawRowHeader(const ui::PlannerTable& table, HWND cells, NMLVCUSTOMDRAW& draw, int dpi);

// NM_CUSTOMDRAW of a list's header: the marked column's caption bold.
LRESULT DrawPlannerHeader(const ui::PlannerTable& table, NMCUSTOMDRAW& draw, int dpi);

// A column's left and right in the list's client area, as scrolled now.
std::pair<int, int> ColumnSpan(HWND list, int column);
// Scrolls the list sideways, the least, to bring a column into view.
void ShowColumn(HWND list, int column);

// The rows selected in the list, first to last.
std::vector<int> SelectedRows(HWND list);

}  // namespace w32
