#include "settings/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/failure_text.h"

// Values that are not plain decimal literals were derived with exact rational
// arithmetic in tests/tools/exact_baud.py.

namespace {

// The separator is process-wide: every test starts and ends with ".".
class NumberTextTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDecimalSeparator("."); }
  void TearDown() override { SetDecimalSeparator("."); }
};

std::string IntegerMessage(const std::string& text) {
  return "'" + text + "' is not a valid integer value";
}

std::string RealMessage(const std::string& text) {
  return "'" + text + "' is not a valid floating point value";
}

struct FixedCase {
  const char* name;
  long double value;
  int width;
  int decimals;
  const char* text;
};

TEST_F(NumberTextTest, FixedTextRoundsTheEighteenDigitFormHalfAwayFromZero) {
  const std::vector<FixedCase> cases = {
      {"pads one digit", 7, 2, 0, " 7"},
      {"two digits fill the width", 47, 2, 0, "47"},
      {"longer text stays whole", 123.4L, 2, 0, "123"},
      {"half rounds up", 0.5L, 2, 0, " 1"},
      {"half rounds away, not to even", 2.5L, 2, 0, " 3"},
      {"negative half rounds away", -0.5L, 2, 0, "-1"},
      {"negative below half", -1.25L, 2, 0, "-1"},
      {"negative half of odd", -1.5L, 2, 0, "-2"},
      {"negative rounding to zero has no sign", -0.3L, 2, 0, " 0"},
      {"zero with decimals", 0, 2, 3, "0.000"},
      {"negative zero", -0.0L, 2, 3, "0.000"},
      {"tiny negative rounds to unsigned zero", -0.0004L, 2, 3, "0.000"},
      {"double just above -0.0005 rounds away", -0.0005, 2, 3, "-0.001"},
      {"exact tie in the fraction", 0.0625L, 2, 3, "0.063"},
      {"exact tie after three decimals", 0.15625L, 2, 3, "0.156"},
      {"1e18 has no fixed form", 1e18L, 2, 0, "1E18"},
      {"exponent gets decimals digits", 1e18L, 2, 3, "1E018"},
      {"exponent form is padded to width", 1e20, 8, 2, "    1E20"},
      {"width pads a longer fixed text", 123.456L, 12, 2, "      123.46"},
      {"integer part beyond the kept digits", 1234567.0L, 2, 1, "1234567.0"},
      // 18-digit form ties go to even before the half-away rounding.
      {"18-digit tie to even stays", 0xDE0B6B3A763FFFE8p-4L, 2, 0, "999999999999999998"},
      {"18-digit tie to even carries to 1E18", 0xDE0B6B3A763FFFF8p-4L, 2, 0, "1E18"},
      {"carry to a new digit", 9.9995L, 2, 3, "10.000"},
      {"carry from 99.5", 99.5L, 2, 0, "100"},
      {"the double nearest 9.9995 lies below", 9.9995, 2, 3, "9.999"},
      {"binary value below the tie rounds up via 18 digits", 0x80083126E978D4FBp-62L, 2, 3,
       "2.001"},
      {"huge double", 1e300, 2, 0, "1.00000000000000005E300"},
      {"huge negative double", -1e300, 2, 0, "-1.00000000000000005E300"},
      {"no exponent padding above 4 decimals", 1e300, 2, 5, "1.00000000000000005E300"},
      {"largest extended", 0xFFFFFFFFFFFFFFFFp16320L, 2, 0, "1.18973149535723177E4932"},
      {"tiny double", 1e-300, 2, 3, "0.000"},
      {"smallest extended subnormal", 0x8000000000000000p-16508L, 2, 18, "0.000000000000000000"},
      {"eighteen decimals", 0.125L, 2, 18, "0.125000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FixedText(c.value, c.width, c.decimals), c.text);
  }
}

struct GeneralCase {
  const char* name;
  long double value;
  const char* text;
};

TEST_F(NumberTextTest, GeneralTextKeepsFifteenDigitsInThreeForms) {
  const std::vector<GeneralCase> cases = {
      {"crystal", 7.3728, "7.3728"},
      {"one", 1, "1"},
      {"ten", 10, "10"},
      {"double crystal", 14.7456, "14.7456"},
      {"sixteen", 16, "16"},
      {"zero", 0, "0"},
      {"negative zero", -0.0L, "0"},
      {"negative", -5, "-5"},
      {"smallest plain fraction", 0.0001, "0.0001"},
      {"below 1e-4 goes to exponent form", 0.00001, "1E-5"},
      {"fraction with several digits", 0.00012345, "0.00012345"},
      {"1e15 in exponent form", 1e15, "1E15"},
      {"fifteen nines", 999999999999999.0, "999999999999999"},
      {"sixteenth digit 5 rounds up", 1234567890123445.0, "1.23456789012345E15"},
      {"1e20", 1e20, "1E20"},
      {"0.1 double", 0.1, "0.1"},
      {"mixed digits", 123456.789, "123456.789"},
      {"huge double", 1e300, "1E300"},
      {"tiny negative double", -1e-300, "-1E-300"},
      {"tiny extended", 1e-4000L, "1E-4000"},
      {"largest extended", 0xFFFFFFFFFFFFFFFFp16320L, "1.18973149535723E4932"},
      {"smallest extended subnormal", 0x8000000000000000p-16508L, "3.64519953188247E-4951"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GeneralText(c.value), c.text);
  }
}

TEST_F(NumberTextTest, HexTextWritesTheThirtyTwoBitPattern) {
  const struct {
    std::int32_t value;
    int minimum;
    const char* text;
  } cases[] = {
      {0, 2, "00"},     {47, 2, "2F"},       {255, 2, "FF"},
      {3906, 2, "F42"}, {-1, 2, "FFFFFFFF"}, {INT32_MIN, 2, "80000000"},
      {0, 0, "0"},      {10, 4, "000A"},     {-105, 2, "FFFFFF97"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HexText(c.value, c.minimum), c.text);
  }
}

TEST_F(NumberTextTest, DecimalTextIsSignedWithoutPadding) {
  EXPECT_EQ(DecimalText(9600), "9600");
  EXPECT_EQ(DecimalText(-9600), "-9600");
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(INT32_MIN), "-2147483648");
}

