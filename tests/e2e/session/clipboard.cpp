#include "tests/e2e/session/clipboard.h"

#include "tests/e2e/session/child.h"

namespace session {

std::optional<std::string> ClipboardText() {
  return Tool({"xclip", "-o", "-selection", "clipboard"});
}

bool SetClipboardText(const std::string& text) {
  // xclip serves the text from a child of its own until another client
  // takes the clipboard; the command itself ends at once, and Run waits for
  // that end, not for its output's pipe, which the child keeps open.
  if (!Tool({"xclip", "-i", "-selection", "clipboard"}, text)) return false;
  return WaitFor([&] { return ClipboardText() == text; });
}

}  // namespace session
