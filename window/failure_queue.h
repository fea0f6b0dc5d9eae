#pragma once

#include <deque>
#include <functional>
#include <string>

// Error boxes one at a time. A failure reported while a box is open (a
// handler run from inside the box's own event loop) waits until that box
// closes and is shown after it, in order; the same message twice in a row is
// shown once. Without this, a failure that the box itself provokes (an input
// method committing its text again when the box takes the focus) opens a box
// inside a box until the stack runs out.
class FailureQueue {
 public:
  // Shows one message and returns when the user has closed its box.
  using ShowBox = std::function<void(const std::string& message)>;

  // Shows message with show, then every message reported meanwhile, with the
  // same show; or, while a box is open, only queues message. When a show
  // throws, the messages behind it are still shown, then the first throw
  // leaves Report.
  void Report(const std::string& message, const ShowBox& show);

  // The same rules for a box that does not wait for its closing (a page's
  // dialog): Open shows message with open, or, while a box is open, only
  // queues it. The platform calls Closed when its box closes: it shows the
  // next message waiting and returns true, or returns false when none waits.
  void Open(const std::string& message, const ShowBox& open);
  bool Closed(const ShowBox& open);

  bool BoxOpen() const { return open_; }

 private:
  void Queue(const std::string& message);
  void OpenBox(std::string message, const ShowBox& open);

  bool open_ = false;
  std::string shown_;  // the message of the open box
  std::deque<std::string> waiting_;
};
