#include "platform/win32/planner_table.h"

#include <algorithm>
#include <string>

#include "platform/win32/component.h"
#include "platform/win32/fonts.h"
#include "platform/win32/text.h"
#include "window/planner_cell_colors.h"

namespace w32 {

namespace {

constexpr int kCellPadding = 6;  // design pixels each side of a cell's text
constexpr int kFrame = 2;        // design pixels of a selected tint's or the current cell's frame

COLORREF Ref(ui::Color color) { return RGB(color.Red, color.Green, color.Blue); }

int TextWidth(HDC dc, HFONT font, const std::string& text) {
  if (text.empty()) return 0;
  const std::wstring wide = Wide(text);
  SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
  return size.cx;
}

// A cell's text and its mark, a padding apart, a padding each side.
int CellWidth(HDC dc, const ui::PlannerCell& cell, int dpi) {
  const int padding = Scale(kCellPadding, dpi);
  int width = TextWidth(dc, DesignFont(dpi, cell.Bold), cell.Text) + 2 * padding;
  if (!cell.Mark.empty()) width += TextWidth(dc, DesignFont(dpi), cell.Mark) + padding;
  return width;
}

std::wstring ItemText(const ui::PlannerCell& cell) {
  return Wide(cell.Mark.empty() ? cell.Text : cell.Text + " " + cell.Mark);
}

void InsertColumn(HWND list, int index, const std::string& caption, bool right, int width) {
  std::wstring text = Wide(caption);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
  column.fmt = right ? LVCFMT_RIGHT : LVCFMT_LEFT;
  column.cx = width;
  column.pszText = text.data();
  ListView_InsertColumn(list, index, &column);
}

void SetItem(HWND list, int row, int column, const std::wstring& text) {
  std::wstring copy = text;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = copy.data();
  if (column == 0)
    ListView_InsertItem(list, &item);
  else
    SendMessageW(list, LVM_SETITEMTEXTW, row, LPARAM(&item));
}

void Clear(HWND list) {
  ListView_DeleteAllItems(list);
  while (ListView_DeleteColumn(list, 0)) {
  }
}

void SelectCurrentRow(HWND list, int row, int rows) {
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row < 0 || row >= rows) return;
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetSelectionMark(list, row);
  ListView_EnsureVisible(list, row, FALSE);
}

// A frame of width pixels just inside r.
void Frame(HDC dc, RECT r, int width, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  for (int i = 0; i < width; ++i) {
    FrameRect(dc, &r, brush);
    InflateRect(&r, -1, -1);
  }
  DeleteObject(brush);
}

struct Look {
  COLORREF Text, Back;
};

// A selected row's colours: the highlight while its list has the focus.
Look SelectionLook(bool active) {
  return active ? Look{GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)}
                : Look{GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE)};
}

ui::Color U(COLORREF color) { return {GetRValue(color), GetGValue(color), GetBValue(color)}; }

// The cell's colours on the window's own text and field colours.
PlannerCellColors LookOf(const ui::PlannerCell& cell) {
  return CellColors(cell.Tint, U(GetSysColor(COLOR_WINDOWTEXT)), U(GetSysColor(COLOR_WINDOW)));
}

// The cell's rectangle, short of the grid lines at its right and bottom.
RECT CellRect(HWND list, int row, int column) {
  RECT r{};
  ListView_GetItemRect(list, row, &r, LVIR_BOUNDS);
  const auto [left, right] = ColumnSpan(list, column);
  r.left = left;
  r.right = right - 1;
  r.bottom -= 1;
  return r;
}

// The mark at the cell's left, the text where the column aligns it.
void DrawTexts(HDC dc, const ui::PlannerCell& cell, RECT r, COLORREF color, int dpi) {
  const int padding = Scale(kCellPadding, dpi);
  InflateRect(&r, -padding, 0);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (!cell.Mark.empty()) {
    SelectObject(dc, DesignFont(dpi));
    const std::wstring mark = Wide(cell.Mark);
    RECT at = r;
    DrawTextW(dc, mark.c_str(), int(mark.size()), &at, kLine | DT_LEFT);
    if (!cell.RightAligned) {
      RECT measured = r;
      DrawTextW(dc, mark.c_str(), int(mark.size()), &measured, kLine | DT_LEFT | DT_CALCRECT);
      r.left = measured.right + padding;
    }
  }
  SelectObject(dc, DesignFont(dpi, cell.Bold));
  const std::wstring text = Wide(cell.Text);
  DrawTextW(dc, text.c_str(), int(text.size()), &r,
            kLine | (cell.RightAligned ? DT_RIGHT : DT_LEFT));
}

}  // namespace

