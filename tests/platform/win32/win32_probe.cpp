// Test tool, run under the tests' Wine beside the program: reports the
// visible top-level windows of a Win32 class as Windows has them, one line
// each, tab-separated, in UTF-8:
//   handle  outer-left outer-top outer-width outer-height
//   client-left client-top client-width client-height  dpi  title  text
// Coordinates are the screen's; text is a dialog's longest static text (a
// message box's message), newlines written as "\n".
//   win32_probe <window class>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(std::size_t(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr,
                      nullptr);
  return utf8;
}

std::wstring TextOf(HWND window) {
  std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

std::string OneLine(const std::wstring& text) {
  std::string line;
  for (char c : Utf8(text)) {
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
    const std::wstring text = TextOf(child);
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
              OneLine(TextOf(window)).c_str(), OneLine(text).c_str());
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: win32_probe <window class>\n");
    return 2;
  }
  // Coordinates as the program sees them: it is per-monitor aware.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  EnumWindows(Report, reinterpret_cast<LPARAM>(argv[1]));
  std::fflush(stdout);
  return 0;
}
