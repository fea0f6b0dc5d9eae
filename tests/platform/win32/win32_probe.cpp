// Test tool, run under the tests' Wine beside the program: reports the
// visible top-level windows of a Win32 class as Windows has them, one line
// each, tab-separated, in UTF-8:
//   handle  outer-left outer-top outer-width outer-height
//   client-left client-top client-width client-height  dpi  title  text
// Coordinates are the screen's; text is a dialog's longest static text (a
// message box's message), newlines written as "\n".
//   win32_probe <window class>
// With --focus, the foreground window's class, then the focused control's
// class and its outer rectangle; with --double-click, the double-click time
// in milliseconds and the double-click rectangle's width and height.
//   win32_probe --focus | --double-click
// With --windows, every visible top-level window of any class: handle,
// class, outer and client rectangles, minimised (0 or 1), whether it is of
// the process of the first usartcfg.Form (0 or 1), title; then a last line
// "answer" and whether that form answered a message within 5 s (0 or 1):
// the program has handled the input that came before.
// With --controls <window class>, the child controls of the first visible
// window of the class, in their creation order: handle, class, outer
// rectangle, visible, enabled, check state (-1 for none), text (its first
// 200 characters).
// With --cells <window class>, the texts of every report list of the first
// visible window of the class, in creation order: per list a line "list",
// its handle and whether it is visible; then per row its cells' texts,
// tab-separated.
// With --title-bar <handle>, the parts of the window's title bar along its
// middle row, as the window itself tells them apart (WM_NCHITTEST): one
// line each, kind (caption, minimise, maximise, close), then its first and
// last x and the row's y.
//   win32_probe --windows | --controls <window class> | --cells <window class>
//               | --title-bar <handle>
#include <windows.h>
// Needs windows.h first.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/win32/text.h"

namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

std::string OneLine(const std::wstring& text) {
  std::string line;
  for (char c : w32::Utf8(text)) {
    if (c == '\r') continue;
    if (c == '\n')
      line += "\\n";
    else if (c == '\t')
      line += ' ';
    else
      line += c;
  }
  return line;
}

BOOL CALLBACK LongestStatic(HWND child, LPARAM found) {
  auto& longest = *reinterpret_cast<std::wstring*>(found);
  if (CompareStringOrdinal(ClassOf(child).c_str(), -1, L"Static", -1, TRUE) == CSTR_EQUAL) {
    const std::wstring text = w32::WindowText(child);
    if (text.size() > longest.size()) longest = text;
  }
  return TRUE;
}

BOOL CALLBACK Report(HWND window, LPARAM wanted) {
  if (!IsWindowVisible(window) || ClassOf(window) != reinterpret_cast<const wchar_t*>(wanted))
    return TRUE;
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::wstring text;
  EnumChildWindows(window, LongestStatic, reinterpret_cast<LPARAM>(&text));
  std::printf("%p\t%ld %ld %ld %ld\t%ld %ld %ld %ld\t%u\t%s\t%s\n", static_cast<void*>(window),
              outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, origin.x,
              origin.y, client.right, client.bottom, GetDpiForWindow(window),
              OneLine(w32::WindowText(window)).c_str(), OneLine(text).c_str());
  return TRUE;
}

// The foreground thread's active window and focus, of whichever process.
int ReportFocus() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(0, &info) || !info.hwndActive) return 1;
  RECT focus{};
  if (info.hwndFocus) GetWindowRect(info.hwndFocus, &focus);
  std::printf("%s\t%s\t%ld %ld %ld %ld\n", OneLine(ClassOf(info.hwndActive)).c_str(),
              info.hwndFocus ? OneLine(ClassOf(info.hwndFocus)).c_str() : "", focus.left, focus.top,
              focus.right - focus.left, focus.bottom - focus.top);
  return 0;
}

// The process of the first visible top-level window of a class; 0 if none.
struct FirstOfClass {
  const wchar_t* Class;
  HWND Window = nullptr;
};