TEST_F(NumberTextTest, ParseIntegerAcceptsDecimalAndHexForms) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"9600", 9600},
      {" 7", 7},
      {"+5", 5},
      {"-0", 0},
      {"0007", 7},
      {"$1F", 31},
      {"0x1f", 31},
      {"x1F", 31},
      {"0X1F", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"$000000000001", 1},
      {"-$80000000", INT32_MIN},
      {"   +x7fffffff", INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseInteger(c.text), c.value);
  }
}

TEST_F(NumberTextTest, ParseIntegerRejectsWithTheWholeText) {
  const std::vector<std::string> texts = {
      "",
      " ",
      "7 ",
      "1.0",
      "1e3",
      "2147483648",
      "-2147483649",
      "$100000000",
      "--5",
      "- 5",
      "$",
      "0x",
      "12a",
      "\t7",
      "0$1",
      "１２",  // full-width digits
      std::string("12\0"
                  "3",
                  4),
      std::string(10000, '9'),
      "$" + std::string(10000, 'F'),
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    EXPECT_EQ(FailureText([&] { ParseInteger(text); }), IntegerMessage(text));
  }
}

TEST_F(NumberTextTest, ParseRealReadsExactlyRoundedValues) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"7.3728", 7.3728},
      {"  8 ", 8},
      {"8.", 8},
      {".5", 0.5},
      {".", 0},
      {"1e", 1},
      {"1e+", 1},
      {"1E5", 100000},
      {"-2.5e-3", -0.0025},
      {"4.608", 4.608},
      {"0.00000000000000000000000000000000000000000001e44", 1},
      {"1e" + std::string(5000, '0') + "1", 10},  // leading zeros keep the exponent below 500
      {"1." + std::string(10000, '0') + "1", 1},
      {"1e-320", 0x0.00000000007e8p-1022},  // subnormal
      {"1e-400", 0},
      {"0." + std::string(10000, '0') + "1", 0},
      {"1.7976931348623158e308", 0x1.fffffffffffffp+1023},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    EXPECT_EQ(ParseReal(c.text), c.value);
  }
  EXPECT_TRUE(std::signbit(ParseReal("-1e-400")));
}

TEST_F(NumberTextTest, ParseRealRoundsToExtendedThenToDouble) {
  // The nearest double is ...d5p-9; the extended rounding lands on the tie.
  EXPECT_EQ(ParseReal("0.002877"), 0x1.791819d2391d6p-9);
  EXPECT_NE(ParseReal("0.002877"), 0.002877);
}

TEST_F(NumberTextTest, ParseRealRejectsBadTextsAndOverflows) {
  const std::vector<std::string> invalid = {
      "",
      " ",
      "+",
      "e5",
      "1,5",
      "1.5.",
      "1 000",
      "0x10",
      "1e5000",
      "1e-5000",
      "1e" + std::string(3000, '1'),
      "2e4932",  // beyond the extended range
      std::string(10000, '7'),
      "1" + std::string(10000, '0'),
      "٣",  // Arabic-Indic digit
      "1.5\xC3",
      std::string("1\0"
                  "5",
                  3),
      "\t1",
  };
  for (const auto& text : invalid) {
    SCOPED_TRACE(text.substr(0, 20));
    EXPECT_EQ(FailureText([&] { ParseReal(text); }), RealMessage(text));
  }
  for (const std::string text : {"1e400", "1e4932", "-1.7976931348623159e308"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FailureText([&] { ParseReal(text); }), "Floating point overflow");
  }
}

TEST_F(NumberTextTest, CommaSeparatorReplacesThePoint) {
  SetDecimalSeparator(",");
  EXPECT_EQ(DecimalSeparator(), ",");
  EXPECT_EQ(ParseReal("7,3728"), 7.3728);
  EXPECT_EQ(FailureText([] { ParseReal("7.3728"); }), RealMessage("7.3728"));
  EXPECT_EQ(FixedText(0, 2, 3), "0,000");
  EXPECT_EQ(GeneralText(7.3728), "7,3728");
  EXPECT_EQ(GeneralText(1.5e20), "1,5E20");
}

TEST_F(NumberTextTest, MultiByteSeparatorCountsAsOneCharacter) {
  SetDecimalSeparator("٫");  // U+066B, two bytes
  EXPECT_EQ(DecimalSeparator(), "٫");
  EXPECT_EQ(ParseReal("7٫5"), 7.5);
  EXPECT_EQ(FixedText(1.5L, 6, 1), "   1٫5");
  EXPECT_EQ(GeneralText(0.25), "0٫25");
  EXPECT_EQ(FailureText([] { ParseReal("7.5"); }), RealMessage("7.5"));
}

TEST_F(NumberTextTest, SeparatorMustBeExactlyOneCharacter) {
  const struct {
    std::string symbol;
    const char* separator;
  } cases[] = {
      {",", ","},        {"", "."}, {",,", "."}, {"٫", "٫"}, {"\xC3", "."}, {"\xD9\xAB\xAB", "."},
      {"\xC0\xAE", "."},  // overlong "."
      {"𝟎", "𝟎"},         // four bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    SetDecimalSeparator(",");
    SetDecimalSeparator(c.symbol);
    EXPECT_EQ(DecimalSeparator(), c.separator);
  }
}

}  // namespace
