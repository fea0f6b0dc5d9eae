#include "platform/win32/placement.h"

#include <gtest/gtest.h>

#include <ostream>

// RECT has no == of its own.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
void PrintTo(const RECT& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

using w32::PlaceBeside;

constexpr RECT kFullHd{0, 0, 1920, 1040};  // a work area above a task bar

TEST(PlaceBeside, RightOfTheOwnerWhereItFits) {
  EXPECT_EQ(PlaceBeside({100, 100, 557, 546}, kFullHd, 720, 520), (RECT{557, 100, 1277, 620}));
}

TEST(PlaceBeside, LeftWhereTheRightHasNoRoom) {
  // The two-USART window centred on 1920 pixels.
  EXPECT_EQ(PlaceBeside({731, 317, 1404, 763}, kFullHd, 720, 520), (RECT{11, 317, 731, 837}));
}

TEST(PlaceBeside, BelowAndAboveWhereNeitherSideHasRoom) {
  EXPECT_EQ(PlaceBeside({600, 0, 1320, 300}, kFullHd, 720, 520), (RECT{600, 300, 1320, 820}));
  EXPECT_EQ(PlaceBeside({600, 600, 1320, 1040}, kFullHd, 720, 520), (RECT{600, 80, 1320, 600}));
}

TEST(PlaceBeside, KeptOnTheScreenAlongTheOwnersEdge) {
  EXPECT_EQ(PlaceBeside({100, 800, 557, 1000}, kFullHd, 720, 520), (RECT{557, 520, 1277, 1040}));
}

TEST(PlaceBeside, CutToTheRoomiestSideWhereNoneHasRoom) {
  // The one-USART window centred on 1280 x 1024: 412 pixels on the right.
  EXPECT_EQ(PlaceBeside({411, 287, 868, 733}, {0, 0, 1280, 1024}, 720, 520),
            (RECT{868, 287, 1280, 807}));
}

TEST(PlaceBeside, NeverOverTheOwnerAndAlwaysOnTheScreen) {
  for (int left = 0; left <= 1500; left += 50)
    for (int top = 0; top <= 600; top += 50) {
      const RECT owner{left, top, left + 457, top + 446};
      const RECT at = PlaceBeside(owner, kFullHd, 720, 520);
      SCOPED_TRACE(testing::PrintToString(owner));
      const bool apart = at.right <= owner.left || owner.right <= at.left ||
                         at.bottom <= owner.top || owner.bottom <= at.top;
      EXPECT_TRUE(apart) << testing::PrintToString(at);
      EXPECT_GE(at.left, kFullHd.left);
      EXPECT_GE(at.top, kFullHd.top);
      EXPECT_LE(at.right, kFullHd.right);
      EXPECT_LE(at.bottom, kFullHd.bottom);
    }
}

}  // namespace
