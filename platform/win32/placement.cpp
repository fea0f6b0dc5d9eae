#include "platform/win32/placement.h"

#include <algorithm>

namespace w32 {

RECT PlaceBeside(const RECT& owner, const RECT& work, int width, int height) {
  width = std::min(width, int(work.right - work.left));
  height = std::min(height, int(work.bottom - work.top));
  const auto clamp = [](int value, int low, int high) {
    return std::max(low, std::min(value, high));
  };
  // Along owner's edge: level with its top or left, kept on the screen.
  const int y = clamp(owner.top, work.top, work.bottom - height);
  const int x = clamp(owner.left, work.left, work.right - width);
  struct Side {
    int room, across;
    bool horizontal;
  };
  const Side sides[] = {{int(work.right - owner.right), height, true},
                        {int(owner.left - work.left), height, true},
                        {int(work.bottom - owner.bottom), width, false},
                        {int(owner.top - work.top), width, false}};
  int chosen = -1;
  for (int i = 0; i < 4 && chosen < 0; ++i)
    if (sides[i].room >= (sides[i].horizontal ? width : height)) chosen = i;
  if (chosen < 0) {
    long long best = -1;
    for (int i = 0; i < 4; ++i) {
      const long long area = (long long)std::max(0, sides[i].room) * sides[i].across;
      if (area > best) {
        best = area;
        chosen = i;
      }
    }
  }
  const Side& side = sides[chosen];
  const int w = side.horizontal ? std::min(width, std::max(0, side.room)) : width;
  const int h = side.horizontal ? height : std::min(height, std::max(0, side.room));
  const POINT corner[] = {
      {owner.right, y}, {owner.left - w, y}, {x, owner.bottom}, {x, owner.top - h}};
  return {corner[chosen].x, corner[chosen].y, corner[chosen].x + w, corner[chosen].y + h};
}

}  // namespace w32
