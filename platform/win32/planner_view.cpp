#include "platform/win32/planner_view.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/application.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/fonts.h"
#include "platform/win32/planner_table.h"
#include "platform/win32/text.h"
#include "window/baud_planner_model.h"
#include "window/placement.h"

namespace w32 {

namespace {

constexpr wchar_t kClass[] = L"usartcfg.Planner";
// Design pixels.
constexpr int kMargin = 8, kGap = 4, kSpanHeight = 20;
constexpr int kEditWidth = 90, kSeenWidth = 120, kComboDrop = 200;
constexpr int kDiagnosisPage = 2;
constexpr int kDiagnosisLines = 5;  // the reading's room at the least, in lines
constexpr wchar_t kSeenCaption[] = L"终端能正确读出文字时的波特率(Bps)：";
constexpr const wchar_t* kLinkCaptions[] = {L"本端时钟", L"误差", L"对端", L"误差", L"波特率"};
constexpr int kTabPadding[] = {8, 4};  // design pixels beside and above a tab's caption
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr int kTipWidth = 480;  // a tip's lines break only at its newlines

int Height(const RECT& r) { return r.bottom - r.top; }
int Width(const RECT& r) { return r.right - r.left; }

ui::Rect R(const RECT& r) { return {int(r.left), int(r.top), Width(r), Height(r)}; }

// A list's edges, without its scroll bars.
SIZE Edges(HWND list) {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(list, GWL_STYLE)) & ~(WS_HSCROLL | WS_VSCROLL),
                     FALSE, DWORD(GetWindowLongPtrW(list, GWL_EXSTYLE)));
  return {Width(r), Height(r)};
}

// A list keeps the scroll bars of a smaller size, which take the room its
// rows need: it sets them anew where they are still needed.
void DropScrollBars(HWND list) {
  if (GetWindowLongPtrW(list, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL))
    ShowScrollBar(list, SB_BOTH, FALSE);
}

int RowHeight(HWND list) {
  RECT r{};
  if (ListView_GetItemCount(list) == 0 || !ListView_GetItemRect(list, 0, &r, LVIR_BOUNDS)) return 0;
  return Height(r);
}

int HeaderHeight(HWND list) {
  RECT area{0, 0, 1000, 1000};
  WINDOWPOS at{};
  HDLAYOUT layout{&area, &at};
  Header_Layout(ListView_GetHeader(list), &layout);
  return at.cy;
}

int ColumnsWidth(HWND list) {
  int width = 0;
  const int columns = Header_GetItemCount(ListView_GetHeader(list));
  for (int c = 0; c < columns; ++c) width += ListView_GetColumnWidth(list, c);
  return width;
}

// A text's size in the design font, broken into lines at width (0: at its
// newlines only).
SIZE TextSize(HWND window, const std::wstring& text, int width, int dpi) {
  RECT r{0, 0, width, 0};
  HDC dc = GetDC(window);
  const HGDIOBJ before = SelectObject(dc, DesignFont(dpi));
  DrawTextW(dc, text.c_str(), int(text.size()), &r,
            DT_CALCRECT | DT_NOPREFIX | (width > 0 ? DT_WORDBREAK : 0));
  SelectObject(dc, before);
  ReleaseDC(window, dc);
  return {Width(r), Height(r)};
}

int NoteHeight(HWND note, const std::string& text, int width, int dpi) {
  if (text.empty()) return 0;
  return TextSize(note, Wide(text), width, dpi).cy;
}

HWND NewChild(HWND parent, DWORD exStyle, const wchar_t* type, const wchar_t* text, DWORD style) {
  return CreateWindowExW(exStyle, type, text, WS_CHILD | style, 0, 0, 0, 0, parent, nullptr,
                         Instance(), nullptr);
}

// Sets a control's text where it differs, never while the user types in it.
bool SetText(HWND control, const std::wstring& text, bool evenFocused = false) {
  if ((!evenFocused && GetFocus() == control) || WindowText(control) == text) return false;
  SetWindowTextW(control, text.c_str());
  return true;
}

