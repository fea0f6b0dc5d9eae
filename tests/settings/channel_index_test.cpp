// Built with asserts on whatever the build type: a channel index other than 0
// or 1 is a programming mistake that the record's pairs catch.

#include <gtest/gtest.h>

#include "settings/usart_settings.h"

namespace {

// WebAssembly has no death tests: no process to fork.
#if GTEST_HAS_DEATH_TEST
TEST(ChannelPairDeathTest, AnIndexOtherThanZeroOrOneAsserts) {
  UsartSettings settings{};
  for (int channel : {-1, 2}) {
    SCOPED_TRACE(channel);
    EXPECT_DEATH(settings.BaudRate[channel] = 1, "channel == 0 \\|\\| channel == 1");
    const UsartSettings& read = settings;
    EXPECT_DEATH((void)read.RegC[channel], "channel == 0 \\|\\| channel == 1");
  }
}
#endif

TEST(ChannelPair, ZeroAndOneAreTheTwoChannels) {
  UsartSettings settings{};
  settings.RegB[0] = 0x18;
  settings.RegB[1] = 0x98;
  EXPECT_EQ(settings.RegB, (ChannelPair{0x18, 0x98}));
}

}  // namespace
