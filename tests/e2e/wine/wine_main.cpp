// The Windows program's tests under Wine: one Xvfb with openbox for the
// test program, and the build's Wine prefix for these tests.

#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "tests/e2e/wine/wine_harness.h"

namespace {

std::string& SetUpFailure() {
  static std::string failure;
  return failure;
}

// A desktop that does not start fails every test with what failed. A fatal
// failure in the environment's set-up would make them skipped instead, and
// CTest would count them so.
class Desktop : public testing::Environment {
 public:
  void SetUp() override {
    try {
      wine::StartDesktop();
    } catch (const std::exception& e) {
      SetUpFailure() = e.what();
    }
  }
  void TearDown() override { wine::StopDesktop(); }
};

class FailWithoutDesktop : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    if (!SetUpFailure().empty())
      GTEST_FAIL() << "The tests' desktop did not start: " << SetUpFailure();
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new Desktop);
  testing::UnitTest::GetInstance()->listeners().Append(new FailWithoutDesktop);
  return RUN_ALL_TESTS();
}
