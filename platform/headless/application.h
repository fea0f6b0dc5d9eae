#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window/failure_queue.h"

namespace headless {

// The application's event dispatch without a display: a failure that leaves
// a handler goes into an error box, which here is a line in a record. Boxes
// come one at a time, as on every platform (FailureQueue).
class Application {
 public:
  // Runs handler (nothing when it is empty); whatever leaves it is reported
  // in an error box, and whatever the handler did before the throw stays done.
  void Dispatch(const std::function<void()>& handler);

  // Opens an error box with message and its full stop, and returns when it is
  // closed; while a box is open, only queues the message for after it.
  void ReportFailure(const std::string& message);

  // Runs while a box is open, with its message: what the user or an input
  // method does from inside the box's own event loop. Unset, the box closes
  // at once.
  std::function<void(const std::string& message)> WhileBoxOpen;

  // The message of every box shown, in order.
  const std::vector<std::string>& Boxes() const { return boxes_; }
  // The most boxes that were open at once.
  int MostBoxesOpen() const { return mostOpen_; }

 private:
  FailureQueue failures_;
  std::vector<std::string> boxes_;
  int open_ = 0, mostOpen_ = 0;
};

}  // namespace headless
