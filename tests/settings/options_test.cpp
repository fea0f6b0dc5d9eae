#include "settings/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/failure_text.h"

namespace {

class Options : public testing::Test {
 protected:
  void SetUp() override { ResetSettings(s); }
  UsartSettings s{};
};

TEST_F(Options, CharacterSizeCodes) {
  struct Row {
    int index;
    int regB, regC;
  };
  const Row rows[] = {
      {0, 0x00, 0x80}, {1, 0x00, 0x82},  {2, 0x00, 0x84}, {3, 0x00, 0x86},
      {4, 0x04, 0x86}, {-1, 0x04, 0x80}, {5, 0x04, 0x80},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    UsartSettings t{};
    ResetSettings(t);
    SetCharacterSize(t, 0, r.index);
    EXPECT_EQ(t.RegB[0], r.regB);
    EXPECT_EQ(t.RegC[0], r.regC);
  }
}

TEST_F(Options, NineBitsThenEightClearsUcsz2Again) {
  SetCharacterSize(s, 0, 4);
  SetCharacterSize(s, 0, 3);
  EXPECT_EQ(s.RegB[0], 0x00);
  EXPECT_EQ(s.RegC[0], 0x86);
}

TEST_F(Options, ParitySequenceAndStopBits) {
  SetParity(s, 0, 2);
  EXPECT_EQ(s.RegC[0], 0xA6);
  SetParity(s, 0, -1);  // a typed text keeps the parity
  EXPECT_EQ(s.RegC[0], 0xA6);
  SetParity(s, 0, 4);
  EXPECT_EQ(s.RegC[0], 0xA6);
  SetTwoStopBits(s, 0, true);
  EXPECT_EQ(s.RegC[0], 0xAE);
  SetTwoStopBits(s, 0, false);
  SetParity(s, 0, 0);
  EXPECT_EQ(s.RegC[0], 0x86);
  SetParity(s, 0, 1);
  EXPECT_EQ(s.RegC[0], 0x96);
  SetParity(s, 0, 3);
  EXPECT_EQ(s.RegC[0], 0xB6);
}

TEST_F(Options, DoubleSpeedKeepsDivisorAndU2xTogether) {
  SetDoubleSpeed(s, 0, true);
  EXPECT_EQ(s.SpeedDivisor[0], 1);
  EXPECT_EQ(s.RegA[0], 0x02);
  SetDoubleSpeed(s, 0, false);
  EXPECT_EQ(s.SpeedDivisor[0], 2);
  EXPECT_EQ(s.RegA[0], 0x00);

  SetMultiProcessorMode(s, 0, true);
  SetDoubleSpeed(s, 0, true);
  EXPECT_EQ(s.RegA[0], 0x03);
  SetDoubleSpeed(s, 0, false);
  EXPECT_EQ(s.RegA[0], 0x01);
}

using TickOperation = std::function<void(UsartSettings&, int, bool)>;

struct SingleBit {
  const char* name;
  TickOperation op;
  ChannelPair UsartSettings::*reg;
  int mask;
};

const SingleBit kSingleBits[] = {
    {"TwoStopBits", SetTwoStopBits, &UsartSettings::RegC, 0x08},
    {"ReceiverEnable", SetReceiverEnable, &UsartSettings::RegB, 0x10},
    {"TransmitterEnable", SetTransmitterEnable, &UsartSettings::RegB, 0x08},
    {"MultiProcessorMode", SetMultiProcessorMode, &UsartSettings::RegA, 0x01},
    {"SynchronousMode", SetSynchronousMode, &UsartSettings::RegC, 0x40},
    {"ClockPolarity", SetClockPolarity, &UsartSettings::RegC, 0x01},
    {"RxCompleteInterrupt", SetRxCompleteInterrupt, &UsartSettings::RegB, 0x80},
    {"TxCompleteInterrupt", SetTxCompleteInterrupt, &UsartSettings::RegB, 0x40},
    {"DataRegisterEmptyInterrupt", SetDataRegisterEmptyInterrupt, &UsartSettings::RegB, 0x20},
};

// Each tick operation sets and clears its own bit on its own channel,
// idempotently, and leaves every other field (the other channel, Ubrr,
// URSEL) alone.
TEST_F(Options, SingleBitOperationsTouchOnlyTheirBit) {
  s.Ubrr = {47, 11};
  for (const SingleBit& b : kSingleBits) {
    for (int channel : {0, 1}) {
      SCOPED_TRACE(testing::Message() << b.name << " channel " << channel);
      UsartSettings expected = s;
      (expected.*b.reg)[channel] |= b.mask;
      UsartSettings t = s;
      b.op(t, channel, true);
      EXPECT_EQ(t, expected);
      b.op(t, channel, true);
      EXPECT_EQ(t, expected);
      b.op(t, channel, false);
      EXPECT_EQ(t, s);
      b.op(t, channel, false);
      EXPECT_EQ(t, s);
    }
  }
}

// A clearing mask is one byte: stray high bits go, the low byte is kept.
TEST_F(Options, ClearingMasksAreOneByteWide) {
  s.RegB[1] = 0x1FF;
  SetReceiverEnable(s, 1, false);
  EXPECT_EQ(s.RegB[1], 0xEF);
}

TEST_F(Options, ChannelOneLeavesChannelZeroAlone) {
  const UsartSettings before = s;
  SetCharacterSize(s, 1, 0);
  SetParity(s, 1, 3);
  SetDoubleSpeed(s, 1, true);
  SetBaudFromText(s, 1, "115200");
  EXPECT_EQ(s.RegA[0], before.RegA[0]);
  EXPECT_EQ(s.RegB[0], before.RegB[0]);
  EXPECT_EQ(s.RegC[0], before.RegC[0]);
  EXPECT_EQ(s.SpeedDivisor[0], 2);
  EXPECT_EQ(s.BaudRate[0], 9600);
  EXPECT_EQ(s.RegC[1], 0x30);
  EXPECT_EQ(s.RegB[1], 0x00);
  EXPECT_EQ(s.RegA[1], 0x02);
}

// One channel's fields of the record, compared as one value.
auto ChannelFields(const UsartSettings& s, int c) {
  return std::tuple(s.BaudRate[c], s.SpeedDivisor[c], s.RegA[c], s.RegB[c], s.RegC[c], s.Ubrr[c]);
}

// Every operation that takes a channel, with every kind of value it takes,
// leaves the other channel and the crystal exactly as they were.
TEST_F(Options, EveryChannelOperationLeavesTheOtherChannelAlone) {
  using Operation = std::function<void(UsartSettings&, int)>;
  std::vector<std::pair<std::string, Operation>> operations;
  for (int index : {-1, 0, 1, 2, 3, 4, 5})
    operations.emplace_back("character size " + std::to_string(index),
                            [index](UsartSettings& t, int c) { SetCharacterSize(t, c, index); });
  for (int index : {-1, 0, 1, 2, 3, 4})
    operations.emplace_back("parity " + std::to_string(index),
                            [index](UsartSettings& t, int c) { SetParity(t, c, index); });
  for (bool ticked : {true, false}) {
    const std::string on = ticked ? " on" : " off";
    operations.emplace_back("double speed" + on,
                            [ticked](UsartSettings& t, int c) { SetDoubleSpeed(t, c, ticked); });
    for (const SingleBit& b : kSingleBits)
      operations.emplace_back(b.name + on,
                              [&b, ticked](UsartSettings& t, int c) { b.op(t, c, ticked); });
  }
  for (const char* text : {"115200", "$FF", "0"})
    operations.emplace_back(std::string("baud ") + text,
                            [text](UsartSettings& t, int c) { SetBaudFromText(t, c, text); });

  // A record whose two channels differ in every field, so that a write to
  // the wrong channel shows.
  UsartSettings start = s;
  start.BaudRate = {4800, 19200};
  start.SpeedDivisor = {2, 1};
  start.RegA = {0x01, 0x02};
  start.RegB = {0x98, 0x24};
  start.RegC = {0xB6, 0x4B};
  start.Ubrr = {95, 11};
  for (int c : {0, 1}) {
    for (const auto& [name, op] : operations) {
      SCOPED_TRACE(testing::Message() << name << " on channel " << c);
      UsartSettings t = start;
      op(t, c);
      EXPECT_EQ(ChannelFields(t, 1 - c), ChannelFields(start, 1 - c));
      EXPECT_EQ(t.CrystalMHz, start.CrystalMHz);
    }
  }
}

// A rejected text on channel 1 keeps channel 1's earlier value, not channel
// 0's nor the default.
TEST_F(Options, ARejectedBaudTextOnChannelOneKeepsItsValue) {
  SetBaudFromText(s, 0, "4800");
  SetBaudFromText(s, 1, "115200");
  const UsartSettings before = s;
  for (const char* text : {"115200x", "", "9600.0", "99999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FailureText([&] { SetBaudFromText(s, 1, text); }),
              std::string("'") + text + "' is not a valid integer value");
    EXPECT_EQ(s, before);
  }
}

TEST_F(Options, BaudFromText) {
  SetBaudFromText(s, 0, "115200");
  EXPECT_EQ(s.BaudRate[0], 115200);
  EXPECT_EQ(FailureText([&] { SetBaudFromText(s, 0, "96OO"); }),
            "'96OO' is not a valid integer value");
  EXPECT_EQ(s.BaudRate[0], 115200);
  EXPECT_EQ(FailureText([&] { SetBaudFromText(s, 0, ""); }), "'' is not a valid integer value");
  EXPECT_EQ(s.BaudRate[0], 115200);
  SetBaudFromText(s, 0, "0");  // no range check
  EXPECT_EQ(s.BaudRate[0], 0);
  SetBaudFromText(s, 0, "-9600");
  EXPECT_EQ(s.BaudRate[0], -9600);
  EXPECT_EQ(s.BaudRate[1], 9600);
}

TEST_F(Options, CrystalFromText) {
  const NumberFormat point{};
  SetCrystalFromText(s, "16", point);
  EXPECT_EQ(s.CrystalMHz, 16.0);
  EXPECT_EQ(FailureText([&] { SetCrystalFromText(s, "16 MHz", point); }),
            "'16 MHz' is not a valid floating point value");
  EXPECT_EQ(FailureText([&] { SetCrystalFromText(s, "1e400", point); }), "Floating point overflow");
  EXPECT_EQ(s.CrystalMHz, 16.0);
  SetCrystalFromText(s, "0", point);
  EXPECT_EQ(s.CrystalMHz, 0.0);
  // The text is read with the format's symbol, and only it.
  SetCrystalFromText(s, "7,5", NumberFormatFor(","));
  EXPECT_EQ(s.CrystalMHz, 7.5);
  EXPECT_EQ(FailureText([&] { SetCrystalFromText(s, "7.5", NumberFormatFor(",")); }),
            "'7.5' is not a valid floating point value");
  EXPECT_EQ(s.CrystalMHz, 7.5);
}

}  // namespace
