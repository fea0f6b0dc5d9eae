#include "platform/win32/application.h"

#include <commctrl.h>
#include <objbase.h>

#include <deque>
#include <utility>

#include "platform/win32/component.h"
#include "platform/win32/text.h"
#include "window/failure_queue.h"
#include "window/failure_report.h"

namespace w32 {

namespace {

bool& ComStarted() {
  static bool started = false;
  return started;
}

std::deque<std::function<void()>>& Tasks() {
  static std::deque<std::function<void()>> tasks;
  return tasks;
}

std::wstring ProgramStem() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

Application::Application() {
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                     ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
}

Application::~Application() {
  if (ComStarted()) CoUninitialize();
}

void Application::NeedCom() {
  if (ComStarted()) return;
  const HRESULT started =
      CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // Each success, S_FALSE too, wants its CoUninitialize.
  ComStarted() = SUCCEEDED(started);
}

int Application::Run() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    RunLater();
  }
  RunLater();
  return int(message.wParam);
}

// The window the message is for and each window above it, up to the top
// level, in turn: the control that has the focus first, its form last.
bool Application::PreTranslate(const MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  for (HWND window = message.hwnd; window; window = GetAncestor(window, GA_PARENT)) {
    if (MessageTarget* target = TargetOf(window)) {
      bool taken = false;
      Dispatch(window, [&] { taken = target->PreTranslate(message); });
      if (taken) return true;
    }
    if (!(GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) break;
  }
  return false;
}

void Application::Dispatch(HWND source, const std::function<void()>& handler) {
  if (const std::optional<std::string> failure = RunCatchingFailure(handler))
    ReportFailure(source, *failure);
}

void Application::ReportFailure(HWND source, const std::string& message) {
  static FailureQueue failures;
  HWND owner = source ? GetAncestor(source, GA_ROOT) : nullptr;
  failures.Report(MessageWithFullStop(message), [&owner](const std::string& text) {
    // A box that waited for another may outlive its window.
    if (owner && !IsWindow(owner)) owner = nullptr;
    MessageBoxW(owner, Wide(text).c_str(), Title().c_str(), MB_OK | MB_ICONERROR);
  });
}

const std::wstring& Application::Title() {
  static const std::wstring title = ProgramStem();
  return title;
}

void Application::Later(std::function<void()> task) { Tasks().push_back(std::move(task)); }

void Application::RunLater() {
  while (!Tasks().empty()) {
    std::function<void()> task = std::move(Tasks().front());
    Tasks().pop_front();
    Dispatch(nullptr, task);
  }
}

}  // namespace w32