HWND NewPlannerList(HWND parent, int dpi) {
  HWND list =
      CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                      WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SHOWSELALWAYS, 0,
                      0, 0, 0, parent, nullptr, Instance(), nullptr);
  ListView_SetExtendedListViewStyle(
      list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
  SendMessageW(list, WM_SETFONT, WPARAM(DesignFont(dpi)), FALSE);
  return list;
}

namespace {

int ColumnWidth(HDC dc, const ui::PlannerTable& table, std::size_t c, int dpi) {
  const bool marked = int(c) == table.MarkedHeader;
  int width = TextWidth(dc, DesignFont(dpi, marked), table.Header[c]) +
              2 * Scale(kCellPadding, dpi) + Scale(4, dpi);  // the header's own edge
  for (const std::vector<ui::PlannerCell>& row : table.Rows)
    if (c < row.size()) width = std::max(width, CellWidth(dc, row[c], dpi));
  return width;
}

bool RightAligned(const ui::PlannerTable& table, std::size_t c) {
  // The first column of a list is always left-aligned.
  return c > 0 && !table.Rows.empty() && c < table.Rows[0].size() && table.Rows[0][c].RightAligned;
}

// Whether a list showing shown keeps its columns and rows for table.
bool SameShape(const ui::PlannerTable& table, const ui::PlannerTable& shown) {
  if (table.Header.size() != shown.Header.size() || table.Rows.size() != shown.Rows.size())
    return false;
  for (std::size_t r = 0; r < table.Rows.size(); ++r)
    if (table.Rows[r].size() != shown.Rows[r].size()) return false;
  for (std::size_t c = 0; c < table.Header.size(); ++c)
    if (RightAligned(table, c) != RightAligned(shown, c)) return false;
  return true;
}

void SetCaption(HWND list, int column, const std::string& caption) {
  std::wstring text = Wide(caption);
  LVCOLUMNW item{};
  item.mask = LVCF_TEXT;
  item.pszText = text.data();
  ListView_SetColumn(list, column, &item);
}

void SetText(HWND list, int row, int column, const std::wstring& text) {
  std::wstring copy = text;
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = copy.data();
  SendMessageW(list, LVM_SETITEMTEXTW, row, LPARAM(&item));
}

}  // namespace

void FillPlannerList(HWND list, const ui::PlannerTable& table, const ui::PlannerTable* shown,
                     int dpi) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  // Typing refreshes the tables at every key, and a list control is slow to
  // fill: of the same shape, only what changed is set.
  const bool inPlace = shown && SameShape(table, *shown);
  if (!inPlace) Clear(list);
  HDC dc = GetDC(list);
  const HGDIOBJ before = SelectObject(dc, DesignFont(dpi));
  for (std::size_t c = 0; c < table.Header.size(); ++c) {
    const int width = ColumnWidth(dc, table, c, dpi);
    if (!inPlace) {
      InsertColumn(list, int(c), table.Header[c], RightAligned(table, c), width);
      continue;
    }
    if (ListView_GetColumnWidth(list, int(c)) != width)
      ListView_SetColumnWidth(list, int(c), width);
    if (table.Header[c] != shown->Header[c]) SetCaption(list, int(c), table.Header[c]);
  }
  SelectObject(dc, before);
  ReleaseDC(list, dc);
  for (std::size_t r = 0; r < table.Rows.size(); ++r)
    for (std::size_t c = 0; c < table.Rows[r].size() && c < table.Header.size(); ++c) {
      const std::wstring text = ItemText(table.Rows[r][c]);
      if (!inPlace)
        SetItem(list, int(r), int(c), text);
      else if (text != ItemText(shown->Rows[r][c]))
        SetText(list, int(r), int(c), text);
    }
  SelectCurrentRow(list, table.CurrentRow, int(table.Rows.size()));
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  // The marked column's bold caption is drawn from the table.
  if (inPlace) InvalidateRect(ListView_GetHeader(list), nullptr, TRUE);
}

