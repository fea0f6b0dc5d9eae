#include "platform/win32/planner_table.h"

#include <algorithm>

#include "platform/win32/component.h"
#include "platform/win32/fonts.h"
#include "platform/win32/text.h"
#include "window/baud_verdict_text.h"

namespace w32 {

namespace {

constexpr int kCellPadding = 14;  // design pixels beside a cell's text

COLORREF Ref(ui::Color color) { return RGB(color.Red, color.Green, color.Blue); }

int TextWidth(HDC dc, HFONT font, const std::string& text) {
  const std::wstring wide = Wide(text);
  SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
  return size.cx;
}

std::vector<int> ColumnWidths(HWND list, const ui::PlannerTable& table, int dpi) {
  HDC dc = GetDC(list);
  const HGDIOBJ before = SelectObject(dc, DesignFont(dpi));
  std::vector<int> widths;
  for (std::size_t c = 0; c < table.Header.size(); ++c) {
    const bool marked = int(c) == table.MarkedHeader;
    int width = TextWidth(dc, DesignFont(dpi, marked), table.Header[c]);
    for (const std::vector<ui::PlannerCell>& row : table.Rows)
      if (c < row.size())
        width = std::max(width, TextWidth(dc, DesignFont(dpi, row[c].Bold), row[c].Text));
    widths.push_back(width + Scale(kCellPadding, dpi));
  }
  SelectObject(dc, before);
  ReleaseDC(list, dc);
  return widths;
}

}  // namespace

HWND NewPlannerList(HWND parent, int dpi) {
  HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 0, 0,
                              parent, nullptr, Instance(), nullptr);
  ListView_SetExtendedListViewStyle(
      list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
  SendMessageW(list, WM_SETFONT, WPARAM(DesignFont(dpi)), FALSE);
  return list;
}

ui::PlannerTable WithRowHeaders(const ui::PlannerTable& table) {
  ui::PlannerTable shown = table;
  for (std::vector<ui::PlannerCell>& row : shown.Rows)
    for (ui::PlannerCell& cell : row)
      if (!cell.Mark.empty()) cell.Text += " " + cell.Mark;
  if (table.RowHeaders.empty()) return shown;
  shown.Header.insert(shown.Header.begin(), table.RowHeaderCaption);
  for (std::size_t r = 0; r < shown.Rows.size() && r < table.RowHeaders.size(); ++r)
    shown.Rows[r].insert(shown.Rows[r].begin(), table.RowHeaders[r]);
  for (ui::PlannerTable::Span& span : shown.Spans) ++span.FirstColumn;
  if (shown.MarkedHeader >= 0) ++shown.MarkedHeader;
  ++shown.CurrentColumn;
  return shown;
}

void FillPlannerList(HWND list, const ui::PlannerTable& table, int dpi) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(list);
  while (ListView_DeleteColumn(list, 0)) {
  }
  const std::vector<int> widths = ColumnWidths(list, table, dpi);
  for (std::size_t c = 0; c < table.Header.size(); ++c) {
    std::wstring caption = Wide(table.Header[c]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    // The first column of a list is always left-aligned.
    const bool right =
        c > 0 && !table.Rows.empty() && c < table.Rows[0].size() && table.Rows[0][c].RightAligned;
    column.fmt = right ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = widths[c];
    column.pszText = caption.data();
    ListView_InsertColumn(list, int(c), &column);
  }
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    const std::vector<ui::PlannerCell>& cells = table.Rows[r];
    for (std::size_t c = 0; c < cells.size() && c < table.Header.size(); ++c) {
      std::wstring text = Wide(cells[c].Text);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = int(r);
      item.iSubItem = int(c);
      item.pszText = text.data();
      if (c == 0)
        ListView_InsertItem(list, &item);
      else
        SendMessageW(list, LVM_SETITEMTEXTW, r, LPARAM(&item));
    }
  }
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (table.CurrentRow >= 0 && table.CurrentRow < int(table.Rows.size())) {
    ListView_SetItemState(list, table.CurrentRow, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetSelectionMark(list, table.CurrentRow);
    ListView_EnsureVisible(list, table.CurrentRow, FALSE);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

LRESULT DrawPlannerCell(const ui::PlannerTable& table, NMLVCUSTOMDRAW& draw, int dpi) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const std::size_t row = draw.nmcd.dwItemSpec, column = std::size_t(draw.iSubItem);
      if (row >= table.Rows.size() || column >= table.Rows[row].size()) return CDRF_DODEFAULT;
      const ui::PlannerCell& cell = table.Rows[row][column];
      draw.clrText = GetSysColor(COLOR_WINDOWTEXT);
      draw.clrTextBk = GetSysColor(COLOR_WINDOW);
      switch (cell.Tint) {
        case ui::PlannerCell::Look::NotGraded:
          draw.clrText = GetSysColor(COLOR_GRAYTEXT);
          break;
        case ui::PlannerCell::Look::Marginal:
          draw.clrText = RGB(0, 0, 0);  // dark on the light tint, whatever the theme
          draw.clrTextBk = Ref(*VerdictBackground(BaudVerdict::Marginal));
          break;
        case ui::PlannerCell::Look::Bad:
          draw.clrText = RGB(0, 0, 0);
          draw.clrTextBk = Ref(*VerdictBackground(BaudVerdict::Bad));
          break;
        case ui::PlannerCell::Look::Plain:
          break;
      }
      SelectObject(draw.nmcd.hdc, DesignFont(dpi, cell.Bold));
      return CDRF_NEWFONT;
    }
  }
  return CDRF_DODEFAULT;
}

LRESULT DrawPlannerHeader(const ui::PlannerTable& table, NMCUSTOMDRAW& draw, int dpi) {
  if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.dwDrawStage == CDDS_ITEMPREPAINT && int(draw.dwItemSpec) == table.MarkedHeader) {
    SelectObject(draw.hdc, DesignFont(dpi, true));
    return CDRF_NEWFONT;
  }
  return CDRF_DODEFAULT;
}

std::vector<int> SelectedRows(HWND list) {
  std::vector<int> rows;
  for (int row = -1; (row = ListView_GetNextItem(list, row, LVNI_SELECTED)) >= 0;)
    rows.push_back(row);
  return rows;
}

}  // namespace w32