BOOL CALLBACK FindFirst(HWND window, LPARAM found) {
  auto& first = *reinterpret_cast<FirstOfClass*>(found);
  if (!IsWindowVisible(window) || ClassOf(window) != first.Class) return TRUE;
  first.Window = window;
  return FALSE;
}

HWND First(const wchar_t* windowClass) {
  FirstOfClass first{windowClass};
  EnumWindows(FindFirst, reinterpret_cast<LPARAM>(&first));
  return first.Window;
}

struct Listing {
  DWORD Process = 0;
};

BOOL CALLBACK ReportAny(HWND window, LPARAM listing) {
  if (!IsWindowVisible(window)) return TRUE;
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  const DWORD program = reinterpret_cast<Listing*>(listing)->Process;
  std::printf("%p\t%s\t%ld %ld %ld %ld\t%ld %ld %ld %ld\t%d\t%d\t%s\n", static_cast<void*>(window),
              OneLine(ClassOf(window)).c_str(), outer.left, outer.top, outer.right - outer.left,
              outer.bottom - outer.top, origin.x, origin.y, client.right, client.bottom,
              IsIconic(window) ? 1 : 0, program && process == program ? 1 : 0,
              OneLine(w32::WindowText(window)).c_str());
  return TRUE;
}

int ReportWindows() {
  const HWND form = First(L"usartcfg.Form");
  Listing listing;
  if (form) GetWindowThreadProcessId(form, &listing.Process);
  EnumWindows(ReportAny, reinterpret_cast<LPARAM>(&listing));
  DWORD_PTR result = 0;
  const bool answered =
      form && SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
  std::printf("answer\t%d\n", answered ? 1 : 0);
  return 0;
}

BOOL CALLBACK ReportControl(HWND control, LPARAM) {
  RECT r;
  GetWindowRect(control, &r);
  const std::wstring windowClass = ClassOf(control);
  int check = -1;
  if (CompareStringOrdinal(windowClass.c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL) {
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
        type == BS_AUTO3STATE)
      check = int(SendMessageW(control, BM_GETCHECK, 0, 0));
  }
  // Asked of the control itself: GetWindowText gives another process's
  // controls' captions only, never an edit's text.
  std::wstring text(201, L'\0');
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_NORMAL, 5000, &length))
    length = 0;
  text.resize(std::min<std::size_t>(length, 200));
  std::printf("%p\t%s\t%ld %ld %ld %ld\t%d\t%d\t%d\t%s\n", static_cast<void*>(control),
              OneLine(windowClass).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top,
              IsWindowVisible(control) ? 1 : 0, IsWindowEnabled(control) ? 1 : 0, check,
              OneLine(text).c_str());
  return TRUE;
}

int ReportControls(const wchar_t* windowClass) {
  const HWND window = First(windowClass);
  if (!window) return 1;
  EnumChildWindows(window, ReportControl, 0);
  return 0;
}

// A list view answers LVM_GETITEMTEXTW into memory of its own process.
std::wstring CellText(HWND list, HANDLE process, void* remote, int row, int column) {
  constexpr std::size_t kChars = 512;
  LVITEMW item{};
  item.iSubItem = column;
  item.cchTextMax = kChars;
  item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof item);
  if (!WriteProcessMemory(process, remote, &item, sizeof item, nullptr)) return {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote),
                           SMTO_NORMAL, 5000, &length))
    return {};
  std::wstring text(std::min<std::size_t>(length, kChars - 1), L'\0');
  ReadProcessMemory(process, item.pszText, text.data(), text.size() * sizeof(wchar_t), nullptr);
  return text;
}

