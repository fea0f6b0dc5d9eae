#include "settings/baud_verdict.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "settings/number_text.h"
#include "settings/options.h"
#include "settings/usart_settings.h"
#include "tests/settings/golden_rows.h"
#include "tests/settings/record_fixture.h"

// The tables are written by tests/tools/exact_reference.py into
// tests/settings/golden: exact rational results of the baud calculation, graded
// by the data sheets' receiver tables.

namespace {

// List indexes of the window's character-size and parity boxes.
constexpr int k8Bits = 3;
constexpr int kNoParity = 0, kReservedParity = 1;
constexpr int kTypedSize = -1;  // a typed size sets the reserved code

constexpr auto N = SpeedMode::Normal;
constexpr auto U2X = SpeedMode::Double;
using V = BaudVerdict;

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
// Each row's crystal puts it at 100000 + t + 1/2, which truncates to
// 100000 + t, an error of exactly t thousandths of a percent.
TEST_F(CheckBaudTest, EveryFrameAtEachLimitAndJustPastIt) {
  for (const golden::LimitRow& row : golden::kLimits) {
    for (int channel : {0, 1}) {
      SCOPED_TRACE("D " + std::to_string(row.d) + (row.speed == U2X ? " U2X " : " ") + row.crystal +
                   " MHz, channel " + std::to_string(channel));
      Reset();
      Configure(channel, row.crystal, 100000, row.speed, row.size, row.parity);

      const BaudCheck check = CheckBaud(settings_, channel, format_);
      ASSERT_TRUE(check.Result);
      EXPECT_EQ(check.Result->Ubrr, row.ubrr);
      EXPECT_EQ(check.Result->ErrorText, row.errorText);
      EXPECT_EQ(check.Error, row.error);
      EXPECT_EQ(check.D, row.d);
      EXPECT_EQ(check.Speed, row.speed);
      EXPECT_EQ(check.Limits, row.limits);
      EXPECT_EQ(check.Verdict, row.verdict);
      EXPECT_EQ(check.OtherSpeed.has_value(), row.otherSpeed);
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
  const CaseRow rows[] = {
#include "tests/settings/golden/check_baud_verdicts.inc"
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

// Only synchronous mode carries the master's UBRR; asynchronous checks have
// neither it nor its failure.
TEST_F(CheckBaudTest, SynchronousModeCarriesTheMastersUbrr) {
  for (const golden::SynchronousRow& row : golden::kSynchronousUbrr) {
    SCOPED_TRACE(row.name);
    Reset();
    Configure(0, row.crystal, row.baud, SpeedMode::Normal, 3, 0);
    const BaudCheck asynchronous = CheckBaud(settings_, 0, format_);
    EXPECT_FALSE(asynchronous.SynchronousUbrr);
    EXPECT_EQ(asynchronous.SynchronousFailure, "");
    SetSynchronousMode(settings_, 0, true);
    const BaudCheck check = CheckBaud(settings_, 0, format_);
    if (*row.message) {
      EXPECT_FALSE(check.SynchronousUbrr);
      EXPECT_EQ(check.SynchronousFailure, row.message);
    } else {
      EXPECT_EQ(check.SynchronousUbrr, row.ubrr);
      EXPECT_EQ(check.SynchronousFailure, "");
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

TEST_F(CheckBaudTest, OtherSpeedForMarginalAndBad) {
  for (const golden::OtherSpeedRow& row : golden::kOtherSpeed) {
    SCOPED_TRACE(row.name);
    Reset();
    Configure(0, row.crystal, row.baud, row.speed, row.size);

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
#include "tests/settings/golden/check_baud_separators.inc"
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
