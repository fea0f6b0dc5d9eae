#include "window/placement.h"

#include <algorithm>
#include <array>

namespace {

// start lined up with the owner's, kept within [low, high - size].
int Within(int start, int size, int low, int high) {
  return std::max(low, std::min(start, high - size));
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
         b.Top < a.Top + a.Height;
}

// On side (right, left, below, above) of anchor, cut to the screen's room
// there; its other edge lined up with anchor's and kept on the screen.
ui::Rect OnSide(const ui::Rect& anchor, int side, int width, int height, const ui::Rect& screen,
                int gap) {
  const int screenRight = screen.Left + screen.Width, screenBottom = screen.Top + screen.Height;
  width = std::min(width, screen.Width);
  height = std::min(height, screen.Height);
  ui::Rect placed{0, 0, width, height};
  if (side < 2) {
    const int room = side == 0 ? screenRight - (anchor.Left + anchor.Width) - gap
                               : anchor.Left - screen.Left - gap;
    placed.Width = std::max(0, std::min(width, room));
    placed.Left = side == 0 ? anchor.Left + anchor.Width + gap : anchor.Left - gap - placed.Width;
    placed.Top = Within(anchor.Top, height, screen.Top, screenBottom);
  } else {
    const int room = side == 2 ? screenBottom - (anchor.Top + anchor.Height) - gap
                               : anchor.Top - screen.Top - gap;
    placed.Height = std::max(0, std::min(height, room));
    placed.Top = side == 2 ? anchor.Top + anchor.Height + gap : anchor.Top - gap - placed.Height;
    placed.Left = Within(anchor.Left, width, screen.Left, screenRight);
  }
  return placed;
}

}  // namespace

ui::Rect PlaceBeside(const ui::Rect& owner, int width, int height, const ui::Rect& screen,
                     int gap) {
  const int screenRight = screen.Left + screen.Width, screenBottom = screen.Top + screen.Height;
  const int ownerRight = owner.Left + owner.Width, ownerBottom = owner.Top + owner.Height;
  // The room on each side: right, left, below, above.
  const std::array<int, 4> room{screenRight - ownerRight - gap, owner.Left - screen.Left - gap,
                                screenBottom - ownerBottom - gap, owner.Top - screen.Top - gap};
  int side = -1;
  for (int s = 0; s < 4 && side < 0; ++s)
    if (room[s] >= (s < 2 ? width : height)) side = s;
  if (side < 0) {
    // The most room for the window's own area.
    const auto area = [&](int s) {
      return s < 2 ? std::min(room[s], width) * std::min(height, screen.Height)
                   : std::min(room[s], height) * std::min(width, screen.Width);
    };
    side = 0;
    for (int s = 1; s < 4; ++s)
      if (area(s) > area(side)) side = s;
    if (side < 2)
      width = std::max(0, room[side]);
    else
      height = std::max(0, room[side]);
  }
  width = std::min(width, screen.Width);
  height = std::min(height, screen.Height);
  ui::Rect placed{0, 0, width, height};
  if (side < 2) {
    placed.Left = side == 0 ? ownerRight + gap : owner.Left - gap - width;
    placed.Top = Within(owner.Top, height, screen.Top, screenBottom);
  } else {
    placed.Top = side == 2 ? ownerBottom + gap : owner.Top - gap - height;
    placed.Left = Within(owner.Left, width, screen.Left, screenRight);
  }
  return placed;
}

ui::Rect PlaceBesideClear(const ui::Rect& owner, const std::vector<ui::Rect>& others, int width,
                          int height, const ui::Rect& screen, int gap) {
  const ui::Rect beside = PlaceBeside(owner, width, height, screen, gap);
  const auto clear = [&](const ui::Rect& r) {
    if (r.Width <= 0 || r.Height <= 0 || Overlap(r, owner)) return false;
    for (const ui::Rect& other : others)
      if (Overlap(r, other)) return false;
    return true;
  };
  if (clear(beside)) return beside;
  std::vector<ui::Rect> anchors{owner};
  anchors.insert(anchors.end(), others.begin(), others.end());
  const int full = std::min(width, screen.Width) * std::min(height, screen.Height);
  ui::Rect best{};
  long long bestArea = 0;
  for (const ui::Rect& anchor : anchors)
    for (int side = 0; side < 4; ++side) {
      const ui::Rect r = OnSide(anchor, side, width, height, screen, gap);
      if (!clear(r)) continue;
      const long long area = (long long)r.Width * r.Height;
      if (area == full) return r;
      if (area > bestArea) {
        bestArea = area;
        best = r;
      }
    }
  return bestArea > 0 ? best : beside;
}