BOOL CALLBACK ReportCells(HWND control, LPARAM) {
  if (CompareStringOrdinal(ClassOf(control).c_str(), -1, WC_LISTVIEWW, -1, TRUE) != CSTR_EQUAL)
    return TRUE;
  std::printf("list\t%p\t%d\n", static_cast<void*>(control), IsWindowVisible(control) ? 1 : 0);
  DWORD id = 0;
  GetWindowThreadProcessId(control, &id);
  const HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
  if (!process) return TRUE;
  void* remote = VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  const HWND header = reinterpret_cast<HWND>(SendMessageW(control, LVM_GETHEADER, 0, 0));
  const int columns = int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  const int rows = int(SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; remote && row < rows; ++row) {
    std::string line;
    for (int column = 0; column < columns; ++column)
      line += (column ? "\t" : "") + OneLine(CellText(control, process, remote, row, column));
    std::printf("%s\n", line.c_str());
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return TRUE;
}

int ReportAllCells(const wchar_t* windowClass) {
  const HWND window = First(windowClass);
  if (!window) return 1;
  EnumChildWindows(window, ReportCells, 0);
  return 0;
}

// What the window says is at a point of the screen; -1 when it does not
// answer.
LRESULT HitTest(HWND window, int x, int y) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 5000, &result))
    return -1;
  return LRESULT(result);
}

int ReportTitleBar(const wchar_t* handle) {
  const HWND window = reinterpret_cast<HWND>(std::wcstoull(handle, nullptr, 16));
  if (!IsWindow(window)) return 1;
  RECT outer;
  GetWindowRect(window, &outer);
  const int middle = (outer.left + outer.right) / 2;
  // The caption's rows, from the top of the frame down.
  int top = -1, bottom = -1;
  for (int y = outer.top; y < outer.bottom && (top < 0 || bottom < 0); ++y) {
    const bool caption = HitTest(window, middle, y) == HTCAPTION;
    if (caption && top < 0) top = y;
    if (!caption && top >= 0) bottom = y - 1;
  }
  if (top < 0) return 1;
  const int y = (top + bottom) / 2;
  const struct {
    LRESULT Code;
    const char* Name;
  } kinds[] = {{HTCAPTION, "caption"},
               {HTMINBUTTON, "minimise"},
               {HTMAXBUTTON, "maximise"},
               {HTCLOSE, "close"}};
  for (const auto& kind : kinds) {
    int first = -1, last = -1;
    for (int x = outer.left; x < outer.right; ++x)
      if (HitTest(window, x, y) == kind.Code) {
        if (first < 0) first = x;
        last = x;
      }
    if (first >= 0) std::printf("%s\t%d\t%d\t%d\n", kind.Name, first, last, y);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  const bool withArgument = mode == L"--controls" || mode == L"--cells" || mode == L"--title-bar";
  if (argc != (withArgument ? 3 : 2)) {
    std::fprintf(stderr,
                 "usage: win32_probe <window class> | --focus | --double-click | --windows |"
                 " --controls <window class> | --cells <window class> | --title-bar <handle>\n");
    return 2;
  }
  // Coordinates as the program sees them: it is per-monitor aware.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  if (withArgument || mode == L"--windows") {
    const int status = mode == L"--windows"    ? ReportWindows()
                       : mode == L"--controls" ? ReportControls(argv[2])
                       : mode == L"--cells"    ? ReportAllCells(argv[2])
                                               : ReportTitleBar(argv[2]);
    std::fflush(stdout);
    return status;
  }
  if (mode == L"--focus") {
    const int status = ReportFocus();
    std::fflush(stdout);
    return status;
  }
  if (mode == L"--double-click") {
    const UINT dpi = GetDpiForSystem();
    std::printf("%u\t%d\t%d\n", GetDoubleClickTime(), GetSystemMetricsForDpi(SM_CXDOUBLECLK, dpi),
                GetSystemMetricsForDpi(SM_CYDOUBLECLK, dpi));
    std::fflush(stdout);
    return 0;
  }
  EnumWindows(Report, reinterpret_cast<LPARAM>(argv[1]));
  std::fflush(stdout);
  return 0;
}
