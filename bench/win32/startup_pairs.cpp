// Times how long Win32 programs take to start: from CreateProcess until the
// program's window is shown, it answers a message (it has come to its
// message loop) and none of its windows has a part left to paint. Wine's
// WaitForInputIdle does not wait, so this looks at the program's top-level
// windows every millisecond until one is shown, then sends it WM_NULL until
// it answers with everything painted. The program is ended at once, so that
// its shut-down is not counted.
//
//   startup_pairs PAIRS PROGRAM_A PROGRAM_B
//     PAIRS starts of each, alternating which goes first, after one untimed
//     start of each; one line a pair: "a_ms b_ms a_shown_ms b_shown_ms",
//     the last two the time to the window's showing.
//   startup_pairs --windows PROGRAM
//     Starts it once and prints its windows by class, "count class", its
//     top-level windows' children and theirs included.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

struct Windows {
  DWORD Process = 0;
  HWND Shown = nullptr;  // its one visible top-level window without an owner
  int ShownCount = 0;
  bool Children = false;  // whether to look inside the top-level windows
  std::map<std::wstring, int> Classes;
  int Unpainted = 0;  // windows with a part still to paint
};

void Note(HWND window, Windows& windows) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  ++windows.Classes[name];
  RECT update;
  if (IsWindowVisible(window) && GetUpdateRect(window, &update, FALSE)) ++windows.Unpainted;
}

BOOL CALLBACK NoteChild(HWND window, LPARAM data) {
  Note(window, *reinterpret_cast<Windows*>(data));
  return TRUE;
}

BOOL CALLBACK NoteTopLevel(HWND window, LPARAM data) {
  auto& windows = *reinterpret_cast<Windows*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != windows.Process) return TRUE;
  if (IsWindowVisible(window) && !GetWindow(window, GW_OWNER) &&
      !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
    windows.Shown = window;
    ++windows.ShownCount;
  }
  if (windows.Children) {
    Note(window, windows);
    EnumChildWindows(window, NoteChild, data);
  }
  return TRUE;
}

Windows WindowsOf(DWORD process, bool children) {
  Windows windows;
  windows.Process = process;
  windows.Children = children;
  EnumWindows(NoteTopLevel, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

[[noreturn]] void Fail(const std::wstring& message) {
  std::fwprintf(stderr, L"startup_pairs: %ls\n", message.c_str());
  std::exit(1);
}

double Now() {
  static const double perMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(frequency.QuadPart) / 1000;
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return double(count.QuadPart) / perMs;
}

struct Times {
  double Idle, Shown;
};

// Starts program, waits until it is shown, painted and answering, and hands
// its windows to look at before it is ended.
template <class Look>
Times Start(const std::wstring& program, Look look) {
  std::wstring command = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  const double from = Now();
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &child))
    Fail(L"cannot start " + program);
  const auto late = [&] {
    if (Now() - from > 60000) Fail(program + L" was not ready within 60 s");
    if (WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0) Fail(program + L" ended");
    Sleep(1);
  };
  Windows windows;
  while ((windows = WindowsOf(child.dwProcessId, false)).ShownCount == 0) late();
  if (windows.ShownCount > 1) Fail(program + L" showed more than one window");
  Times times{0, Now() - from};
  // Once it has answered, anything it had left to paint is painted before
  // it answers again.
  for (;;) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(windows.Shown, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer))
      Fail(program + L" did not answer within 60 s");
    windows = WindowsOf(child.dwProcessId, true);
    if (windows.Unpainted == 0) break;
    late();
  }
  times.Idle = Now() - from;
  look(windows);
  TerminateProcess(child.hProcess, 0);
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return times;
}

Times Start(const std::wstring& program) {
  return Start(program, [](const Windows&) {});
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc == 3 && std::wstring(argv[1]) == L"--windows") {
    Start(argv[2], [](const Windows& windows) {
      for (const auto& [name, count] : windows.Classes)
        std::wprintf(L"%d %ls\n", count, name.c_str());
    });
    return 0;
  }
  if (argc != 4) Fail(L"usage: startup_pairs PAIRS PROGRAM_A PROGRAM_B | --windows PROGRAM");
  const int pairs = _wtoi(argv[1]);
  const std::wstring a = argv[2], b = argv[3];
  Start(a);  // both from the page cache
  Start(b);
  for (int i = 0; i < pairs; ++i) {
    Times ta, tb;
    if (i % 2 == 0) {
      ta = Start(a);
      tb = Start(b);
    } else {
      tb = Start(b);
      ta = Start(a);
    }
    std::wprintf(L"%.2f %.2f %.2f %.2f\n", ta.Idle, tb.Idle, ta.Shown, tb.Shown);
    std::fflush(stdout);
  }
  return 0;
}
