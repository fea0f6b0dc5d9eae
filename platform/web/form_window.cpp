#include "platform/web/form_window.h"

#include <algorithm>

#include "platform/web/toolkit.h"

namespace web {

Form::Form(Toolkit& toolkit, Application& app, const std::string& title, int clientWidth,
           int clientHeight)
    : toolkit_(toolkit), app_(app) {
  frame_ = Append(Document().call<val>("getElementById", std::string("desktop")), "div", "frame");
  frame_.call<void>("setAttribute", std::string("role"), std::string("application"));
  frame_.set("hidden", true);
  val bar = Append(frame_, "div", "title-bar");
  Append(bar, "span", "title-icon");
  caption_ = Append(bar, "span", "title-text");
  client_ = Append(frame_, "div", "client");
  SetStyle(frame_, "width", Px(clientWidth));
  SetStyle(client_, "height", Px(clientHeight));
  SetTitle(title);
}

void Form::Show() {
  frame_.set("hidden", false);
  if (shown_) return;
  shown_ = true;
  app_.Dispatch(OnShow);
  val::module_property("usartFitCaptions")(client_);
}

void Form::SetTitle(const std::string& title) {
  title_ = title;
  caption_.set("textContent", title);
  Document().set("title", title);
}

void Form::SetOuterWidth(int outerWidth, int minClientWidth) {
  SetStyle(frame_, "width", Px(std::max(outerWidth, minClientWidth)));
}

void Form::SetTabOrder(const std::vector<ui::Control*>& order) {
  int index = 0;
  for (ui::Control* control : order) {
    val element = FocusableOf(control);
    if (!element.isNull()) element.set("tabIndex", ++index);
  }
}

void Form::NumberFormatChanged() {
  if (OnNumberFormatChange)
    app_.Dispatch([this] { OnNumberFormatChange(toolkit_.SystemNumberFormat()); });
}

}  // namespace web
