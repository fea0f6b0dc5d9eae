#include "platform/web/dom.h"

#include <emscripten/bind.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace web {

namespace {

std::vector<std::unique_ptr<Handler>>& Handlers() {
  static std::vector<std::unique_ptr<Handler>> handlers;
  return handlers;
}

void RunHandler(int id, val event) { (*Handlers().at(id))(event); }

}  // namespace

val Document() { return val::global("document"); }

val Append(val parent, const std::string& tag, const std::string& classes) {
  val element = Document().call<val>("createElement", tag);
  if (!classes.empty()) element.set("className", classes);
  parent.call<void>("appendChild", element);
  return element;
}

val Callback(Handler handler) {
  Handlers().push_back(std::make_unique<Handler>(std::move(handler)));
  return val::module_property("usartCallback")(int(Handlers().size() - 1));
}

void Listen(val target, const std::string& type, Handler handler) {
  target.call<void>("addEventListener", type, Callback(std::move(handler)));
}

void ListenKeys(val target, const std::vector<std::string>& keys, Handler handler) {
  Handlers().push_back(std::make_unique<Handler>(std::move(handler)));
  val names = val::array();
  for (const std::string& key : keys) names.call<void>("push", key);
  target.call<void>("addEventListener", std::string("keydown"),
                    val::module_property("usartKeyCallback")(int(Handlers().size() - 1), names));
}

void SetStyle(val element, const std::string& property, const std::string& value) {
  element["style"].call<void>("setProperty", property, value);
}

std::string Px(int pixels) { return std::to_string(pixels) + "px"; }

void PlaceAt(val element, const ui::Rect& bounds) {
  SetStyle(element, "left", Px(bounds.Left));
  SetStyle(element, "top", Px(bounds.Top));
  SetStyle(element, "width", Px(bounds.Width));
  SetStyle(element, "height", Px(bounds.Height));
}

std::string Css(ui::Color color) {
  return "rgb(" + std::to_string(color.Red) + ", " + std::to_string(color.Green) + ", " +
         std::to_string(color.Blue) + ")";
}

ui::Color ParseCss(const std::string& text) {
  int red = 0, green = 0, blue = 0;
  if (std::sscanf(text.c_str(), "rgb(%d, %d, %d)", &red, &green, &blue) != 3 &&
      std::sscanf(text.c_str(), "rgba(%d, %d, %d", &red, &green, &blue) != 3)
    return ui::kWhite;
  return {std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue)};
}

}  // namespace web

EMSCRIPTEN_BINDINGS(usart_dom) { emscripten::function("usartEvent", &web::RunHandler); }
