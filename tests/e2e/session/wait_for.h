#pragma once

// Every step of an end-to-end test waits for its observable effect (a window
// shown or gone, the focus taken, the clipboard changed), never for a fixed
// time: it passes on a loaded machine and fails fast when the effect never
// comes.

#include <chrono>
#include <functional>
#include <thread>

namespace session {

// How long a step may take on a busy machine before it counts as never.
inline constexpr int kPatience = 60000;

// Polls condition until it holds; false when it still does not after
// milliseconds.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

}  // namespace session
