#include "settings/baud_verdict.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "settings/number_text.h"
#include "settings/options.h"
#include "settings/usart_settings.h"
#include "tests/settings/record_fixture.h"

// Limits come from the data sheets' receiver tables; results of the baud
// calculation from exact rational arithmetic (tests/tools/exact_reference.py,
// section "CheckBaud").

namespace {

// List indexes of the window's character-size and parity boxes.
constexpr int k5Bits = 0, k6Bits = 1, k7Bits = 2, k8Bits = 3, k9Bits = 4;
constexpr int kNoParity = 0, kReservedParity = 1, kEven = 2, kOdd = 3;

class CheckBaudTest : public RecordTest {
 protected:
  void Configure(int channel, const std::string& crystal, std::int32_t baud, SpeedMode speed,
                 int size = k8Bits, int parity = kNoParity) {
    SetCrystal(crystal);
    settings_.BaudRate[channel] = baud;
    SetDoubleSpeed(settings_, channel, speed == SpeedMode::Double);
    SetCharacterSize(settings_, channel, size);
    SetParity(settings_, channel, parity);
  }
};

// At 100000 baud with UBRR 0 the real rate is f / 16 (f / 8 at double speed).
// A crystal that puts it at 100000 + t + 1/2 truncates to 100000 + t, an error
// of exactly t thousandths of a percent.
std::string CrystalForError(std::int64_t t, SpeedMode speed) {
  const std::int64_t perStep = speed == SpeedMode::Double ? 8 : 16;
  const std::int64_t hertz = perStep * (2 * (100000 + t) + 1) / 2;
  std::string fraction = std::to_string(hertz % 1000000);
  fraction.insert(0, 6 - fraction.size(), '0');
  return std::to_string(hertz / 1000000) + "." + fraction;
}

// t thousandths as the preview writes them: -4541 -> "-4.541".
std::string ErrorTextOf(std::int64_t t) {
  const std::int64_t magnitude = t < 0 ? -t : t;
  std::string decimals = std::to_string(magnitude % 1000);
  decimals.insert(0, 3 - decimals.size(), '0');
  return (t < 0 ? "-" : "") + std::to_string(magnitude / 1000) + "." + decimals;
}

struct LimitRow {
  int d;
  SpeedMode speed;
  int size, parity;  // a frame of d bits
  BaudLimits limits;
};

TEST_F(CheckBaudTest, EveryFrameAtEachLimitAndJustPastIt) {
  constexpr auto N = SpeedMode::Normal;
  constexpr auto U2X = SpeedMode::Double;
  const LimitRow rows[] = {
      {5, N, k5Bits, kNoParity, {3000, -6800, 6670}},
      {6, N, k6Bits, kNoParity, {2500, -5880, 5790}},
      {7, N, k6Bits, kEven, {2000, -5190, 5110}},
      {8, N, k8Bits, kNoParity, {2000, -4540, 4580}},
      {9, N, k8Bits, kOdd, {1500, -4190, 4140}},
      {10, N, k9Bits, kEven, {1500, -3830, 3780}},
      {5, U2X, k5Bits, kNoParity, {2500, -5880, 5660}},
      {6, U2X, k5Bits, kOdd, {2000, -5080, 4920}},
      {7, U2X, k7Bits, kNoParity, {1500, -4480, 4350}},
      {8, U2X, k7Bits, kEven, {1500, -4000, 3900}},
      {9, U2X, k9Bits, kNoParity, {1500, -3610, 3530}},
      {10, U2X, k9Bits, kOdd, {1000, -3300, 3230}},
  };
  for (const LimitRow& row : rows) {
    const BaudLimits& l = row.limits;
    const struct {
      std::int64_t error;
      BaudVerdict verdict;
    } points[] = {
        {l.Recommended, BaudVerdict::Good},     {l.Recommended + 1, BaudVerdict::Marginal},
        {-l.Recommended, BaudVerdict::Good},    {-l.Recommended - 1, BaudVerdict::Marginal},
        {l.MaxNegative, BaudVerdict::Marginal}, {l.MaxNegative - 1, BaudVerdict::Bad},
        {l.MaxPositive, BaudVerdict::Marginal}, {l.MaxPositive + 1, BaudVerdict::Bad},
    };
    for (const auto& point : points) {
      for (int channel : {0, 1}) {
        const std::string crystal = CrystalForError(point.error, row.speed);
        SCOPED_TRACE("D " + std::to_string(row.d) + (row.speed == U2X ? " U2X " : " ") + crystal +
                     " MHz, channel " + std::to_string(channel));
        Reset();
        Configure(channel, crystal, 100000, row.speed, row.size, row.parity);

        const BaudCheck check = CheckBaud(settings_, channel, format_);
        ASSERT_TRUE(check.Result);
        EXPECT_EQ(check.Result->Ubrr, 0);
        EXPECT_EQ(check.Result->ErrorText, ErrorTextOf(point.error));
        EXPECT_EQ(check.Error, point.error);
        EXPECT_EQ(check.D, row.d);
        EXPECT_EQ(check.Speed, row.speed);
        EXPECT_EQ(check.Limits, row.limits);
        EXPECT_EQ(check.Verdict, point.verdict);
        EXPECT_EQ(check.OtherSpeed.has_value(), point.verdict != BaudVerdict::Good);
      }
    }
  }
}

struct CaseRow {
  const char* name;
  const char* crystal;
  std::int32_t baud;
  SpeedMode speed;
  int size, parity;
  bool synchronous;
  BaudVerdict verdict;
  std::int32_t ubrr;
  const char* errorText;
  int d;  // 0: no D
};

TEST_F(CheckBaudTest, VerdictsInOrder) {
  constexpr auto N = SpeedMode::Normal;
  constexpr auto U2X = SpeedMode::Double;
  using V = BaudVerdict;
  const CaseRow rows[] = {
      {"the start-up choices", "7.3728", 9600, N, k8Bits, kNoParity, false, V::Good, 47, "0.000",
       8},
      {"synchronous mode has no receiver error", "16", 115200, N, k8Bits, kNoParity, true,
       V::NotApplicable, 8, "-3.549", 8},
      {"a typed character size has no D", "4", 115200, N, -1, kNoParity, false, V::NotApplicable, 1,
       "8.507", 0},
      // A UBRR the register cannot hold outweighs a mode or frame without a grade.
      {"synchronous mode with a negative UBRR", "16", -9600, N, k8Bits, kNoParity, true,
       V::OutOfRange, -105, "0.156", 8},
      {"synchronous mode with a four-digit UBRR", "16", 300, U2X, k8Bits, kNoParity, true,
       V::OutOfRange, 6666, "-0.333", 8},
      {"a typed character size with a four-digit UBRR", "16", 300, U2X, -1, kNoParity, false,
       V::OutOfRange, 6666, "-0.333", 0},
      {"the reserved parity code adds no bit", "16", 115200, N, k8Bits, kReservedParity, false,
       V::Marginal, 8, "-3.549", 8},
      {"largest 12-bit UBRR", "19.6608", 300, N, k8Bits, kNoParity, false, V::Good, 4095, "0.000",
       8},
      {"UBRR 4096 does not fit", "19.6656", 300, N, k8Bits, kNoParity, false, V::OutOfRange, 4096,
       "0.000", 8},
      {"four-digit UBRR at double speed", "16", 300, U2X, k8Bits, kNoParity, false, V::OutOfRange,
       6666, "-0.333", 8},
      {"negative baud gives a negative UBRR", "16", -9600, N, k8Bits, kNoParity, false,
       V::OutOfRange, -105, "0.156", 8},
      {"UBRR 0 is in range, its error is not", "1", 124999, N, k8Bits, kNoParity, false, V::Bad, 0,
       "-50.000", 8},
  };
  for (const CaseRow& row : rows) {
    SCOPED_TRACE(row.name);
    Reset();
    Configure(0, row.crystal, row.baud, row.speed, row.size, row.parity);
    SetSynchronousMode(settings_, 0, row.synchronous);

    const BaudCheck check = CheckBaud(settings_, 0, format_);
    EXPECT_EQ(check.Verdict, row.verdict);
    ASSERT_TRUE(check.Result);
    EXPECT_EQ(check.Result->Ubrr, row.ubrr);
    EXPECT_EQ(check.Result->ErrorText, row.errorText);
    EXPECT_TRUE(check.FailureMessage.empty());
    if (row.d == 0) {
      EXPECT_FALSE(check.D);
      EXPECT_FALSE(check.Limits);
    } else {
      EXPECT_EQ(check.D, row.d);
      EXPECT_TRUE(check.Limits);
    }
  }
}

// Every calculation that fails in ComputeBaud's own table, in either mode.
TEST_F(CheckBaudTest, FailedCalculationsComeFirst) {
  const BaudFailureRow rows[] = {
#include "tests/settings/golden/compute_baud_failures.inc"
  };
  for (const BaudFailureRow& row : rows) {
    for (bool synchronous : {false, true}) {
      SCOPED_TRACE(row.name + std::string(synchronous ? ", synchronous" : ""));
      Reset();
      Configure(1, row.crystal, row.baud, SpeedMode::Normal);
      SetSynchronousMode(settings_, 1, synchronous);
      const UsartSettings before = settings_;

      const BaudCheck check = CheckBaud(settings_, 1, format_);
      EXPECT_EQ(check.Verdict, BaudVerdict::Failed);
      EXPECT_EQ(check.FailureMessage, row.message);
      EXPECT_FALSE(check.Result);
      EXPECT_FALSE(check.OtherSpeed);
      EXPECT_EQ(check.D, 8);  // the frame is still known
      EXPECT_EQ(settings_, before);
    }
  }
}

TEST_F(CheckBaudTest, RecordStaysAsItWas) {
  Configure(1, "16", 115200, SpeedMode::Normal);
  settings_.BaudRate[0] = 2000000;  // x is -0.5: ComputeBaud would store UBRR -1
  const UsartSettings before = settings_;

  EXPECT_EQ(CheckBaud(settings_, 0, format_).Verdict, BaudVerdict::Failed);
  EXPECT_EQ(settings_, before);
  EXPECT_EQ(CheckBaud(settings_, 1, format_).Verdict, BaudVerdict::Marginal);  // also checks U2X
  EXPECT_EQ(settings_, before);
  EXPECT_EQ(settings_.Ubrr[0], kFormerUbrr);
  EXPECT_EQ(settings_.Ubrr[1], kFormerUbrr);
}

struct OtherSpeedRow {
  const char* name;
  const char* crystal;
  SpeedMode speed;
  int size;
  BaudVerdict verdict;
  std::int64_t error;
  SpeedMode otherSpeed;
  BaudVerdict otherVerdict;
  std::int32_t otherUbrr;
  const char* otherErrorText;
  bool better;
};

TEST_F(CheckBaudTest, OtherSpeedForMarginalAndBad) {
  constexpr auto N = SpeedMode::Normal;
  constexpr auto U2X = SpeedMode::Double;
  using V = BaudVerdict;
  const OtherSpeedRow rows[] = {
      {"same verdict, smaller error", "16", N, k8Bits, V::Marginal, -3549, U2X, V::Marginal, 16,
       "2.124", true},
      {"same verdict, larger error", "16", U2X, k8Bits, V::Marginal, 2124, N, V::Marginal, 8,
       "-3.549", false},
      {"a better verdict", "8", N, k8Bits, V::Bad, 8507, U2X, V::Marginal, 8, "-3.549", true},
      {"five bits at double speed turn good", "16", N, k5Bits, V::Marginal, -3549, U2X, V::Good, 16,
       "2.124", true},
      {"the same error is no better", "4", N, k8Bits, V::Bad, 8507, U2X, V::Bad, 3, "8.507", false},
  };
  for (const OtherSpeedRow& row : rows) {
    SCOPED_TRACE(row.name);
    Reset();
    Configure(0, row.crystal, 115200, row.speed, row.size);

    const BaudCheck check = CheckBaud(settings_, 0, format_);
    EXPECT_EQ(check.Verdict, row.verdict);
    EXPECT_EQ(check.Error, row.error);
    ASSERT_TRUE(check.OtherSpeed);
    const OtherSpeedCheck& other = *check.OtherSpeed;
    EXPECT_EQ(other.Speed, row.otherSpeed);
    EXPECT_EQ(other.Verdict, row.otherVerdict);
    ASSERT_TRUE(other.Result);
    EXPECT_EQ(other.Result->Ubrr, row.otherUbrr);
    EXPECT_EQ(other.Result->ErrorText, row.otherErrorText);
    EXPECT_EQ(other.Better, row.better);
  }
}

TEST_F(CheckBaudTest, NoOtherSpeedForGoodOrUngraded) {
  Configure(0, "7.3728", 9600, SpeedMode::Normal);
  EXPECT_FALSE(CheckBaud(settings_, 0, format_).OtherSpeed);
  Configure(0, "19.6656", 300, SpeedMode::Normal);
  EXPECT_FALSE(CheckBaud(settings_, 0, format_).OtherSpeed);
  Configure(0, "16", 115200, SpeedMode::Normal);
  SetSynchronousMode(settings_, 0, true);
  EXPECT_FALSE(CheckBaud(settings_, 0, format_).OtherSpeed);
}

TEST_F(CheckBaudTest, CommaSeparatorGradesTheSameDigits) {
  format_ = NumberFormatFor(",");
  // 8N1 at normal speed: 4.580 is the last marginal error, 4.581 is bad.
  Configure(0, "1,673288", 100000, SpeedMode::Normal);
  BaudCheck check = CheckBaud(settings_, 0, format_);
  EXPECT_EQ(check.Result->ErrorText, "4,580");
  EXPECT_EQ(check.Error, 4580);
  EXPECT_EQ(check.Verdict, BaudVerdict::Marginal);

  Configure(0, "1,673304", 100000, SpeedMode::Normal);
  check = CheckBaud(settings_, 0, format_);
  EXPECT_EQ(check.Result->ErrorText, "4,581");
  EXPECT_EQ(check.Verdict, BaudVerdict::Bad);
}

// A digit as the symbol sits among the error's digits: the grade follows the
// value shown, not the digits with every "5" or "0" taken out.
TEST_F(CheckBaudTest, DigitSeparatorGradesTheValueShown) {
  const struct {
    const char* symbol;
    const char* crystal;  // written with "."
    std::int32_t baud;
    const char* errorText;
    std::int64_t error;
    BaudVerdict verdict;
  } rows[] = {
      {"5", "16", 115200, "-35549", -3549, BaudVerdict::Marginal},
      {"0", "1.673288", 100000, "40580", 4580, BaudVerdict::Marginal},
      {"5", "1.673304", 100000, "45581", 4581, BaudVerdict::Bad},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.symbol + std::string(" ") + row.errorText);
    Reset();
    Configure(0, row.crystal, row.baud, SpeedMode::Normal);
    const BaudCheck check = CheckBaud(settings_, 0, NumberFormatFor(row.symbol));
    ASSERT_TRUE(check.Result);
    EXPECT_EQ(check.Result->ErrorText, row.errorText);
    EXPECT_EQ(check.Error, row.error);
    EXPECT_EQ(check.Verdict, row.verdict);
  }
}

}  // namespace
