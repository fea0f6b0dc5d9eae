// The floor of the Windows start-up benchmark (bench/wine_startup_compare.sh): a
// plain Win32 window with usartcfg's manifest and common controls and the
// same child windows by class and count, at the same places with the same
// captions in the same font, and nothing else: what any program with that
// window pays to start. It shows the window and waits, as the program does.
//   startup_floor
#include <windows.h>
// Needs windows.h first.
#include <commctrl.h>

#include <iterator>
#include <vector>

namespace {

constexpr wchar_t kClass[] = L"startup_floor.Form";

struct Child {
  const wchar_t* Class;
  const wchar_t* Text;
  DWORD Style, ExStyle;
  int Left, Top, Width, Height;
  int Parent;  // 0 the form, 1 to 3 the group boxes in the order they come
  bool Bold = false;
  bool Tip = false;  // a combo box with a tooltip
};

constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kLabel = SS_LEFTNOWORDWRAP | SS_NOTIFY | SS_NOPREFIX;
constexpr DWORD kCaption = SS_LEFTNOWORDWRAP | SS_NOPREFIX;
constexpr DWORD kCombo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kField = ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kGroup = BS_GROUPBOX | WS_CLIPCHILDREN;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kMemo = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP;

// One UART's panel, in group box parent.
void AddPanel(std::vector<Child>& children, int parent, const wchar_t* uart, int synchroWidth) {
  const Child panel[] = {
      {L"BUTTON", uart, kCheck, 0, 16, 24, 57, 25, parent},
      {L"STATIC", L"波特率(Bps)", kLabel, 0, 16, 56, 81, 17, parent},
      {WC_COMBOBOXW, L"9600", kCombo, 0, 16, 72, 81, 21, parent, false, true},
      {L"EDIT", L"", kField, WS_EX_CLIENTEDGE, 104, 72, 89, 21, parent},
      {L"STATIC", L"UBRR", kCaption, 0, 104, 56, 31, 13, parent},
      {L"STATIC", L"奇偶校验", kLabel, 0, 16, 104, 81, 17, parent},
      {L"STATIC", L"字符长度", kLabel, 0, 104, 104, 65, 17, parent},
      {WC_COMBOBOXW, L"禁止", kCombo, 0, 16, 120, 81, 21, parent},
      {WC_COMBOBOXW, L"8位", kCombo, 0, 104, 120, 89, 21, parent},
      {L"BUTTON", L"倍速U2X", kCheck, 0, 16, 152, 73, 25, parent},
      {L"BUTTON", L"2位停止位", kCheck, 0, 104, 152, 81, 25, parent},
      {L"BUTTON", L"Enable RX", kCheck, 0, 16, 176, 81, 25, parent},
      {L"BUTTON", L"EnableTX", kCheck, 0, 104, 176, 89, 25, parent},
      {L"BUTTON", L"Multi-Processer Comms Mode", kCheck, 0, 16, 216, 177, 25, parent},
      {L"BUTTON", L"Synchro", kCheck, 0, 16, 240, synchroWidth, 25, parent},
      {L"BUTTON", L"Rising Edge", kCheck | WS_DISABLED, 0, 104, 240, 81, 25, parent},
      {L"BUTTON", L"RX Complete Interrupt", kCheck, 0, 16, 280, 145, 25, parent},
      {L"BUTTON", L"TX Complete Interrupt", kCheck, 0, 16, 304, 161, 25, parent},
      {L"BUTTON", L"Data Register Empty Interrupt", kCheck, 0, 16, 328, 185, 25, parent},
  };
  children.insert(children.end(), std::begin(panel), std::end(panel));
}

// The program's one-USART window at its design places.
std::vector<Child> Children() {
  std::vector<Child> children{
      {L"EDIT", L"", kMemo, WS_EX_CLIENTEDGE, 224, 96, 217, 281, 0},
      {L"BUTTON", L"代码预览", kPush, 0, 248, 384, 73, 25, 0, true},
      {L"BUTTON", L"UART0", kGroup, 0, 8, 8, 209, 369, 0},
  };
  AddPanel(children, 1, L"UART0", 73);
  const Child middle[] = {
      {L"BUTTON", L"生成文件", kPush | WS_DISABLED, 0, 344, 384, 73, 25, 0},
      {L"BUTTON", L"处理器信息", kGroup, 0, 224, 8, 217, 81, 0},
      {L"STATIC", L"Target MCU", kLabel, 0, 16, 24, 73, 17, 2},
      {L"STATIC", L"晶振频率(Mhz)", kLabel, 0, 112, 24, 89, 17, 2},
      {WC_COMBOBOXW, L"ATMega16", kCombo, 0, 16, 40, 89, 21, 2},
      {WC_COMBOBOXW, L"7.3728", kCombo, 0, 112, 40, 89, 21, 2},
      {L"BUTTON", L"UART1", kGroup, 0, 528, 8, 209, 369, 0},
  };
  children.insert(children.end(), std::begin(middle), std::end(middle));
  AddPanel(children, 3, L"UART1", 81);
  children.push_back({L"STATIC", L"Brisolde", kLabel, 0, 72, 392, 105, 17, 0, true});
  return children;
}

HFONT Font(int dpi, bool bold) {
  LOGFONTW look{};
  look.lfHeight = -MulDiv(11, dpi, 96);
  look.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  look.lfCharSet = DEFAULT_CHARSET;
  look.lfQuality = CLEARTYPE_QUALITY;
  lstrcpyW(look.lfFaceName, L"Microsoft YaHei");
  return CreateFontIndirectW(&look);
}

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                     ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = Proc;
  type.hInstance = instance;
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  type.lpszClassName = kClass;
  RegisterClassExW(&type);

