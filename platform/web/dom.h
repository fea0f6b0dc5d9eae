#pragma once

#include <emscripten/val.h>

#include <functional>
#include <string>
#include <vector>

#include "window/components.h"

// The page's elements through embind. A handler given to Listen lives as
// long as the page: the window's controls never go away.
namespace web {

using emscripten::val;
using Handler = std::function<void(val event)>;

val Document();
// A new element of tag under parent, with class names (space-separated).
val Append(val parent, const std::string& tag, const std::string& classes = {});
void Listen(val target, const std::string& type, Handler handler);
// keydown for the keys named (KeyboardEvent.key) only.
void ListenKeys(val target, const std::vector<std::string>& keys, Handler handler);
// A JavaScript function that runs handler with its first argument.
val Callback(Handler handler);

void SetStyle(val element, const std::string& property, const std::string& value);
void PlaceAt(val element, const ui::Rect& bounds);
std::string Px(int pixels);
std::string Css(ui::Color color);
// "rgb(255, 255, 255)" as getComputedStyle gives it; white for anything else.
ui::Color ParseCss(const std::string& text);

}  // namespace web