void SetItems(HWND list, const std::vector<std::string>& items, int index) {
  std::vector<std::wstring> shown;
  const int count = int(SendMessageW(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::wstring text(std::size_t(std::max<LRESULT>(0, SendMessageW(list, CB_GETLBTEXTLEN, i, 0))),
                      L'\0');
    SendMessageW(list, CB_GETLBTEXT, i, LPARAM(text.data()));
    shown.push_back(text);
  }
  std::vector<std::wstring> wanted;
  for (const std::string& item : items) wanted.push_back(Wide(item));
  if (shown != wanted) {
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& item : wanted)
      SendMessageW(list, CB_ADDSTRING, 0, LPARAM(item.c_str()));
  }
  if (SendMessageW(list, CB_GETCURSEL, 0, 0) != index) SendMessageW(list, CB_SETCURSEL, index, 0);
}

struct Others {
  HWND Owner, Self;
  std::vector<ui::Rect> Found;
};

// The owner's other planners on the screen.
BOOL CALLBACK OtherPlanner(HWND window, LPARAM found) {
  auto& others = *reinterpret_cast<Others*>(found);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (window != others.Self && IsWindowVisible(window) && std::wstring(name) == kClass &&
      GetWindow(window, GW_OWNER) == others.Owner) {
    RECT r;
    GetWindowRect(window, &r);
    others.Found.push_back(R(r));
  }
  return TRUE;
}

// Whether a message to a list may scroll it or change its columns' widths.
bool Scrolls(UINT message, LPARAM lParam) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_TIMER:  // scrolling while the pointer drags beyond the rows
    case WM_SIZE:
    case LVM_ENSUREVISIBLE:
    case LVM_SCROLL:
    case LVM_SETCOLUMNWIDTH:
    case LVM_DELETEALLITEMS:
      return true;
    case WM_NOTIFY:
      switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        case HDN_ITEMCHANGEDW:
        case HDN_ITEMCHANGEDA:
        case HDN_TRACKW:
        case HDN_TRACKA:
        case HDN_ENDTRACKW:
        case HDN_ENDTRACKA:
          return true;
      }
      return false;
  }
  return false;
}

}  // namespace

PlannerView::PlannerView(HWND owner, const std::string& title,
                         std::function<void(PlannerView&)> gone)
    : owner_(owner), dpi_(DpiOf(owner)), gone_(std::move(gone)) {
  RegisterTopLevelClass(kClass);
  window_ =
      CreateWindowExW(0, kClass, Wide(title).c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      Scale(400, dpi_), Scale(300, dpi_), owner, nullptr, Instance(), nullptr);
  dpi_ = DpiOf(window_);
  Attach(window_, this);
  SetWindowLongPtrW(window_, GWLP_USERDATA, LONG_PTR(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(&PlannerView::Proc));

  // Children come below the ones made before them: the lists over the tabs.
  // The link's controls first, in the order Tab takes them.
  const DWORD shown = WS_VISIBLE | WS_TABSTOP;
  const DWORD list = shown | WS_VSCROLL | CBS_DROPDOWNLIST;
  const DWORD edit = shown | ES_AUTOHSCROLL;
  for (std::size_t i = 0; i < linkCaptions_.size(); ++i)
    linkCaptions_[i] = NewChild(window_, 0, L"STATIC", kLinkCaptions[i],
                                WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX);
  clockSource_ = NewChild(window_, 0, WC_COMBOBOXW, L"", list);
  clockTolerance_ = NewChild(window_, WS_EX_CLIENTEDGE, WC_EDITW, L"", edit);
  otherEnd_ = NewChild(window_, 0, WC_COMBOBOXW, L"", list);
  peerRate_ = NewChild(window_, WS_EX_CLIENTEDGE, WC_EDITW, L"", edit);
  peerTolerance_ = NewChild(window_, WS_EX_CLIENTEDGE, WC_EDITW, L"", edit);
  resetLink_ = NewChild(window_, 0, WC_BUTTONW, L"重置", shown | BS_PUSHBUTTON);
  EnableWindow(resetLink_, FALSE);
  linkNote_ = NewChild(window_, 0, L"STATIC", L"", SS_LEFT | SS_NOPREFIX);
  for (int t : {0, 1}) {
    notes_[t] = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                                window_, nullptr, Instance(), nullptr);
    lists_[t] = NewPlannerList(window_, dpi_);
    listMessages_[t] = [this, t](HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
      return ListMessage(t, list, message, wParam, lParam);
    };
    Subclass(lists_[t], &listMessages_[t]);
    // Below the cells' list, which covers its scroll bar.
    rowHeaders_[t] = NewPlannerList(window_, dpi_);
    SetWindowLongPtrW(rowHeaders_[t], GWL_STYLE,
                      GetWindowLongPtrW(rowHeaders_[t], GWL_STYLE) & ~WS_TABSTOP);
    rowHeaderMessages_[t] = [this, t](HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
      return RowHeaderMessage(t, list, message, wParam, lParam);
    };
    Subclass(rowHeaders_[t], &rowHeaderMessages_[t]);
  }
  // "诊断": the rate a terminal reads the device's text at, and its reading.
  seenCaption_ =
      NewChild(window_, 0, L"STATIC", kSeenCaption, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX);
  seen_ = NewChild(window_, WS_EX_CLIENTEDGE, WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL);
  diagnosis_ = NewChild(window_, 0, WC_EDITW, L"", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL);
  tabs_ =
      CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP,
                      0, 0, 0, 0, window_, nullptr, Instance(), nullptr);
  for (const wchar_t* caption : {L"波特率", L"晶振", L"诊断"}) {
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

void PlannerView::Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals,
                       const std::array<bool, 2>& changed) {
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
  std::array<ui::PlannerTable, 2> shown;
  for (int t : {0, 1})
    if (changed[t]) {
      shown[t] = std::move(tables_[t]);
      tables_[t] = t == 0 ? rates : crystals;
    }
  filling_ = true;
  for (int t : {0, 1}) {
    if (!changed[t]) continue;
    const ui::PlannerTable* before = shown[t].Header.empty() ? nullptr : &shown[t];
    FillPlannerList(lists_[t], tables_[t], before, dpi_);
    FillRowHeaderList(rowHeaders_[t], tables_[t], before, dpi_);
    // The window's rule: the column the user is on, else the box's rate.
    currentColumn_[t] =
        std::clamp(tables_[t].CurrentColumn, 0, std::max(0, int(tables_[t].Header.size()) - 1));
    SetWindowTextW(notes_[t], Wide(tables_[t].Note).c_str());
  }
  filling_ = false;
  ShowPage(Page());
  for (int t : {0, 1}) ShowCurrent(t);
}

