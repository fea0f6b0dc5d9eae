#pragma once

#include <windows.h>

#include <string>

// The design's geometry is in pixels at 96 dpi; every window scales it by its
// own DPI. The design font is 11 pixels at 96 dpi in a face that draws Latin
// and Chinese alike.
namespace w32 {

inline constexpr int kDesignDpi = 96;

inline int Scale(int value, int dpi) { return MulDiv(value, dpi, kDesignDpi); }

// The DPI the window is drawn at (its monitor's, as the window is
// per-monitor aware).
int DpiOf(HWND window);

// "Microsoft YaHei", else "SimSun", where installed; else the face of the
// system's message font.
const std::wstring& DesignFace();

// The design font at dpi; kept for the life of the program, one per variant.
HFONT DesignFont(int dpi, bool bold = false, bool underline = false);

}  // namespace w32
