// Where a planner opens: beside the window, clear of the other planner.

#include "window/placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Outer rectangles on a 1280 x 1024 screen; the window's is 463 x 450.
TEST(Placement, BesideTheOwnerWhereItFits) {
  const ui::Rect screen{0, 0, 1280, 1024};
  struct Row {
    const char* name;
    ui::Rect owner;
    int width, height;
    ui::Rect placed;
  } const rows[] = {
      {"right of a centred window", {408, 287, 463, 450}, 400, 430, {879, 287, 400, 430}},
      {"left where the right has no room", {800, 100, 463, 450}, 400, 430, {392, 100, 400, 430}},
      {"below where neither side has room", {300, 50, 700, 300}, 400, 430, {300, 358, 400, 430}},
      {"above where nothing else has room", {300, 560, 700, 300}, 400, 430, {300, 122, 400, 430}},
      {"kept on the screen at the bottom", {408, 700, 463, 300}, 400, 430, {879, 594, 400, 430}},
      {"narrowed to the wider side's room", {408, 0, 463, 1024}, 600, 430, {879, 0, 401, 430}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const ui::Rect placed = PlaceBeside(r.owner, r.width, r.height, screen);
    EXPECT_EQ(placed, r.placed);
    const bool apart =
        placed.Left >= r.owner.Left + r.owner.Width || placed.Left + placed.Width <= r.owner.Left ||
        placed.Top >= r.owner.Top + r.owner.Height || placed.Top + placed.Height <= r.owner.Top;
    EXPECT_TRUE(apart);
  }
}

// The second planner opens clear of the first; outer rectangles, gap 8.
TEST(Placement, ClearOfTheOwnersOtherWindows) {
  struct Row {
    const char* name;
    ui::Rect screen, owner;
    std::vector<ui::Rect> others;
    int width, height;
    ui::Rect placed;
  } const rows[] = {
      {"beside the owner with nothing else open",
       {0, 0, 1920, 1040},
       {100, 100, 457, 446},
       {},
       500,
       400,
       {565, 100, 500, 400}},
      {"below the owner where its right is taken and its left too narrow",
       {0, 0, 1920, 1040},
       {100, 100, 457, 446},
       {{565, 100, 500, 400}},
       500,
       400,
       {100, 554, 500, 400}},
      {"left of a centred owner where its right is taken",
       {0, 0, 1920, 1040},
       {623, 297, 673, 446},
       {{1304, 297, 560, 500}},
       560,
       500,
       {55, 297, 560, 500}},
      {"below the other where no side of the owner is clear",
       {0, 0, 1280, 1024},
       {0, 0, 700, 1024},
       {{708, 0, 500, 400}},
       500,
       400,
       {708, 408, 500, 400}},
      {"cut to the room right of the other where nothing else is clear",
       {0, 0, 1280, 1024},
       {0, 0, 700, 1024},
       {{708, 0, 500, 1024}},
       500,
       400,
       {1216, 0, 64, 400}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(PlaceBesideClear(r.owner, r.others, r.width, r.height, r.screen), r.placed);
  }
}

}  // namespace
