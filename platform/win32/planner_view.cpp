#include "platform/win32/planner_view.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/application.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/fonts.h"
#include "platform/win32/placement.h"
#include "platform/win32/planner_table.h"
#include "platform/win32/text.h"

namespace w32 {

namespace {

constexpr wchar_t kClass[] = L"usartcfg.Planner";
// Design pixels.
constexpr int kWidth = 720, kHeight = 520, kMargin = 8, kGap = 4, kSpanHeight = 20;
constexpr int kTipWidth = 480;  // a tip's lines break only at its newlines

void RegisterClassOnce() {
  static const bool registered = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = Instance();
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.lpszClassName = kClass;
    return RegisterClassExW(&type) != 0;
  }();
  (void)registered;
}

bool Held(int key) { return GetKeyState(key) < 0; }

int Height(const RECT& r) { return r.bottom - r.top; }
int Width(const RECT& r) { return r.right - r.left; }

}  // namespace

PlannerView::PlannerView(HWND owner, const std::string& title,
                         std::function<void(PlannerView&)> gone)
    : owner_(owner), dpi_(DpiOf(owner)), gone_(std::move(gone)) {
  RegisterClassOnce();
  window_ =
      CreateWindowExW(0, kClass, Wide(title).c_str(),
                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
                      CW_USEDEFAULT, CW_USEDEFAULT, Scale(kWidth, dpi_), Scale(kHeight, dpi_),
                      owner, nullptr, Instance(), nullptr);
  dpi_ = DpiOf(window_);
  SetWindowPos(window_, nullptr, 0, 0, Scale(kWidth, dpi_), Scale(kHeight, dpi_),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Attach(window_, this);
  SetWindowLongPtrW(window_, GWLP_USERDATA, LONG_PTR(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(&PlannerView::Proc));

  // Children come below the ones made before them: the lists over the tabs.
  for (int t : {0, 1}) {
    notes_[t] = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                                window_, nullptr, Instance(), nullptr);
    lists_[t] = NewPlannerList(window_, dpi_);
    listMessages_[t] = [this, t](HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
      return ListMessage(t, list, message, wParam, lParam);
    };
    Subclass(lists_[t], &listMessages_[t]);
  }
  tabs_ =
      CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP,
                      0, 0, 0, 0, window_, nullptr, Instance(), nullptr);
  for (const wchar_t* caption : {L"波特率", L"晶振"}) {
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<wchar_t*>(caption);
    TabCtrl_InsertItem(tabs_, TabCtrl_GetItemCount(tabs_), &tab);
  }
  // One tooltip for each list; it asks for the text of the cell under the
  // pointer when it shows.
  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                         WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, Instance(), nullptr);
  for (HWND list : lists_) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = UINT_PTR(list);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip_, TTM_ADDTOOLW, 0, LPARAM(&tool));
  }
  ApplyDpi();
  ShowPage(0);
}

PlannerView::~PlannerView() {
  if (window_) DestroyWindow(window_);
}

void PlannerView::Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals) {
  if (!window_) return;
  if (spanCaptions_.empty()) {
    for (const ui::PlannerTable::Span& span : rates.Spans) {
      HWND caption =
          CreateWindowExW(0, L"STATIC", Wide(span.Caption).c_str(),
                          WS_CHILD | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX | WS_BORDER, 0, 0, 0,
                          0, window_, nullptr, Instance(), nullptr);
      SendMessageW(caption, WM_SETFONT, WPARAM(DesignFont(dpi_)), FALSE);
      spanCaptions_.push_back(caption);
    }
  }
  tables_ = {WithRowHeaders(rates), WithRowHeaders(crystals)};
  rowHeaders_ = {!rates.RowHeaders.empty(), !crystals.RowHeaders.empty()};
  for (int t : {0, 1}) {
    FillPlannerList(lists_[t], tables_[t], dpi_);
    currentColumn_[t] = tables_[t].CurrentColumn;
    SetWindowTextW(notes_[t], Wide(tables_[t].Note).c_str());
  }
  ShowPage(TabCtrl_GetCurSel(tabs_));
}

void PlannerView::BringToFront() {
  if (!window_) return;
  if (!placed_) {
    placed_ = true;
    PlaceBesideOwner();
  }
  ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(lists_[TabCtrl_GetCurSel(tabs_)]);
}

void PlannerView::Close() {
  if (window_) DestroyWindow(window_);
}

int PlannerView::TableOf(HWND window) const {
  for (int t : {0, 1})
    if (window && window == lists_[t]) return t;
  return -1;
}

void PlannerView::ShowPage(int table) {
  if (table < 0) table = 0;
  // The keys go on to the list shown: hiding the other takes its focus.
  const HWND focus = GetFocus();
  const bool inList = focus && (focus == lists_[0] || focus == lists_[1]);
  for (int t : {0, 1}) {
    ShowWindow(lists_[t], t == table ? SW_SHOW : SW_HIDE);
    ShowWindow(notes_[t], t == table && !tables_[t].Note.empty() ? SW_SHOW : SW_HIDE);
  }
  for (HWND caption : spanCaptions_) ShowWindow(caption, table == 0 ? SW_SHOW : SW_HIDE);
  if (inList) SetFocus(lists_[table]);
  Layout();
}

