#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/web/dom.h"
#include "window/failure_queue.h"

namespace web {

// The page's event dispatch. A failure that leaves a handler opens the error
// box: a modal dialog with the error icon and the message with its full
// stop, one at a time. The browser cannot wait for a box to close inside a
// handler, so the queue opens a box and hears of its closing; the focus goes
// back where it was when the last box closes. A failure reported from a
// focus change or an input method's commit gets its box once the browser has
// moved the focus on, and the focus goes back where the user moved it.
class Application {
 public:
  Application();

  // Runs handler (nothing when it is empty); whatever leaves it is reported
  // in the error box, and whatever the handler did before the throw stays done.
  void Dispatch(const std::function<void()>& handler);
  void ReportFailure(const std::string& message);

 private:
  void Open(const std::string& message);
  void Closed();
  void ReportDeferred();

  std::deque<std::string> deferred_;  // failures waiting for the focus change to end
  val deferredTask_ = val::undefined();

  val dialog_ = val::undefined(), text_ = val::undefined(), button_ = val::undefined();
  val focus_ = val::null();  // where the focus goes back to
  FailureQueue failures_;
};

}  // namespace web
