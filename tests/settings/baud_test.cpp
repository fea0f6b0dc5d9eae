/*
 * Checks the UBRR arithmetic directly on a record, for both channels and both speed divisors.
 * ComputeBaud returns its figures and also stores the UBRR in the record, so its table tests
 * compare the whole record afterwards as well as the result. ComputeSynchronousUbrr only returns a
 * value, and its test expects an unchanged record.
 */
#include "settings/baud.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/failure_text.h"
#include "tests/settings/golden_rows.h"
#include "tests/settings/record_fixture.h"

// The tables are written by tests/tools/exact_reference.py (exact rational
// arithmetic) into tests/settings/golden.

namespace {

using golden::kDouble;
using golden::kNormal;

class ComputeBaudTest : public RecordTest {
 protected:
  // Sets the divisor field directly and leaves the rest of the record alone. The crystal stays
  // text, which ComputeBaud reads with the format it is given.
  void Configure(int channel, const std::string& crystal, std::int32_t baud, int divisor) {
    SetCrystal(crystal);
    settings_.BaudRate[channel] = baud;
    settings_.SpeedDivisor[channel] = divisor;
  }

  // Runs on settings_ itself, not on a copy, so a caller can look afterwards at what the failed
  // call left in the record.
  std::string FailureOf(int channel) {
    return FailureText([&] { ComputeBaud(settings_, channel, format_); });
  }
};

TEST_F(ComputeBaudTest, ExtendedStepsGiveTheseResults) {
  for (const auto& row : golden::kComputeBaud) {
    SCOPED_TRACE(row.name);
    for (int channel : {0, 1}) {
      SCOPED_TRACE(channel);
      Reset();
      Configure(channel, row.crystal, row.baud, row.divisor);
      UsartSettings expected = settings_;
      expected.Ubrr[channel] = row.ubrr;

      const BaudResult result = ComputeBaud(settings_, channel, format_);
      EXPECT_EQ(result.UbrrText, row.ubrrText);
      EXPECT_EQ(result.Ubrr, row.ubrr);
      // Low and high are the two bytes of the UBRR: 416 is 0x1A0, which gives A0 and 01.
      EXPECT_EQ(HexText(result.UbrrLow, 2), row.low);
      EXPECT_EQ(HexText(result.UbrrHigh, 2), row.high);
      EXPECT_EQ(result.ActualBaud, row.actualBaud);
      EXPECT_EQ(result.ErrorText, row.errorText);
      // Only the channel's Ubrr changes.
      EXPECT_EQ(settings_, expected);
    }
  }
}

TEST_F(ComputeBaudTest, FailuresLeaveUbrrAsStepsCompleted) {
  const BaudFailureRow rows[] = {
#include "tests/settings/golden/compute_baud_failures.inc"
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Reset();
    Configure(0, row.crystal, row.baud, kNormal);
    UsartSettings expected = settings_;
    // The row says what Ubrr holds after the failure, which depends on whether the failing step
    // comes before or after the one that stores it.
    expected.Ubrr[0] = row.ubrrAfter;

    EXPECT_EQ(FailureOf(0), row.message);
    EXPECT_EQ(settings_, expected);
  }
}

TEST_F(ComputeBaudTest, CommaSeparatorDoesNotChangeTheUbrr) {
  format_ = NumberFormatFor(",");
  Configure(0, "4,608", 14400, kDouble);
  const BaudResult result = ComputeBaud(settings_, 0, format_);
  // 4608000 / (8 * 14400) - 1 is exactly 39. The error below is still not zero: -0,007 is what a
  // whole rate of 14399 gives, one below 14400.
  EXPECT_EQ(result.Ubrr, 39);
  EXPECT_EQ(result.ErrorText, "-0,007");
}

// Both channels, either speed: the synchronous master's UBRR has no speed
// divisor, and the record keeps its former UBRR.
TEST_F(ComputeBaudTest, SynchronousMasterUbrr) {
  for (const auto& row : golden::kSynchronousUbrr) {
    SCOPED_TRACE(row.name);
    for (int channel : {0, 1})
      for (int divisor : {kNormal, kDouble}) {
        Reset();
        Configure(channel, row.crystal, row.baud, divisor);
        const UsartSettings before = settings_;
        // An empty message marks a row that succeeds. Both divisors are held to the same row.
        if (*row.message) {
          EXPECT_EQ(FailureText([&] { ComputeSynchronousUbrr(settings_, channel, format_); }),
                    row.message);
        } else {
          EXPECT_EQ(ComputeSynchronousUbrr(settings_, channel, format_), row.ubrr);
        }
        EXPECT_EQ(settings_, before);
      }
  }
}

}  // namespace
