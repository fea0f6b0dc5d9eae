#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The window's texts are UTF-8; Windows' W functions take UTF-16. These are
// the only places that convert between them.
namespace w32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// UTF-8 text with its lines ended as Windows ends them: each lone LF a CRLF.
std::wstring WindowsLines(std::string_view utf8);

// A window's text, as the window gives it.
std::wstring WindowText(HWND window);

}  // namespace w32
