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
#include <windows.h>

#include <cstdio>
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

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: win32_probe <window class> | --focus | --double-click\n");
    return 2;
  }
  // Coordinates as the program sees them: it is per-monitor aware.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const std::wstring mode = argv[1];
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
