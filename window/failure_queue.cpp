#include "window/failure_queue.h"

#include <exception>
#include <utility>

void FailureQueue::Queue(const std::string& message) {
  const std::string& last = waiting_.empty() ? shown_ : waiting_.back();
  if (message != last) waiting_.push_back(message);
}

void FailureQueue::Report(const std::string& message, const ShowBox& show) {
  if (open_) {
    Queue(message);
    return;
  }
  shown_ = message;
  open_ = true;
  // A box that throws still counts as shown: the messages behind it are not
  // the box's fault, so they follow it, and the first throw leaves after them.
  std::exception_ptr failure;
  for (;;) {
    try {
      show(shown_);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    if (waiting_.empty()) break;
    shown_ = std::move(waiting_.front());
    waiting_.pop_front();
  }
  open_ = false;
  if (failure) std::rethrow_exception(failure);
}

void FailureQueue::Open(const std::string& message, const ShowBox& open) {
  if (open_)
    Queue(message);
  else
    OpenBox(message, open);
}

bool FailureQueue::Closed(const ShowBox& open) {
  open_ = false;
  if (waiting_.empty()) return false;
  std::string next = std::move(waiting_.front());
  waiting_.pop_front();
  OpenBox(std::move(next), open);
  return true;
}

void FailureQueue::OpenBox(std::string message, const ShowBox& open) {
  shown_ = std::move(message);
  open_ = true;
  try {
    open(shown_);
  } catch (...) {
    open_ = false;  // no box came up: the next report opens one
    throw;
  }
}
