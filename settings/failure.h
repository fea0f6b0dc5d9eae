#pragma once

#include <stdexcept>
#include <string>

// Every failure the program reports carries the exact text the user sees.
// Nothing below the window catches it.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message), message_(message) {}

  // The whole text; what() stops at an embedded NUL of a quoted input.
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};