  // The program's frame; the form paints under its children, as a dialog
  // box does, since a group box draws only its frame and caption.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  const int dpi = int(GetDpiForSystem());
  RECT outer{0, 0, MulDiv(451, dpi, 96), MulDiv(421, dpi, 96)};
  AdjustWindowRectExForDpi(&outer, style, FALSE, 0, UINT(dpi));
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  HWND form = CreateWindowExW(0, kClass, L"Torvane V1.0", style,
                              (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                              (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr,
                              nullptr, instance, nullptr);
  const HFONT fonts[] = {Font(dpi, false), Font(dpi, true)};
  HWND groups[4] = {form};
  int groupCount = 0, id = 1000;
  std::vector<HWND> tipped;
  for (const Child& c : Children()) {
    HWND child = CreateWindowExW(
        c.ExStyle, c.Class, c.Text, WS_CHILD | WS_VISIBLE | c.Style, MulDiv(c.Left, dpi, 96),
        MulDiv(c.Top, dpi, 96), MulDiv(c.Width, dpi, 96), MulDiv(c.Height, dpi, 96),
        groups[c.Parent], reinterpret_cast<HMENU>(INT_PTR(++id)), instance, nullptr);
    SendMessageW(child, WM_SETFONT, WPARAM(fonts[c.Bold]), FALSE);
    if (c.Style == kGroup) groups[++groupCount] = child;
    if (c.Style == kCombo) {
      SendMessageW(child, CB_ADDSTRING, 0, LPARAM(c.Text));
      SendMessageW(child, CB_SETCURSEL, 0, 0);
    }
    if (c.Tip) tipped.push_back(child);
  }
  for (HWND combo : tipped) {
    HWND tip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, combo, nullptr, instance, nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = combo;
    tool.uId = UINT_PTR(combo);
    tool.lpszText = const_cast<wchar_t*>(L"9600");
    SendMessageW(tip, TTM_ADDTOOLW, 0, LPARAM(&tool));
  }
  ShowWindow(form, SW_SHOWNORMAL);
  UpdateWindow(form);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
