#pragma once

#include <functional>
#include <string>

#include "settings/failure.h"

// The whole message of the Failure that call throws, or "(no failure)", so a
// test compares the exact text the user would see.
inline std::string FailureText(const std::function<void()>& call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure.Message();
  }
  return "(no failure)";
}
