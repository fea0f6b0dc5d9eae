#include "tests/soak/plan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

std::vector<std::string> Described(std::uint64_t seed, const soak::Weights& weights, int count) {
  soak::Plan plan(seed, weights);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(soak::Describe(plan.Next()));
  return lines;
}

// A printed seed must replay the run it came from, action for action.
TEST(SoakPlan, ASeedReplaysItsActions) {
  const soak::Weights weights = soak::DefaultWeights();
  EXPECT_EQ(Described(42, weights, 500), Described(42, weights, 500));
  EXPECT_NE(Described(42, weights, 500), Described(43, weights, 500));
}

TEST(SoakPlan, KindsThePlatformLacksNeverComeAndEveryOtherDoes) {
  ::setenv("SOAK_WEIGHTS", "title=20,keyboard=5", 1);
  const soak::Weights weights =
      soak::WeightsFromEnvironment({soak::Kind::Click, soak::Kind::TitleBar, soak::Kind::Key});
  ::unsetenv("SOAK_WEIGHTS");
  EXPECT_EQ(weights.at(soak::Kind::TitleBar), 20);
  EXPECT_EQ(weights.at(soak::Kind::KeyboardTap), 0);
  soak::Plan plan(7, weights);
  std::set<soak::Kind> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(plan.Next().kind);
  EXPECT_EQ(seen, (std::set<soak::Kind>{soak::Kind::Click, soak::Kind::TitleBar, soak::Kind::Key}));
}

TEST(SoakPlan, AWrongSettingIsRefusedWithWhatWasWrong) {
  struct Case {
    const char *name, *value, *message;
  } cases[] = {{"SOAK_WEIGHTS", "tilte=3", "SOAK_WEIGHTS: \"tilte=3\" is not kind=weight"},
               {"SOAK_WEIGHTS", "title=x", "SOAK_WEIGHTS=x: not a whole number"},
               {"SOAK_SEED", "12a", "SOAK_SEED=12a: not a whole number"},
               {"SOAK_SECONDS", "-5", "SOAK_SECONDS=-5: not a whole number"}};
  for (const Case& c : cases) {
    ::setenv(c.name, c.value, 1);
    try {
      if (std::string(c.name) == "SOAK_WEIGHTS")
        soak::WeightsFromEnvironment({soak::Kind::TitleBar});
      else
        soak::RunFromEnvironment();
      ADD_FAILURE() << c.name << "=" << c.value << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    ::unsetenv(c.name);
  }
}

TEST(SoakPlan, ASeedFromTheEnvironmentIsTheRunsSeed) {
  ::setenv("SOAK_SEED", "123456789", 1);
  ::setenv("SOAK_SECONDS", "90", 1);
  const soak::Run run = soak::RunFromEnvironment();
  ::unsetenv("SOAK_SEED");
  ::unsetenv("SOAK_SECONDS");
  EXPECT_EQ(run.Seed, 123456789u);
  EXPECT_EQ(run.Seconds, 90);
  EXPECT_EQ(soak::ReplayLine(run), "SOAK_SEED=123456789 SOAK_SECONDS=90");
}

// Aimed clicks land inside their control and never on the site link, in both
// layouts; UART1's controls only exist in the two-USART one.
TEST(SoakPlan, AimedClicksLandInsideTheirControl) {
  for (McuFamily family : {McuFamily::OneUsart, McuFamily::TwoUsart})
    for (int t = 0; t <= int(soak::Target::PreviewButton); ++t) {
      const auto target = soak::Target(t);
      if (family == McuFamily::OneUsart && soak::OnUart1(target)) continue;
      const soak::Box box = soak::Bounds(target, family);
      const soak::Point p = soak::Aim(target, family);
      EXPECT_TRUE(p.X > box.Left && p.X < box.Left + box.Width && p.Y > box.Top &&
                  p.Y < box.Top + box.Height)
          << t;
      EXPECT_LT(box.Left + box.Width, LayoutOf(family).OuterWidth) << t;
      EXPECT_FALSE(soak::OnSiteLink(p, family)) << t;
    }
}

}  // namespace
