#include "window/placement.h"

#include <algorithm>
#include <array>

namespace {

// start lined up with the owner's, kept within [low, high - size].
int Within(int start, int size, int low, int high) {
  return std::max(low, std::min(start, high - size));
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
