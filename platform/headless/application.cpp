#include "platform/headless/application.h"

#include <algorithm>

#include "window/failure_report.h"

namespace headless {

void Application::Dispatch(const std::function<void()>& handler) {
  if (const std::optional<std::string> failure = RunCatchingFailure(handler))
    ReportFailure(*failure);
}

void Application::ReportFailure(const std::string& message) {
  failures_.Report(MessageWithFullStop(message), [this](const std::string& text) {
    // Counted while the box is open, so that a box inside a box would show.
    ++open_;
    struct Closer {
      int& open;
      ~Closer() { --open; }
    } closer{open_};
    mostOpen_ = std::max(mostOpen_, open_);
    boxes_.push_back(text);
    if (WhileBoxOpen) WhileBoxOpen(text);
  });
}

}  // namespace headless
