#pragma once

#include <windows.h>

namespace w32 {

// Where a window of width x height goes beside owner (a window's outer
// rectangle) on a screen's work area: on the first side with room for all
// of it, right, left, below, above, its edge against owner's; where no side
// has room, on the roomiest, cut to fit. Never over owner.
RECT PlaceBeside(const RECT& owner, const RECT& work, int width, int height);

}  // namespace w32
