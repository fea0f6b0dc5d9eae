#include "platform/web/application.h"

#include <optional>

#include "window/failure_report.h"

namespace web {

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
}

void Application::Dispatch(const std::function<void()>& handler) {
  if (const std::optional<std::string> failure = RunCatchingFailure(handler))
    ReportFailure(*failure);
}

void Application::ReportFailure(const std::string& message) {
  if (!failures_.BoxOpen()) focus_ = Document()["activeElement"];
  failures_.Open(MessageWithFullStop(message), [this](const std::string& text) { Open(text); });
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
