#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The application: common controls, the message loop, and the dispatch that
// every handler runs through. A failure that leaves a handler is caught
// before it can unwind through Windows' frames, shown in an error box, and
// the program carries on.
namespace w32 {

class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the message loop until the main window has gone; the exit code.
  int Run();

  // Runs handler (nothing when it is empty) for an event of source's window.
  // Whatever leaves it is reported in an error box owned by source's
  // top-level window; whatever the handler did before the throw stays done.
  static void Dispatch(HWND source, const std::function<void()>& handler);

  // The error box: error icon, the application's title as caption, the
  // message with its full stop. Modal; returns when the user closes it.
  // Called while a box is open, it only queues the message for after it.
  static void ReportFailure(HWND source, const std::string& message);

  // The program file's name without its extension ("usartcfg").
  static const std::wstring& Title();

  // Runs task once the message being handled is done, outside every window
  // procedure of ours: for deleting an object whose window is going.
  static void Later(std::function<void()> task);

  // COM on this thread, from the first call on until the application ends:
  // ShellExecute may hand an address to a COM handler.
  static void NeedCom();

 private:
  static bool PreTranslate(const MSG& message);
  static void RunLater();
};

}  // namespace w32
