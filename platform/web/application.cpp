#include "platform/web/application.h"

#include <optional>
#include <utility>

#include "window/failure_report.h"

namespace web {

namespace {

// Whether the event being handled is one inside which the browser is moving
// the focus or committing an input method's text (a Tab or a click commits
// it as the focus leaves the box): the browser goes on to move the focus
// after we return, off a box opened here and onto the inert page behind it.
bool MovesFocus() {
  const val event = val::global("event");
  if (!event.instanceof (val::global("Event"))) return false;
  const std::string type = event["type"].as<std::string>();
  return type == "focus" || type == "blur" || type == "focusin" || type == "focusout" ||
         type.starts_with("composition");
}

}  // namespace

Application::Application() {
  dialog_ = Append(Document()["body"], "dialog", "error-box");
  dialog_.call<void>("setAttribute", std::string("role"), std::string("alertdialog"));
  val row = Append(dialog_, "div", "error-row");
  val icon = Append(row, "div", "error-icon");
  icon.set("textContent", std::string("\u2715"));
  icon.call<void>("setAttribute", std::string("aria-hidden"), std::string("true"));
  text_ = Append(row, "div", "error-text");
  text_.set("id", std::string("error-text"));
  dialog_.call<void>("setAttribute", std::string("aria-describedby"), std::string("error-text"));
  val buttons = Append(dialog_, "form", "error-buttons");
  buttons.set("method", std::string("dialog"));
  button_ = Append(buttons, "button", "error-ok");
  button_.set("textContent", std::string("OK"));
  Listen(dialog_, "close", [this](val) { Closed(); });
  deferredTask_ = Callback([this](val) { ReportDeferred(); });
}

void Application::Dispatch(const std::function<void()>& handler) {
  if (const std::optional<std::string> failure = RunCatchingFailure(handler))
    ReportFailure(*failure);
}

void Application::ReportFailure(const std::string& message) {
  // A task of its own runs once the browser is done with the event, its
  // focus move included; a microtask would run before that move.
  if (MovesFocus()) {
    if (deferred_.empty()) val::global("setTimeout")(deferredTask_, 0);
    deferred_.push_back(message);
    return;
  }
  if (!failures_.BoxOpen()) focus_ = Document()["activeElement"];
  failures_.Open(MessageWithFullStop(message), [this](const std::string& text) { Open(text); });
}

void Application::ReportDeferred() {
  std::deque<std::string> failures = std::exchange(deferred_, {});
  for (const std::string& message : failures) ReportFailure(message);
}

void Application::Open(const std::string& message) {
  text_.set("textContent", message);
  dialog_.call<void>("showModal");
  button_.call<void>("focus");
}

void Application::Closed() {
  if (failures_.Closed([this](const std::string& text) { Open(text); })) return;
  if (!focus_.isNull() && !focus_.isUndefined()) focus_.call<void>("focus");
  focus_ = val::null();
}

}  // namespace web