void PlannerView::ShowLink(const ui::PlannerLinkControls& controls) {
  if (!window_ || (linkShown_ && controls == link_)) return;
  const bool noteChanged = !linkShown_ || controls.Note != link_.Note;
  linkShown_ = true;
  link_ = controls;
  setting_ = true;
  SetItems(clockSource_, controls.ClockItems, controls.ClockIndex);
  SetItems(otherEnd_, controls.PeerItems, controls.PeerIndex);
  const std::pair<HWND, bool> edits[] = {{clockTolerance_, controls.ClockToleranceEditable},
                                         {peerRate_, controls.PeerRateEditable},
                                         {peerTolerance_, controls.PeerRateEditable}};
  for (const auto& [box, editable] : edits)
    if (bool(IsWindowEnabled(box)) != editable) EnableWindow(box, editable);
  SetText(clockTolerance_, Wide(controls.ClockTolerance));
  SetText(peerRate_, Wide(controls.PeerRate));
  SetText(peerTolerance_, Wide(controls.PeerTolerance));
  setting_ = false;
  const bool resettable = controls.PeerIndex != 0 || controls.ClockIndex != 0;
  if (!resettable && GetFocus() == resetLink_) SetFocus(otherEnd_);
  EnableWindow(resetLink_, resettable);
  if (noteChanged) {
    SetWindowTextW(linkNote_, Wide(controls.Note).c_str());
    ShowWindow(linkNote_, controls.Note.empty() ? SW_HIDE : SW_SHOW);
    Layout();
  }
}

void PlannerView::ShowDiagnosis(const ui::PlannerDiagnosis& page) {
  if (!window_) return;
  setting_ = true;
  SetText(seen_, Wide(page.Seen));
  std::string lines;
  for (const std::string& line : page.Lines) lines += (lines.empty() ? "" : "\n") + line;
  SetText(diagnosis_, WindowsLines(lines), true);
  setting_ = false;
}

void PlannerView::LinkChanged() {
  if (setting_ || !OnLinkChange) return;
  const auto index = [](HWND list) { return int(SendMessageW(list, CB_GETCURSEL, 0, 0)); };
  const ui::PlannerLinkPick pick{index(clockSource_), Utf8(WindowText(clockTolerance_)),
                                 index(otherEnd_), Utf8(WindowText(peerRate_)),
                                 Utf8(WindowText(peerTolerance_))};
  const auto change = OnLinkChange;
  Application::Dispatch(owner_, [&] { change(pick); });
}