// The tabs fill the window; a page's note, span captions and list fill the
// tabs' display area, top to bottom.
void PlannerView::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  const int margin = Scale(kMargin, dpi_), gap = Scale(kGap, dpi_);
  RECT tabs = client;
  InflateRect(&tabs, -margin, -margin);
  SetWindowPos(tabs_, HWND_BOTTOM, tabs.left, tabs.top, Width(tabs), Height(tabs), SWP_NOACTIVATE);
  RECT page = tabs;
  TabCtrl_AdjustRect(tabs_, FALSE, &page);
  InflateRect(&page, -gap, -gap);
  for (int t : {0, 1}) {
    int top = page.top;
    if (!tables_[t].Note.empty()) {
      RECT note{0, 0, Width(page), 0};
      const std::wstring text = Wide(tables_[t].Note);
      HDC dc = GetDC(notes_[t]);
      const HGDIOBJ before = SelectObject(dc, DesignFont(dpi_));
      DrawTextW(dc, text.c_str(), int(text.size()), &note, DT_CALCRECT | DT_WORDBREAK);
      SelectObject(dc, before);
      ReleaseDC(notes_[t], dc);
      SetWindowPos(notes_[t], nullptr, page.left, top, Width(page), Height(note),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      top += Height(note) + gap;
    }
    if (t == 0 && !spanCaptions_.empty()) top += Scale(kSpanHeight, dpi_);
    SetWindowPos(lists_[t], nullptr, page.left, top, Width(page),
                 std::max(0, int(page.bottom) - top), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  PlaceSpanCaptions();
}

// Over the columns they span, as the header shows them now.
void PlannerView::PlaceSpanCaptions() {
  if (spanCaptions_.empty()) return;
  HWND header = ListView_GetHeader(lists_[0]);
  RECT list;
  GetWindowRect(lists_[0], &list);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&list), 2);
  const int height = Scale(kSpanHeight, dpi_);
  for (std::size_t i = 0; i < spanCaptions_.size() && i < tables_[0].Spans.size(); ++i) {
    const ui::PlannerTable::Span& span = tables_[0].Spans[i];
    RECT first{}, last{};
    if (!Header_GetItemRect(header, span.FirstColumn, &first) ||
        !Header_GetItemRect(header, span.FirstColumn + span.Columns - 1, &last))
      continue;
    RECT at{first.left, 0, last.right, 0};
    MapWindowPoints(header, window_, reinterpret_cast<POINT*>(&at), 2);
    const int left = std::max(at.left, list.left), right = std::min(at.right, list.right);
    SetWindowPos(spanCaptions_[i], nullptr, left, list.top - height, std::max(0, right - left),
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void PlannerView::ApplyDpi() {
  const HFONT font = DesignFont(dpi_);
  SendMessageW(tip_, WM_SETFONT, WPARAM(font), FALSE);
  SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, Scale(kTipWidth, dpi_));
  for (HWND child : {tabs_, notes_[0], notes_[1], lists_[0], lists_[1]})
    SendMessageW(child, WM_SETFONT, WPARAM(font), TRUE);
  for (HWND caption : spanCaptions_) SendMessageW(caption, WM_SETFONT, WPARAM(font), TRUE);
  for (int t : {0, 1})
    if (!tables_[t].Header.empty()) FillPlannerList(lists_[t], tables_[t], dpi_);
  Layout();
}

void PlannerView::PlaceBesideOwner() {
  RECT form;
  GetWindowRect(owner_, &form);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT at = PlaceBeside(form, monitor.rcWork, Scale(kWidth, dpi_), Scale(kHeight, dpi_));
  SetWindowPos(window_, nullptr, at.left, at.top, Width(at), Height(at),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlannerView::Pick(int table, int row, int column) {
  if (!OnPick || row < 0) return;
  // The owner's handlers may close this window: nothing of it is used after.
  const auto pick = OnPick;
  // A list's first column is the row headers, where the table has them.
  const int shown = rowHeaders_[table] ? column - 1 : column;
  Application::Dispatch(owner_, [&] { pick(table, row, shown); });
}

void PlannerView::CopyRows(int table) {
  if (!OnCopyRows) return;
  const std::vector<int> rows = SelectedRows(lists_[table]);
  Application::Dispatch(owner_, [&] { PutOnClipboard(window_, OnCopyRows(table, rows)); });
}

bool PlannerView::PreTranslate(const MSG& message) {
  if (!window_) return false;
  if (message.message != WM_KEYDOWN) return IsDialogMessageW(window_, const_cast<MSG*>(&message));
  const int table = TableOf(message.hwnd);
  const bool control = Held(VK_CONTROL), shift = Held(VK_SHIFT), alt = Held(VK_MENU);
  if (message.wParam == VK_ESCAPE) {
    Close();
    return true;
  }
  if (message.wParam == VK_TAB && control) {
    const int next = (TabCtrl_GetCurSel(tabs_) + 1) % 2;
    TabCtrl_SetCurSel(tabs_, next);
    ShowPage(next);
    return true;
  }
  if (table >= 0 && message.wParam == VK_RETURN && !control && !shift && !alt) {
    Pick(table, ListView_GetNextItem(lists_[table], -1, LVNI_FOCUSED), currentColumn_[table]);
    return true;
  }
  if (table >= 0 && message.wParam == 'C' && control && !shift && !alt) {
    CopyRows(table);
    return true;
  }
  return IsDialogMessageW(window_, const_cast<MSG*>(&message));
}

LRESULT PlannerView::ListMessage(int table, HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto& header = *reinterpret_cast<NMHDR*>(lParam);
    if (header.hwndFrom == ListView_GetHeader(list) && header.code == NM_CUSTOMDRAW)
      return DrawPlannerHeader(tables_[table], reinterpret_cast<NMCUSTOMDRAW&>(header), dpi_);
  }
  if (message == WM_MOUSEMOVE) {
    // Another cell: the tip that shows goes, and the next asks anew.
    const std::pair<int, int> cell =
        CellAt(list, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
    if (cell != tipCell_[table]) {
      tipCell_[table] = cell;
      SendMessageW(tip_, TTM_POP, 0, 0);
    }
  }
  const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
  // The captions follow the columns as they scroll or change width.
  if (table == 0 && (message == WM_HSCROLL || message == WM_NOTIFY || message == WM_KEYDOWN ||
                     message == WM_MOUSEHWHEEL || message == WM_MOUSEWHEEL))
    PlaceSpanCaptions();
  return result;
}

std::pair<int, int> PlannerView::CellAt(HWND list, POINT at) {
  LVHITTESTINFO hit{};
  hit.pt = at;
  if (ListView_SubItemHitTest(list, &hit) < 0 || hit.iItem < 0) return {-1, -1};
  return {hit.iItem, hit.iSubItem};
}

// The text of the cell under the pointer; none where it has none.
std::wstring* PlannerView::CellTip(int table) {
  POINT at;
  GetCursorPos(&at);
  ScreenToClient(lists_[table], &at);
  const auto [row, column] = CellAt(lists_[table], at);
  const auto& rows = tables_[table].Rows;
  if (row < 0 || row >= int(rows.size()) || column < 0 || column >= int(rows[row].size()))
    return nullptr;
  tipText_ = WindowsLines(rows[row][column].ToolTip);
  return &tipText_;
}

bool PlannerView::Notified(const NMHDR& header, LRESULT& result) {
  if (header.hwndFrom == tip_ && header.code == TTN_GETDISPINFOW) {
    auto& info = reinterpret_cast<NMTTDISPINFOW&>(const_cast<NMHDR&>(header));
    const int table = TableOf(reinterpret_cast<HWND>(header.idFrom));
    std::wstring* text = table >= 0 ? CellTip(table) : nullptr;
    info.lpszText = text ? text->data() : const_cast<wchar_t*>(L"");
    return true;
  }
  if (header.hwndFrom == tabs_ && header.code == TCN_SELCHANGE) {
    ShowPage(TabCtrl_GetCurSel(tabs_));
    return true;
  }
  const int table = TableOf(header.hwndFrom);
  if (table < 0) return false;
  switch (header.code) {
    case NM_CUSTOMDRAW:
      result = DrawPlannerCell(
          tables_[table], *reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)), dpi_);
      return true;
    case NM_CLICK:
    case NM_DBLCLK: {
      const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
      if (activate.iItem >= 0) {
        currentColumn_[table] = activate.iSubItem;
        // The window keeps the column across its refreshes.
        if (OnCurrentChange)
          OnCurrentChange(table, activate.iItem,
                          rowHeaders_[table] ? activate.iSubItem - 1 : activate.iSubItem);
      }
      if (header.code == NM_DBLCLK) Pick(table, activate.iItem, activate.iSubItem);
      return true;
    }
  }
  return false;
}

LRESULT CALLBACK PlannerView::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<PlannerView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!view) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  Application::Dispatch(window, [&] { result = view->Handle(message, wParam, lParam); });
  return result;
}

LRESULT PlannerView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (Notified(*reinterpret_cast<const NMHDR*>(lParam), result)) return result;
      break;
    }
    case WM_SIZE:
      Layout();
      return 0;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wParam);
      const RECT& at = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, at.left, at.top, Width(at), Height(at),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyDpi();
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(lists_[TabCtrl_GetCurSel(tabs_)]);
      return 0;
    case WM_DESTROY:
      NotifyClosed();
      break;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      window_ = nullptr;
      if (gone_) gone_(*this);
      return result;
    }
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void PlannerView::NotifyClosed() {
  if (!OnClose) return;
  const auto closed = std::move(OnClose);
  OnClose = nullptr;
  Application::Dispatch(owner_, closed);
}

}  // namespace w32
