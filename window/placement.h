#pragma once

#include <vector>

#include "window/components.h"

// Where a window opens beside its owner, on a desktop that lets a program
// place its windows: right of the owner where it fits on the screen, else
// left, else below, else above, its other edge lined up with the owner's and
// kept on the screen. Where it fits on no side it goes to the side with the
// most room, narrowed or shortened to that room, so it never covers the
// owner while the screen has room beside it. Outer rectangles, frames
// included; gap pixels between the two.
ui::Rect PlaceBeside(const ui::Rect& owner, int width, int height, const ui::Rect& screen,
                     int gap = 8);

// As PlaceBeside, and clear of the windows in others (the owner's other
// windows): beside the owner where that is clear of them, else beside one of
// them, the first side in the same order with room for all of it; where
// none has, the largest clear place cut to a side's room; where nothing is
// clear, as PlaceBeside.
ui::Rect PlaceBesideClear(const ui::Rect& owner, const std::vector<ui::Rect>& others, int width,
                          int height, const ui::Rect& screen, int gap = 8);
