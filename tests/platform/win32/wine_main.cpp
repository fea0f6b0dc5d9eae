// The Windows program's tests under Wine: one Xvfb with openbox for the
// test program, and the build's Wine prefix for these tests.

#include <gtest/gtest.h>

#include "tests/platform/win32/wine_harness.h"

namespace {

class Desktop : public testing::Environment {
 public:
  void SetUp() override { wine::StartDesktop(); }
  void TearDown() override { wine::StopDesktop(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new Desktop);
  return RUN_ALL_TESTS();
}
