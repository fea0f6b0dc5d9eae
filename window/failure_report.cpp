#include "window/failure_report.h"

#include "settings/failure.h"

std::optional<std::string> RunCatchingFailure(const std::function<void()>& handler) {
  if (!handler) return std::nullopt;
  try {
    handler();
  } catch (const std::exception& failure) {
    return MessageWithFullStop(FailureMessage(failure));
  } catch (...) {
    return MessageWithFullStop(kUnknownFailure);
  }
  return std::nullopt;
}

std::string FailureMessage(const std::exception& failure) {
  // what() would stop at a NUL inside a quoted text.
  const auto* ours = dynamic_cast<const Failure*>(&failure);
  return ours ? ours->Message() : failure.what();
}

std::string MessageWithFullStop(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}
