/*
 * Checks the USART settings record at its start values and under a change of MCU name. Defaults()
 * gives each SelectMcu test a freshly reset record, so register changes in one test don't reach
 * the next. The name steers a single bit, bit 7 of RegC[0]: set for a one-USART MCU, clear for a
 * dual one.
 */
#include "settings/usart_settings.h"

#include <gtest/gtest.h>

namespace {

UsartSettings Defaults() {
  UsartSettings s{};
  ResetSettings(s);
  return s;
}

TEST(ResetSettings, GivesTheStartUpRecord) {
  UsartSettings s{};
  // Values unlike the start ones go in first, so the zeros expected below come from ResetSettings
  // and not from the empty initializer.
  s.Ubrr = {47, 12};
  s.RegA = {0x03, 0x01};
  ResetSettings(s);
  EXPECT_EQ(s.CrystalMHz, 7.3728);
  EXPECT_EQ(s.BaudRate, (ChannelPair{9600, 9600}));
  EXPECT_EQ(s.SpeedDivisor, (ChannelPair{2, 2}));
  EXPECT_EQ(s.RegA, (ChannelPair{0x00, 0x00}));
  EXPECT_EQ(s.RegB, (ChannelPair{0x00, 0x00}));
  EXPECT_EQ(s.RegC, (ChannelPair{0x86, 0x06}));
  EXPECT_EQ(s.Ubrr, (ChannelPair{0, 0}));
}

TEST(IsDualUsartMcu, OnlyTheTwoExactNames) {
  struct Row {
    const char* mcu;
    bool dual;
  };
  const Row rows[] = {
      {"ATMega64", true},   {"ATMega128", true},  {"ATMega8", false},    {"ATMega16", false},
      {"ATMega32", false},  {"atmega64", false},  {"ATMEGA128", false},  {"ATMega64 ", false},
      {" ATMega64", false}, {"ATMega640", false}, {"ATMega1280", false}, {"", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mcu);
    EXPECT_EQ(IsDualUsartMcu(r.mcu), r.dual);
  }
}

TEST(SelectMcu, TogglesUrselOfChannelZeroOnly) {
  UsartSettings s = Defaults();
  SelectMcu(s, "ATMega128");
  EXPECT_EQ(s.RegC, (ChannelPair{0x06, 0x06}));
  SelectMcu(s, "ATMega8");
  EXPECT_EQ(s.RegC, (ChannelPair{0x86, 0x06}));
}

TEST(SelectMcu, IsIdempotentAndTouchesNothingElse) {
  UsartSettings once = Defaults();
  SelectMcu(once, "ATMega64");
  UsartSettings twice = once;
  SelectMcu(twice, "ATMega64");
  EXPECT_EQ(twice, once);

  UsartSettings expected = Defaults();
  expected.RegC[0] = 0x06;
  EXPECT_EQ(once, expected);
}

TEST(SelectMcu, KeepsTheOtherBitsOfChannelZero) {
  UsartSettings s = Defaults();
  // 0xEF without bit 7 is 0x6F, and setting the bit again gives 0xEF back: no other bit moved.
  s.RegC[0] = 0xEF;
  SelectMcu(s, "ATMega64");
  EXPECT_EQ(s.RegC[0], 0x6F);
  SelectMcu(s, "ATMega32");
  EXPECT_EQ(s.RegC[0], 0xEF);
}

TEST(SelectMcu, NearMissNamesCountAsOneUsart) {
  for (const char* mcu : {"atmega64", "ATMega64 ", "ATMega64x", ""}) {
    SCOPED_TRACE(mcu);
    UsartSettings s = Defaults();
    // Starts with bit 7 clear, since the reset value 0x86 would pass even if SelectMcu did
    // nothing.
    s.RegC[0] = 0x06;
    SelectMcu(s, mcu);
    EXPECT_EQ(s.RegC[0], 0x86);
    EXPECT_EQ(s.RegC[1], 0x06);
  }
}

}  // namespace