void FillRowHeaderList(HWND list, const ui::PlannerTable& table, const ui::PlannerTable* shown,
                       int dpi) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  const bool inPlace = shown && shown->RowHeaders.size() == table.RowHeaders.size() &&
                       ListView_GetItemCount(list) == int(table.RowHeaders.size()) &&
                       Header_GetItemCount(ListView_GetHeader(list)) == 1;
  if (!inPlace) Clear(list);
  HDC dc = GetDC(list);
  const HGDIOBJ before = SelectObject(dc, DesignFont(dpi));
  int width = TextWidth(dc, DesignFont(dpi), table.RowHeaderCaption) +
              2 * Scale(kCellPadding, dpi) + Scale(4, dpi);
  for (const ui::PlannerCell& header : table.RowHeaders)
    width = std::max(width, CellWidth(dc, header, dpi));
  SelectObject(dc, before);
  ReleaseDC(list, dc);
  if (!inPlace) {
    InsertColumn(list, 0, table.RowHeaderCaption, false, width);
  } else {
    if (ListView_GetColumnWidth(list, 0) != width) ListView_SetColumnWidth(list, 0, width);
    if (table.RowHeaderCaption != shown->RowHeaderCaption)
      SetCaption(list, 0, table.RowHeaderCaption);
  }
  for (std::size_t r = 0; r < table.RowHeaders.size(); ++r) {
    const std::wstring text = ItemText(table.RowHeaders[r]);
    if (!inPlace)
      SetItem(list, int(r), 0, text);
    else if (text != ItemText(shown->RowHeaders[r]))
      SetText(list, int(r), 0, text);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

LRESULT DrawPlannerCell(const ui::PlannerTable& table, int current, NMLVCUSTOMDRAW& draw, int dpi) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int row = int(draw.nmcd.dwItemSpec), column = draw.iSubItem;
      if (row < 0 || row >= int(table.Rows.size()) || column < 0 ||
          column >= int(table.Rows[row].size()))
        return CDRF_DODEFAULT;
      HWND list = draw.nmcd.hdr.hwndFrom;
      const ui::PlannerCell& cell = table.Rows[row][column];
      const bool selected = ListView_GetItemState(list, row, LVIS_SELECTED) & LVIS_SELECTED;
      const bool focused = ListView_GetItemState(list, row, LVIS_FOCUSED) & LVIS_FOCUSED;
      const bool active = GetFocus() == list;
      const bool isCurrent = focused && column == current;
      const PlannerCellColors colors = LookOf(cell);
      // An untinted cell takes the selection's colours; a tinted one, and the
      // current cell, keep theirs inside a frame.
      const bool filled = selected && !colors.Tinted && !isCurrent;
      const Look look =
          filled ? SelectionLook(active) : Look{Ref(colors.Text), Ref(colors.Background)};
      const RECT r = CellRect(list, row, column);
      HDC dc = draw.nmcd.hdc;
      SetBkColor(dc, look.Back);
      ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
      DrawTexts(dc, cell, r, look.Text, dpi);
      const int frame = Scale(kFrame, dpi);
      if (isCurrent)
        Frame(dc, r, frame, GetSysColor(COLOR_WINDOWTEXT));
      else if (selected && colors.Tinted)
        Frame(dc, r, frame, GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
      return CDRF_SKIPDEFAULT;
    }
  }
  return CDRF_DODEFAULT;
}

LRESULT DrawRowHeader(const ui::PlannerTable& table, HWND cells, NMLVCUSTOMDRAW& draw, int dpi) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int row = int(draw.nmcd.dwItemSpec);
      if (row < 0 || row >= int(table.RowHeaders.size())) return CDRF_DODEFAULT;
      const bool selected = ListView_GetItemState(cells, row, LVIS_SELECTED) & LVIS_SELECTED;
      const bool active = GetFocus() == cells;
      // Row headers are drawn as buttons' faces, the selected one as selected.
      const Look look = SelectionLook(selected && active);
      const RECT r = CellRect(draw.nmcd.hdr.hwndFrom, row, 0);
      HDC dc = draw.nmcd.hdc;
      SetBkColor(dc, look.Back);
      ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
      DrawTexts(dc, table.RowHeaders[row], r, look.Text, dpi);
      return CDRF_SKIPDEFAULT;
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

std::pair<int, int> ColumnSpan(HWND list, int column) {
  HWND header = ListView_GetHeader(list);
  RECT r{};
  if (!Header_GetItemRect(header, column, &r)) return {0, 0};
  MapWindowPoints(header, list, reinterpret_cast<POINT*>(&r), 2);
  return {int(r.left), int(r.right)};
}

void ShowColumn(HWND list, int column) {
  RECT client;
  GetClientRect(list, &client);
  const auto [left, right] = ColumnSpan(list, column);
  int by = 0;
  if (left < 0)
    by = left;
  else if (right > client.right)
    by = std::min(left, int(right - client.right));
  if (by != 0) ListView_Scroll(list, by, 0);
}

std::vector<int> SelectedRows(HWND list) {
  std::vector<int> rows;
  for (int row = -1; (row = ListView_GetNextItem(list, row, LVNI_SELECTED)) >= 0;)
    rows.push_back(row);
  return rows;
}

}  // namespace w32