// The link's lists and boxes, the reset and the seen rate, as the user
// changes them.
void PlannerView::Command(HWND control, int code) {
  if ((control == clockSource_ || control == otherEnd_) && code == CBN_SELCHANGE) {
    LinkChanged();
  } else if ((control == clockTolerance_ || control == peerRate_ || control == peerTolerance_) &&
             code == EN_CHANGE) {
    LinkChanged();
  } else if (control == resetLink_ && code == BN_CLICKED) {
    SendMessageW(clockSource_, CB_SETCURSEL, 0, 0);
    SendMessageW(otherEnd_, CB_SETCURSEL, 0, 0);
    LinkChanged();
  } else if (control == seen_ && code == EN_CHANGE && !setting_ && OnSeenChange) {
    const std::string seen = Utf8(WindowText(seen_));
    const auto change = OnSeenChange;
    Application::Dispatch(owner_, [&] { change(seen); });
  }
}

int PlannerView::Page() const { return std::max(0, int(TabCtrl_GetCurSel(tabs_))); }

HWND PlannerView::PageFocus(int page) const {
  return page == kDiagnosisPage ? seen_ : lists_[std::clamp(page, 0, 1)];
}

void PlannerView::BringToFront() {
  if (!window_) return;
  if (!placed_) {
    placed_ = true;
    FitToContent(true);
  }
  ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(PageFocus(Page()));
}

void PlannerView::Close() {
  if (window_) DestroyWindow(window_);
}

int PlannerView::TableOf(HWND window) const {
  for (int t : {0, 1})
    if (window && window == lists_[t]) return t;
  return -1;
}

void PlannerView::ShowPage(int page) {
  page = std::clamp(page, 0, kDiagnosisPage);
  // The keys go on to the page shown: hiding the other takes its focus.
  const HWND focus = GetFocus();
  const bool onPage =
      focus && (focus == lists_[0] || focus == lists_[1] || focus == seen_ || focus == diagnosis_);
  for (int t : {0, 1}) {
    ShowWindow(lists_[t], t == page ? SW_SHOW : SW_HIDE);
    ShowWindow(rowHeaders_[t], t == page && !tables_[t].RowHeaders.empty() ? SW_SHOW : SW_HIDE);
    ShowWindow(notes_[t], t == page && !tables_[t].Note.empty() ? SW_SHOW : SW_HIDE);
  }
  for (HWND caption : spanCaptions_) ShowWindow(caption, page == 0 ? SW_SHOW : SW_HIDE);
  for (HWND control : {seenCaption_, seen_, diagnosis_})
    ShowWindow(control, page == kDiagnosisPage ? SW_SHOW : SW_HIDE);
  if (onPage) SetFocus(PageFocus(page));
  if (placed_) {
    FitToContent(false);
    return;
  }
  Layout();
  // A hidden list scrolled to it may show it cut.
  if (page != kDiagnosisPage) ShowCurrent(page);
}

void PlannerView::TurnTo(int page) {
  if (OnPageChange) {
    const auto change = OnPageChange;
    Application::Dispatch(owner_, [&] { change(page); });
    if (!window_) return;  // closed by the owner
  }
  ShowPage(page);
}

int PlannerView::LinkHeight(int clientWidth) const {
  RECT list{};
  GetWindowRect(clockSource_, &list);
  const int row = std::max(int(Height(list)), Scale(20, dpi_)), gap = Scale(kGap, dpi_);
  int height = 2 * row + gap;
  if (!link_.Note.empty())
    height += gap + NoteHeight(linkNote_, link_.Note, clientWidth - 2 * Scale(kMargin, dpi_), dpi_);
  return height;
}

