#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

// What the error box says about a failure that leaves a handler.

// Runs handler (nothing when it is empty) and gives the message of a failure
// that leaves it, with its full stop; whatever the handler did before the
// throw stays done. Every platform's event dispatch runs handlers through it.
std::optional<std::string> RunCatchingFailure(const std::function<void()>& handler);

// The message of a failure; kUnknownFailure for one that is no std::exception.
std::string FailureMessage(const std::exception& failure);
inline constexpr char kUnknownFailure[] = "An unknown error occurred";

// Appends "." when the last byte sorts after "." ("Floating point overflow"
// -> "Floating point overflow."; "Done." and "" stay as they are).
std::string MessageWithFullStop(const std::string& message);
