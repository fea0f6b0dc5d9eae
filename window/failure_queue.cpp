#include "window/failure_queue.h"

#include <utility>

void FailureQueue::Report(const std::string& message, const ShowBox& show) {
  if (open_) {
    const std::string& last = waiting_.empty() ? shown_ : waiting_.back();
    if (message != last) waiting_.push_back(message);
    return;
  }
  // Closed again whatever show does, so a throw cannot leave every later
  // failure queued for good.
  struct Closer {
    FailureQueue& queue;
    ~Closer() {
      queue.open_ = false;
      queue.waiting_.clear();
    }
  } closer{*this};
  open_ = true;
  shown_ = message;
  show(shown_);
  while (!waiting_.empty()) {
    shown_ = std::move(waiting_.front());
    waiting_.pop_front();
    show(shown_);
  }
}