// Two rows, as a grid: this end's clock and tolerance, and the reset; the
// other end, its tolerance and rate. The note under them.
int PlannerView::LinkColumns(int (&left)[6], int (&columns)[6]) const {
  const int margin = Scale(kMargin, dpi_), gap = Scale(kGap, dpi_);
  const auto width = [this](const wchar_t* text) {
    return int(TextSize(window_, text, 0, dpi_).cx);
  };
  int listWidth = 0;
  for (const std::vector<std::string>* items : {&link_.ClockItems, &link_.PeerItems})
    for (const std::string& item : *items)
      listWidth = std::max(listWidth, width(Wide(item).c_str()));
  listWidth += GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_) + Scale(12, dpi_);
  const int editWidth = Scale(kEditWidth, dpi_);
  const int widths[6] = {std::max(width(kLinkCaptions[0]), width(kLinkCaptions[2])),
                         listWidth,
                         std::max(width(kLinkCaptions[1]), width(kLinkCaptions[3])),
                         editWidth,
                         width(kLinkCaptions[4]),
                         std::max(editWidth, width(L"重置") + Scale(24, dpi_))};
  // A caption close to its control, the pairs further apart.
  int x = margin;
  for (int c = 0; c < 6; ++c) {
    left[c] = x;
    columns[c] = widths[c];
    x += widths[c] + (c % 2 == 0 ? gap : 3 * gap);
  }
  return left[5] + columns[5] + margin;
}

