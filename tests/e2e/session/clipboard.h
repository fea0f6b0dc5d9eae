#pragma once

// The clipboard as X clients see it.

#include <optional>
#include <string>

namespace session {

// Its text; nothing when no client owns it.
std::optional<std::string> ClipboardText();
// Puts text on it from another client (xclip), as a marker for a program's
// copy to replace, and waits until it reads back.
bool SetClipboardText(const std::string& text);

}  // namespace session
