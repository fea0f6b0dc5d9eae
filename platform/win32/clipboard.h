#pragma once

#include <windows.h>

#include <string>

namespace w32 {

// Puts text on the clipboard as CF_UNICODETEXT, its lines ended with CRLF,
// owned by owner's window. Retries for a while when another program holds
// the clipboard open; false when it stays held.
bool PutOnClipboard(HWND owner, const std::string& text);

}  // namespace w32
