#pragma once

#include <stdexcept>
#include <string>

// Every failure the program reports carries the exact text the user sees.
// Nothing below the window catches it.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};
