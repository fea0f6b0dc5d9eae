#include "settings/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/failure_text.h"

// The FixedText, GeneralText and ParseReal tables are written by
// tests/tools/exact_reference.py (exact rational arithmetic) into
// tests/settings/golden; other values that are not plain decimal literals were
// derived with it too.

namespace {

using NumberTextTest = ::testing::Test;

const NumberFormat kPoint{};

std::string IntegerMessage(const std::string& text) {
  return "'" + text + "' is not a valid integer value";
}

std::string RealMessage(const std::string& text) {
  return "'" + text + "' is not a valid floating point value";
}

struct FixedCase {
  const char* name;
  Extended value;
  int width;
  int decimals;
  const char* text;
};

const std::vector<FixedCase>& FixedCases() {
  static const std::vector<FixedCase> cases = {
#include "tests/settings/golden/fixed_text.inc"
  };
  return cases;
}

TEST_F(NumberTextTest, FixedTextRoundsTheEighteenDigitFormHalfAwayFromZero) {
  for (const auto& c : FixedCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FixedText(c.value, c.width, c.decimals, kPoint), c.text);
  }
}

// The number FixedUnits gives is the text's digits read as a whole number;
// an exponent form saturates with the value's sign.
TEST_F(NumberTextTest, FixedUnitsIsTheValueOfTheFixedText) {
  constexpr std::int64_t kSaturated = std::numeric_limits<std::int64_t>::max() / 2;
  for (const auto& c : FixedCases()) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    std::int64_t expected;
    if (text.find('E') != std::string::npos) {
      expected = text[text.find_first_not_of(' ')] == '-' ? -kSaturated : kSaturated;
    } else {
      std::erase(text, ' ');
      std::erase(text, '.');
      expected = std::stoll(text);
    }
    EXPECT_EQ(FixedUnits(c.value, c.decimals), expected);
  }
}

struct GeneralCase {
  const char* name;
  Extended value;
  const char* text;
};

TEST_F(NumberTextTest, GeneralTextKeepsFifteenDigitsInThreeForms) {
  const std::vector<GeneralCase> cases = {
#include "tests/settings/golden/general_text.inc"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GeneralText(c.value, kPoint), c.text);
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

// One row of a parser's table: the text (however long or odd, as typed into
// the crystal or a baud box) gives this value or this failure, in good time.
template <typename Value>
struct ParseRow {
  std::string text;
  std::optional<Value> value;  // else the failure
  std::string message = {};    // empty: the invalid-text message with the whole text
  const char* name = nullptr;  // what the row shows, when the text does not say it
};

std::string TraceName(const char* name, const std::string& text) {
  return name ? name : text.substr(0, 20);
}

TEST_F(NumberTextTest, ParseIntegerGivesAValueOrTheMessageForAnyText) {
  using Row = ParseRow<std::int32_t>;
  const std::vector<Row> rows = {
      // Decimal and hexadecimal forms.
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
      {std::string(10000, '0') + "7", 7, "", "10,000 leading zeros"},
      {"$" + std::string(10000, '0') + "FF", 255, "", "10,000 hex leading zeros"},
      {"-" + std::string(10000, '0'), 0, "", "negative zero of 10,000 digits"},
      {std::string(10000, ' ') + "5", 5, "", "10,000 leading blanks"},
      // Rejected, with the whole text in the message.
      {"", {}},
      {" ", {}},
      {"7 ", {}},
      {"1.0", {}},
      {"1e3", {}},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"$100000000", {}},
      {"--5", {}},
      {"- 5", {}},
      {"$", {}},
      {"0x", {}},
      {"12a", {}},
      {"\t7", {}},
      {"0$1", {}},
      {"１２", {}, "", "full-width digits"},
      {std::string("12\0"
                   "3",
                   4),
       {}},
      {std::string(10000, '9'), {}, "", "10,000 nines"},
      {"$" + std::string(10000, 'F'), {}, "", "10,000 hex F"},
      {std::string(1, '\0'), {}, "", "just the NUL"},
      {std::string("9600\0", 5), {}, "", "NUL after a number"},
      {"９６００", {}, "", "full-width digits"},
      {"九六〇〇", {}, "", "Chinese numerals"},
      {"96\xFF", {}, "", "bytes that are no UTF-8"},
      {"9600.0", {}, "", "a real"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(TraceName(row.name, row.text));
    if (row.value) {
      EXPECT_EQ(ParseInteger(row.text), *row.value);
    } else {
      EXPECT_EQ(FailureText([&] { ParseInteger(row.text); }),
                row.message.empty() ? IntegerMessage(row.text) : row.message);
    }
  }
}

TEST_F(NumberTextTest, ParseRealGivesAValueOrTheMessageForAnyText) {
  using Row = ParseRow<double>;
  const std::vector<Row> rows = {
#include "tests/settings/golden/parse_real.inc"
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(TraceName(row.name, row.text));
    if (row.value) {
      const double value = ParseReal(row.text, kPoint);
      EXPECT_EQ(value, *row.value);
      EXPECT_EQ(std::signbit(value), std::signbit(*row.value));
    } else {
      EXPECT_EQ(FailureText([&] { ParseReal(row.text, kPoint); }),
                row.message.empty() ? RealMessage(row.text) : row.message);
    }
  }
  // Not the double nearest to the text.
  EXPECT_NE(ParseReal("0.002877", kPoint), 0.002877);
}

TEST_F(NumberTextTest, CommaSeparatorReplacesThePoint) {
  const NumberFormat comma = NumberFormatFor(",");
  EXPECT_EQ(comma.Decimal, ",");
  EXPECT_EQ(ParseReal("7,3728", comma), 7.3728);
  EXPECT_EQ(FailureText([&] { ParseReal("7.3728", comma); }), RealMessage("7.3728"));
  EXPECT_EQ(FixedText(0, 2, 3, comma), "0,000");
  EXPECT_EQ(GeneralText(7.3728, comma), "7,3728");
  EXPECT_EQ(GeneralText(1.5e20, comma), "1,5E20");
}

TEST_F(NumberTextTest, MultiByteSeparatorCountsAsOneCharacter) {
  const NumberFormat arabic = NumberFormatFor("٫");  // U+066B, two bytes
  EXPECT_EQ(arabic.Decimal, "٫");
  EXPECT_EQ(ParseReal("7٫5", arabic), 7.5);
  EXPECT_EQ(FixedText(1.5, 6, 1, arabic), "   1٫5");
  EXPECT_EQ(GeneralText(0.25, arabic), "0٫25");
  EXPECT_EQ(FailureText([&] { ParseReal("7.5", arabic); }), RealMessage("7.5"));
}

// A digit as the symbol: the texts write it like any other, and the value
// shown is still known as a number.
TEST_F(NumberTextTest, DigitSeparatorIsWrittenInItsPlace) {
  const NumberFormat five = NumberFormatFor("5");
  EXPECT_EQ(FixedText(-3.5494, 2, 3, five), "-35549");
  EXPECT_EQ(FixedUnits(-3.5494, 3), -3549);
  EXPECT_EQ(GeneralText(0.25, five), "0525");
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
    EXPECT_EQ(NumberFormatFor(c.symbol).Decimal, c.separator);
  }
}

}  // namespace