void PlannerView::PlaceLink(int clientWidth) {
  const int margin = Scale(kMargin, dpi_), gap = Scale(kGap, dpi_);
  int left[6], columns[6];
  LinkColumns(left, columns);
  // A list's height is its closed box's; the one set is the dropped list's.
  const auto place = [this](HWND control, int x, int y, int w, int h) {
    SetWindowPos(control, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(clockSource_, left[1], margin, columns[1], Scale(kComboDrop, dpi_));
  RECT list{};
  GetWindowRect(clockSource_, &list);
  const int row = std::max(int(Height(list)), Scale(20, dpi_));
  const int top[2] = {margin, margin + row + gap};
  place(otherEnd_, left[1], top[1], columns[1], Scale(kComboDrop, dpi_));
  place(linkCaptions_[0], left[0], top[0], columns[0], row);
  place(linkCaptions_[1], left[2], top[0], columns[2], row);
  place(clockTolerance_, left[3], top[0], columns[3], row);
  place(resetLink_, left[5], top[0], columns[5], row);
  place(linkCaptions_[2], left[0], top[1], columns[0], row);
  place(linkCaptions_[3], left[2], top[1], columns[2], row);
  place(peerTolerance_, left[3], top[1], columns[3], row);
  place(linkCaptions_[4], left[4], top[1], columns[4], row);
  place(peerRate_, left[5], top[1], columns[5], row);
  const int noteWidth = std::max(0, clientWidth - 2 * margin);
  place(linkNote_, margin, top[1] + row + gap, noteWidth,
        NoteHeight(linkNote_, link_.Note, noteWidth, dpi_));
}

// The tabs fill the window; a page's note, span captions and list fill the
// tabs' display area, top to bottom.
void PlannerView::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  const int margin = Scale(kMargin, dpi_), gap = Scale(kGap, dpi_);
  PlaceLink(Width(client));
  RECT tabs = client;
  InflateRect(&tabs, -margin, -margin);
  tabs.top = std::min(tabs.bottom, LONG(tabs.top + LinkHeight(Width(client)) + gap));
  SetWindowPos(tabs_, HWND_BOTTOM, tabs.left, tabs.top, Width(tabs), Height(tabs), SWP_NOACTIVATE);
  RECT page = tabs;
  TabCtrl_AdjustRect(tabs_, FALSE, &page);
  InflateRect(&page, -gap, -gap);
  {
    // "诊断": the caption and box in a row, the reading under them.
    RECT list{};
    GetWindowRect(clockSource_, &list);
    const int row = std::max(int(Height(list)), Scale(20, dpi_));
    const int caption = std::min(int(TextSize(window_, kSeenCaption, 0, dpi_).cx), Width(page));
    SetWindowPos(seenCaption_, nullptr, page.left, page.top, caption, row,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(seen_, nullptr, page.left + caption + gap, page.top,
                 std::max(0, int(Width(page)) - caption - gap), row, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(diagnosis_, nullptr, page.left, page.top + row + 2 * gap, Width(page),
                 std::max(0, int(Height(page)) - row - 2 * gap), SWP_NOZORDER | SWP_NOACTIVATE);
  }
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
    const int height = std::max(0, int(page.bottom) - top);
    if (tables_[t].RowHeaders.empty()) {
      SetWindowPos(lists_[t], nullptr, page.left, top, Width(page), height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      DropScrollBars(lists_[t]);
      continue;
    }
    // The row headers' list reaches under the cells' list, which hides its
    // scroll bar and right edge; it ends above the cells' scroll bar, so
    // that both scroll as far.
    const SIZE edges = Edges(rowHeaders_[t]);
    const int headers = ListView_GetColumnWidth(rowHeaders_[t], 0) + edges.cx / 2;
    const int cellsLeft = std::min(int(page.left) + headers, int(page.right));
    SetWindowPos(lists_[t], nullptr, cellsLeft, top, std::max(0, int(page.right) - cellsLeft),
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
    DropScrollBars(lists_[t]);
    const bool scrollBar = GetWindowLongPtrW(lists_[t], GWL_STYLE) & WS_HSCROLL;
    const int below = scrollBar ? GetSystemMetricsForDpi(SM_CYHSCROLL, dpi_) : 0;
    SetWindowPos(rowHeaders_[t], lists_[t], page.left, top,
                 headers + edges.cx / 2 + GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_),
                 std::max(0, height - below), SWP_NOACTIVATE);
    SyncRowHeaders(t);
  }
  PlaceSpanCaptions();
}

SIZE PlannerView::WantedSize(int page) const {
  const int margin = Scale(kMargin, dpi_), gap = Scale(kGap, dpi_);
  RECT display{0, 0, 1000, 1000};
  TabCtrl_AdjustRect(tabs_, FALSE, &display);
  const int around = 2 * margin + 2 * gap;
  // Not narrower than the tab strip's captions.
  RECT last{};
  TabCtrl_GetItemRect(tabs_, TabCtrl_GetItemCount(tabs_) - 1, &last);
  int client = 0, height = 0;
  if (page == kDiagnosisPage) {
    // The caption and a box of some width, or the link's rows, whichever is
    // wider; the reading whole, in a few lines at the least.
    const int width =
        int(TextSize(window_, kSeenCaption, 0, dpi_).cx) + gap + Scale(kSeenWidth, dpi_);
    client = std::max(width, int(last.right)) + around + 1000 - Width(display);
    RECT list{};
    GetWindowRect(clockSource_, &list);
    const int row = std::max(int(Height(list)), Scale(20, dpi_));
    const int lineHeight = TextSize(window_, L"0", 0, dpi_).cy;
    // Less the edit's own margins, a few pixels each side.
    const int reading =
        TextSize(window_, WindowText(diagnosis_), width - Scale(kMargin, dpi_), dpi_).cy;
    height = row + 2 * gap + std::max(reading, kDiagnosisLines * lineHeight) + lineHeight;
  } else {
    const int t = page;
    const SIZE edges = Edges(lists_[t]);
    int width = ColumnsWidth(lists_[t]) + edges.cx;
    if (!tables_[t].RowHeaders.empty())
      width += ListView_GetColumnWidth(rowHeaders_[t], 0) + edges.cx / 2;
    // A row to spare: the list counts its last row whole only with room below it.
    height =
        HeaderHeight(lists_[t]) + RowHeight(lists_[t]) * int(tables_[t].Rows.size() + 1) + edges.cy;
    client = std::max(width, int(last.right)) + around + 1000 - Width(display);
    height +=
        NoteHeight(notes_[t], tables_[t].Note, client - around - (1000 - Width(display)), dpi_);
    if (!tables_[t].Note.empty()) height += gap;
    if (t == 0 && !spanCaptions_.empty()) height += Scale(kSpanHeight, dpi_);
  }
  // The link's rows and note above the tabs, whole.
  int left[6], columns[6];
  client = std::max(client, LinkColumns(left, columns));
  int clientHeight = height + around + 1000 - Height(display) + LinkHeight(client) + gap;
  // Cut to the screen, the scroll bars that brings.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT outer{0, 0, client, clientHeight};
  AdjustWindowRectExForDpi(&outer, kStyle, FALSE, 0, dpi_);
  const int extraWidth = Width(outer) - client, extraHeight = Height(outer) - clientHeight;
  const int workWidth = Width(monitor.rcWork), workHeight = Height(monitor.rcWork);
  if (Height(outer) > workHeight) client += GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_);
  if (client + extraWidth > workWidth) clientHeight += GetSystemMetricsForDpi(SM_CYHSCROLL, dpi_);
  return {std::min(client + extraWidth, workWidth),
          std::min(clientHeight + extraHeight, workHeight)};
}

void PlannerView::FitToContent(bool place) {
  // The page shown: a change of tab fits the window anew.
  const SIZE wanted = WantedSize(Page());
  RECT form, mine;
  GetWindowRect(owner_, &form);
  GetWindowRect(window_, &mine);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  RECT at{};
  if (place) {
    Others others{owner_, window_, {}};
    EnumThreadWindows(GetCurrentThreadId(), OtherPlanner, LPARAM(&others));
    const ui::Rect placed = PlaceBesideClear(R(form), others.Found, wanted.cx, wanted.cy, R(work));
    at = {placed.Left, placed.Top, placed.Left + placed.Width, placed.Top + placed.Height};
  } else {
    // Within the room on the side it is on, that side's edge kept.
    const bool onTheLeft = mine.right <= form.left;
    const int room = onTheLeft ? int(mine.right - work.left) : int(work.right - mine.left);
    const int width = std::min(int(wanted.cx), room);
    const int height = std::min(int(wanted.cy), int(work.bottom - mine.top));
    const int left = onTheLeft ? int(mine.right) - width : int(mine.left);
    at = {left, mine.top, left + width, mine.top + height};
  }
  SetWindowPos(window_, nullptr, at.left, at.top, Width(at), Height(at),
               SWP_NOZORDER | SWP_NOACTIVATE);
  Layout();
  for (int t : {0, 1}) ShowCurrent(t);
  // Wine leaves the children unpainted after a resize of the window.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void PlannerView::ShowCurrent(int t) {
  const int row = ListView_GetNextItem(lists_[t], -1, LVNI_FOCUSED);
  if (row >= 0) ListView_EnsureVisible(lists_[t], row, FALSE);
  ShowColumn(lists_[t], currentColumn_[t]);
  SyncRowHeaders(t);
  if (t == 0) PlaceSpanCaptions();
}

// The row headers' list scrolled to the cells' first row.
void PlannerView::SyncRowHeaders(int t) {
  if (tables_[t].RowHeaders.empty()) return;
  const int by = ListView_GetTopIndex(lists_[t]) - ListView_GetTopIndex(rowHeaders_[t]);
  if (by != 0) ListView_Scroll(rowHeaders_[t], 0, by * RowHeight(rowHeaders_[t]));
}

void PlannerView::MoveColumn(int t, int by) {
  const int columns = int(tables_[t].Header.size());
  const int column = std::clamp(currentColumn_[t] + by, 0, std::max(0, columns - 1));
  if (column == currentColumn_[t]) return;
  currentColumn_[t] = column;
  ShowColumn(lists_[t], column);
  InvalidateRect(lists_[t], nullptr, FALSE);
  if (t == 0) PlaceSpanCaptions();
  CurrentChanged(t);
}

// The window keeps the column across its refreshes.
void PlannerView::CurrentChanged(int t) {
  if (filling_ || !OnCurrentChange) return;
  const int row = ListView_GetNextItem(lists_[t], -1, LVNI_FOCUSED);
  if (row < 0) return;
  const auto change = OnCurrentChange;
  Application::Dispatch(owner_, [&] { change(t, row, currentColumn_[t]); });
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
  for (HWND child : {tabs_, notes_[0], notes_[1], lists_[0], lists_[1], rowHeaders_[0],
                     rowHeaders_[1], clockSource_, clockTolerance_, otherEnd_, peerRate_,
                     peerTolerance_, resetLink_, linkNote_, seenCaption_, seen_, diagnosis_})
    SendMessageW(child, WM_SETFONT, WPARAM(font), TRUE);
  for (HWND caption : linkCaptions_) SendMessageW(caption, WM_SETFONT, WPARAM(font), TRUE);
  TabCtrl_SetPadding(tabs_, Scale(kTabPadding[0], dpi_), Scale(kTabPadding[1], dpi_));
  SendMessageW(tabs_, WM_SETFONT, WPARAM(font), TRUE);  // the tabs' sizes anew, with the padding
  for (HWND caption : spanCaptions_) SendMessageW(caption, WM_SETFONT, WPARAM(font), TRUE);
  filling_ = true;
  for (int t : {0, 1})
    if (!tables_[t].Header.empty()) {
      FillPlannerList(lists_[t], tables_[t], nullptr, dpi_);  // in the new font
      FillRowHeaderList(rowHeaders_[t], tables_[t], nullptr, dpi_);
    }
  filling_ = false;
  Layout();
}

void PlannerView::Pick(int table, int row, int column) {
  if (!OnPick || row < 0) return;
  // The owner's handlers may close this window: nothing of it is used after.
  const auto pick = OnPick;
  Application::Dispatch(owner_, [&] { pick(table, row, column); });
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
  const bool control = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT), alt = KeyHeld(VK_MENU);
  if (message.wParam == VK_ESCAPE) {
    Close();
    return true;
  }
  if (message.wParam == VK_TAB && control) {
    const int next = (Page() + 1) % TabCtrl_GetItemCount(tabs_);
    TabCtrl_SetCurSel(tabs_, next);
    TurnTo(next);
    return true;
  }
  if (table >= 0 && (message.wParam == VK_LEFT || message.wParam == VK_RIGHT) && !control &&
      !shift && !alt) {
    MoveColumn(table, message.wParam == VK_LEFT ? -1 : 1);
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
  const LRESULT result = PassOn(list, message, wParam, lParam);
  // The captions follow the columns as they scroll or change width; the
  // row headers follow the rows. Only after what may move them: the list's
  // queries, which painting sends by the hundred, come here too.
  if (Scrolls(message, lParam)) {
    if (table == 0) PlaceSpanCaptions();
    SyncRowHeaders(table);
  }
  // They show the selection, and whether it has the focus.
  if (!tables_[table].RowHeaders.empty() && (message == WM_SETFOCUS || message == WM_KILLFOCUS))
    InvalidateRect(rowHeaders_[table], nullptr, FALSE);
  return result;
}

// The row headers take no focus: a click selects the row in the cells'
// list, a double-click picks its crystal alone.
LRESULT PlannerView::RowHeaderMessage(int table, HWND list, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      LVHITTESTINFO hit{};
      hit.pt = POINT{short(LOWORD(lParam)), short(HIWORD(lParam))};
      const int row = ListView_HitTest(list, &hit);
      HWND cells = lists_[table];
      SetFocus(cells);
      if (row < 0) return 0;
      ListView_SetItemState(cells, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
      ListView_SetItemState(cells, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      ListView_SetSelectionMark(cells, row);
      ListView_EnsureVisible(cells, row, FALSE);
      SyncRowHeaders(table);
      if (message == WM_LBUTTONDBLCLK) Pick(table, row, kRowHeader);
      return 0;
    }
    case WM_MOUSEWHEEL:
      return SendMessageW(lists_[table], message, wParam, lParam);
    case WM_SETFOCUS:
      SetFocus(lists_[table]);
      return 0;
  }
  return PassOn(list, message, wParam, lParam);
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
  tipText_ = OnToolTip ? WindowsLines(OnToolTip(table, row, column)) : std::wstring();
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
    TurnTo(TabCtrl_GetCurSel(tabs_));
    return true;
  }
  for (int t : {0, 1})
    if (header.hwndFrom == rowHeaders_[t]) {
      if (header.code != NM_CUSTOMDRAW) return false;
      result = DrawRowHeader(tables_[t], lists_[t],
                             *reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)), dpi_);
      return true;
    }
  const int table = TableOf(header.hwndFrom);
  if (table < 0) return false;
  switch (header.code) {
    case NM_CUSTOMDRAW:
      result =
          DrawPlannerCell(tables_[table], currentColumn_[table],
                          *reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)), dpi_);
      return true;
    case LVN_ITEMCHANGED: {
      // Up and Down move the current cell's row.
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_FOCUSED) &&
          !(change.uOldState & LVIS_FOCUSED) && !filling_) {
        ShowColumn(lists_[table], currentColumn_[table]);
        CurrentChanged(table);
      }
      if (!tables_[table].RowHeaders.empty()) InvalidateRect(rowHeaders_[table], nullptr, FALSE);
      return true;
    }
    case NM_CLICK:
    case NM_DBLCLK: {
      const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
      if (activate.iItem >= 0 && activate.iSubItem >= 0) {
        currentColumn_[table] = activate.iSubItem;
        InvalidateRect(lists_[table], nullptr, FALSE);
        CurrentChanged(table);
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
    case WM_COMMAND:
      if (lParam) Command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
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
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(PageFocus(Page()));
      return 0;
    case WM_DESTROY:
      NotifyClosed();
      break;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      Detach(window_);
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
