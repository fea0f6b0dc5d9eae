#include "settings/baud.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/failure_text.h"
#include "tests/settings/record_fixture.h"

// Expected values beyond the hand-checked rows come from exact rational
// arithmetic in tests/tools/exact_reference.py.

namespace {

constexpr int kNormal = 2;
constexpr int kDouble = 1;

class ComputeBaudTest : public RecordTest {
 protected:
  void Configure(int channel, const std::string& crystal, std::int32_t baud, int divisor) {
    SetCrystal(crystal);
    settings_.BaudRate[channel] = baud;
    settings_.SpeedDivisor[channel] = divisor;
  }

  std::string FailureOf(int channel) {
    return FailureText([&] { ComputeBaud(settings_, channel, format_); });
  }
};

struct BaudRow {
  const char* name;
  const char* crystal;
  std::int32_t baud;
  int divisor;
  const char* ubrrText;
  std::int32_t ubrr;
  const char* low;
  const char* high;
  std::int64_t actualBaud;
  const char* errorText;
};

TEST_F(ComputeBaudTest, ExtendedStepsGiveTheseResults) {
  const BaudRow rows[] = {
      {"exact 7.3728 MHz at 9600", "7.3728", 9600, kNormal, "47", 47, "2F", "00", 9600, "0.000"},
      {"one digit gets a blank", "16", 115200, kNormal, " 8", 8, "08", "00", 111111, "-3.549"},
      {"double speed", "16", 115200, kDouble, "16", 16, "10", "00", 117647, "2.124"},
      {"x near -0.457 gives 0, not -0", "1", 115200, kNormal, " 0", 0, "00", "00", 62500,
       "-45.747"},
      {"high byte 1", "1", 300, kDouble, "416", 416, "A0", "01", 299, "-0.333"},
      {"four digits", "16", 300, kDouble, "6666", 6666, "0A", "1A", 299, "-0.333"},
      {"6 MHz at 1200: x is 311.5 and rounds up", "6", 1200, kNormal, "312", 312, "38", "01", 1198,
       "-0.167"},
      {"4.608 MHz at 38400: x just below 6.5 in extended", "4.608", 38400, kNormal, " 6", 6, "06",
       "00", 41142, "7.141"},
      {"4.608 MHz at 115200: x just below 1.5", "4.608", 115200, kNormal, " 1", 1, "01", "00",
       144000, "25.000"},
      {"1.8432 MHz at 76800: x just below 0.5", "1.8432", 76800, kNormal, " 0", 0, "00", "00",
       115200, "50.000"},
      {"4.608 MHz at 14400 double speed: q in extended", "4.608", 14400, kDouble, "39", 39, "27",
       "00", 14399, "-0.007"},
      {"1.8432 MHz at 9600: q rounds to a double before truncating", "1.8432", 9600, kNormal, "11",
       11, "0B", "00", 9600, "0.000"},
      {"ten-bit UBRR", "2.4576", 300, kDouble, "1023", 1023, "FF", "03", 300, "0.000"},
      {"high part above a byte", "16", 1, kNormal, "999999", 999999, "3F", "F42", 1, "0.000"},
      {"negative baud: negative low part", "16", -9600, kNormal, "-105", -105, "FFFFFF97", "00",
       -9615, "0.156"},
      {"deviation times 100 beyond 32 bits", "1000", 100000000, kNormal, " 0", 0, "00", "00",
       62500000, "-37.500"},
      {"just below the -0.5 boundary", "1", 124999, kNormal, " 0", 0, "00", "00", 62500, "-50.000"},
  };
  for (const auto& row : rows) {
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
      EXPECT_EQ(HexText(result.UbrrLow, 2), row.low);
      EXPECT_EQ(HexText(result.UbrrHigh, 2), row.high);
      EXPECT_EQ(result.ActualBaud, row.actualBaud);
      EXPECT_EQ(result.ErrorText, row.errorText);
      // Only the channel's Ubrr changes.
      EXPECT_EQ(settings_, expected);
    }
  }
}

struct FailureRow {
  const char* name;
  const char* crystal;
  std::int32_t baud;
  const char* message;
  std::int32_t ubrrAfter;
};

TEST_F(ComputeBaudTest, FailuresLeaveUbrrAsStepsCompleted) {
  const FailureRow rows[] = {
      {"zero baud", "7.3728", 0, "Floating point division by zero", kFormerUbrr},
      {"zero baud and zero crystal", "0", 0, "Invalid floating point operation", kFormerUbrr},
      {"x beyond a double", "1e308", 1, "Floating point overflow", kFormerUbrr},
      {"UBRR beyond 32 bits", "100000000", 300, "'20833333332' is not a valid integer value",
       kFormerUbrr},
      {"UBRR text in exponent form", "1e20", 300,
       "'2.0833333333333333E22' is not a valid integer value", kFormerUbrr},
      {"UBRR text with eighteen digits", "1e300", 1,
       "'6.25000000000000011E304' is not a valid integer value", kFormerUbrr},
      {"x exactly -0.5 gives UBRR -1", "1", 125000, "Floating point division by zero", -1},
      {"zero crystal gives x = -1", "0", 9600, "Invalid floating point operation", -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Reset();
    Configure(0, row.crystal, row.baud, kNormal);
    UsartSettings expected = settings_;
    expected.Ubrr[0] = row.ubrrAfter;

    EXPECT_EQ(FailureOf(0), row.message);
    EXPECT_EQ(settings_, expected);
  }
}

TEST_F(ComputeBaudTest, CommaSeparatorDoesNotChangeTheUbrr) {
  format_ = NumberFormatFor(",");
  Configure(0, "4,608", 14400, kDouble);
  const BaudResult result = ComputeBaud(settings_, 0, format_);
  EXPECT_EQ(result.Ubrr, 39);
  EXPECT_EQ(result.ErrorText, "-0,007");
}

}  // namespace
