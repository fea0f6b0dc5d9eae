#pragma once

#include <ostream>
#include <string>

namespace session {

struct Point {
  int X = 0, Y = 0;
  bool operator==(const Point&) const = default;
};

// A rectangle on the screen or in a window's client area.
struct Rect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const Rect&) const = default;
  bool Contains(Point p) const {
    return p.X >= Left && p.X < Left + Width && p.Y >= Top && p.Y < Top + Height;
  }
};

// "WxH at X,Y"
inline std::string Describe(const Rect& r) {
  return std::to_string(r.Width) + "x" + std::to_string(r.Height) + " at " +
         std::to_string(r.Left) + "," + std::to_string(r.Top);
}
inline void PrintTo(const Rect& r, std::ostream* out) { *out << Describe(r); }

}  // namespace session
