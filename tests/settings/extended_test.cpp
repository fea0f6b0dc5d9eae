#include "settings/extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>

#define MPFR_USE_INTMAX_T
#include <mpfr.h>

// Each expected value follows from the format by hand: a 64-bit significand,
// the smallest subnormal 2^-16445, the largest value (2^64 - 1) x 2^16320,
// one rounding to nearest with ties to even.

namespace {

const Extended kLargest = Extended::Binary(0xFFFFFFFFFFFFFFFF, 16320);
const Extended kSmallestSubnormal = Extended::Binary(1, -16445);

TEST(ExtendedTest, OperationsRoundToSixtyFourBitsTiesToEven) {
  const Extended top = Extended::Binary(0xFFFFFFFFFFFFFFFF, 0);
  const Extended half = Extended(0.5);
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1: the last 1 is below half a unit.
  EXPECT_EQ(top * top, Extended::Binary(0xFFFFFFFFFFFFFFFE, 64));
  // 2^64 - 1/2 lies halfway between 2^64 - 1 (odd) and 2^64 (even).
  EXPECT_EQ(top - -half, Extended::Binary(1, 64));
  // 2^64 - 3/2 lies halfway between 2^64 - 2 (even) and 2^64 - 1.
  EXPECT_EQ(Extended::Binary(0xFFFFFFFFFFFFFFFE, 0) - -half,
            Extended::Binary(0xFFFFFFFFFFFFFFFE, 0));
  // 2^65 / 3 = 0xAAAAAAAAAAAAAAAA.AAA... rounds up; 2^66 / 7 = 0x9249249249249249.249...
  // rounds down.
  EXPECT_EQ(Extended::FromInteger(1) / Extended::FromInteger(3),
            Extended::Binary(0xAAAAAAAAAAAAAAAB, -65));
  EXPECT_EQ(Extended::FromInteger(1) / Extended::FromInteger(7),
            Extended::Binary(0x9249249249249249, -66));
}

TEST(ExtendedTest, SubnormalsRoundOnceAtTheirOwnUnit) {
  // Halves of the smallest subnormal: exactly half goes to even (zero),
  // anything above it to the smallest subnormal.
  EXPECT_TRUE(Extended::Binary(1, -16446).IsZero());
  EXPECT_EQ(Extended::Binary(0x8000000000000001, -16509), kSmallestSubnormal);
  EXPECT_EQ(Extended::Binary(3, -16446), Extended::Binary(2, -16445));
  EXPECT_EQ(kSmallestSubnormal / Extended::FromInteger(2), Extended());
  EXPECT_EQ(kSmallestSubnormal * Extended(0.75), kSmallestSubnormal);
  // 2^-16382 / 3 in units of 2^-16445 is 2^63 / 3 = 0x2AAAAAAAAAAAAAAA.AAA...:
  // 62 bits remain, and the rest rounds the last one up.
  EXPECT_EQ(Extended::Binary(1, -16382) / Extended::FromInteger(3),
            Extended::Binary(0x2AAAAAAAAAAAAAAB, -16445));
}

TEST(ExtendedTest, OverflowGivesInfinityAndInvalidGivesNan) {
  EXPECT_EQ(kLargest * Extended::FromInteger(1), kLargest);
  EXPECT_TRUE((kLargest * Extended::FromInteger(2)).IsInfinite());
  EXPECT_TRUE((-kLargest * Extended::FromInteger(2)).IsNegative());
  EXPECT_TRUE(Extended::Binary(1, 16384).IsInfinite());
  EXPECT_TRUE((Extended() / Extended()).IsNan());
  EXPECT_TRUE((Extended::FromInteger(1) / Extended()).IsInfinite());
  EXPECT_TRUE(Extended(std::numeric_limits<double>::infinity()).IsInfinite());
  EXPECT_TRUE(Extended(std::numeric_limits<double>::quiet_NaN()).IsNan());
}

TEST(ExtendedTest, ZerosKeepTheirSign) {
  const Extended one = Extended::FromInteger(1);
  EXPECT_FALSE((one - one).IsNegative());
  EXPECT_TRUE((-(one - one)).IsNegative());
  EXPECT_TRUE(Extended(-0.0).IsNegative());
  EXPECT_TRUE(Extended(-0.0).IsZero());
  EXPECT_FALSE(Extended().IsNegative());
  EXPECT_TRUE(std::signbit((-Extended()).ToDouble()));
}

// A NaN carries a sign, as the hardware's does, and equality compares it:
// a NaN equals a NaN of the same sign only.
TEST(ExtendedTest, NansAreEqualExactlyWhenTheirSignsAre) {
  const Extended nan = Extended() / Extended();
  ASSERT_TRUE(nan.IsNan());
  EXPECT_TRUE((-nan).IsNan());
  EXPECT_NE(nan.IsNegative(), (-nan).IsNegative());
  EXPECT_EQ(nan, nan);
  EXPECT_EQ(-nan, -nan);
  EXPECT_NE(nan, -nan);
  EXPECT_EQ(Extended(std::numeric_limits<double>::quiet_NaN()),
            Extended(std::numeric_limits<double>::quiet_NaN()));
}

TEST(ExtendedTest, ConversionsToDoubleRoundToNearestEven) {
  const struct {
    const char* name;
    Extended value;
    double expected;
  } cases[] = {
      {"exact", Extended(7.3728), 7.3728},
      {"tie goes down to even", Extended::Binary(0x8000000000000400, 0), 0x1p63},
      {"tie goes up to even", Extended::Binary(0x8000000000000C00, 0), 0x1.0000000000002p63},
      {"just above a tie", Extended::Binary(0x8000000000000401, 0), 0x1.0000000000001p63},
      {"half the smallest double is a tie", Extended::Binary(1, -1075), 0},
      {"three quarters of it rounds up", Extended::Binary(3, -1076), 0x1p-1074},
      {"below every double", kSmallestSubnormal, 0},
      {"beyond every double", kLargest, std::numeric_limits<double>::infinity()},
      {"largest double", Extended(0x1.fffffffffffffp1023), 0x1.fffffffffffffp1023},
      {"most negative 64-bit integer", Extended::FromInteger(INT64_MIN), -0x1p63},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.ToDouble(), c.expected);
  }
}

TEST(ExtendedTest, DecimalsRoundOnceIntoTheFormat) {
  // 0.1 = 0.000110011..., the bits after the 64th are 1100... and round up.
  EXPECT_EQ(Extended::FromDecimal("1", -1), Extended::Binary(0xCCCCCCCCCCCCCCCD, -67));
  EXPECT_EQ(Extended::FromDecimal("18446744073709551615", 0),
            Extended::Binary(0xFFFFFFFFFFFFFFFF, 0));
  EXPECT_TRUE(Extended::FromDecimal("2", 4932).IsInfinite());
  EXPECT_TRUE(Extended::FromDecimal("1", -5000).IsZero());
}

// Puts the thread's MPFR exponent range and flags back as it found them, even
// when an expectation in between fails.
class SavedMpfrState {
 public:
  SavedMpfrState() = default;
  SavedMpfrState(const SavedMpfrState&) = delete;
  SavedMpfrState& operator=(const SavedMpfrState&) = delete;
  ~SavedMpfrState() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
    mpfr_flags_restore(flags_, MPFR_FLAGS_ALL);
  }

 private:
  mpfr_exp_t emin_ = mpfr_get_emin();
  mpfr_exp_t emax_ = mpfr_get_emax();
  mpfr_flags_t flags_ = mpfr_flags_save();
};

// The operations against MPFR itself, rounding each exact result to 64 bits
// and then into the subnormal range, on operands whose bits make ties,
// carries and long borrows common: every result the same, bit for bit.
class MpfrReference {
 public:
  MpfrReference() {
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    for (mpfr_ptr v : {a_, b_, r_}) mpfr_init2(v, 64);
  }
  ~MpfrReference() {
    for (mpfr_ptr v : {a_, b_, r_}) mpfr_clear(v);
  }
  MpfrReference(const MpfrReference&) = delete;
  MpfrReference& operator=(const MpfrReference&) = delete;

  using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
  // a and b are (significand, exponent, negative); the result likewise, or
  // nullopt where it is no finite non-zero value.
  Extended Apply(Operation operation, std::uint64_t sa, int ea, bool na, std::uint64_t sb, int eb,
                 bool nb) {
    Load(a_, sa, ea, na);
    Load(b_, sb, eb, nb);
    mpfr_subnormalize(r_, operation(r_, a_, b_, MPFR_RNDN), MPFR_RNDN);
    if (mpfr_zero_p(r_)) return mpfr_signbit(r_) ? -Extended() : Extended();
    if (!mpfr_number_p(r_)) return Extended() / Extended();  // not compared
    const bool negative = mpfr_signbit(r_);
    mpfr_abs(r_, r_, MPFR_RNDN);
    const mpfr_exp_t exponent = mpfr_get_exp(r_);
    mpfr_set_exp(r_, 64);
    const Extended magnitude = Extended::Binary(mpfr_get_uj(r_, MPFR_RNDN), int(exponent - 64));
    return negative ? -magnitude : magnitude;
  }

 private:
  static void Load(mpfr_ptr v, std::uint64_t s, int e, bool negative) {
    mpfr_set_uj_2exp(v, s, e, MPFR_RNDN);
    if (negative) mpfr_neg(v, v, MPFR_RNDN);
  }
  SavedMpfrState saved_;
  mpfr_t a_, b_, r_;
};

TEST(ExtendedTest, OperationsGiveMpfrsRoundingBitForBit) {
  MpfrReference reference;
  std::mt19937_64 random(20270103);
  // Runs of ones and zeros at either end make the ties and carries.
  const auto significand = [&] {
    std::uint64_t s = random() | (std::uint64_t{1} << 63);
    switch (random() % 4) {
      case 0:
        s &= ~std::uint64_t{0} << (random() % 64);
        break;
      case 1:
        s |= (std::uint64_t{1} << (random() % 64)) - 1;
        break;
      case 2:
        s = (std::uint64_t{1} << 63) | (random() % 4);
        break;
    }
    return s;
  };
  const auto exponent = [&]() -> int {
    switch (random() % 8) {
      case 0:
        return -16445 + int(random() % 140);  // about the smallest normals
      case 1:
        return 16320 - int(random() % 140);  // about the largest
    }
    return int(random() % 160) - 80;
  };
  struct Named {
    const char* name;
    MpfrReference::Operation mpfr;
    Extended (*ours)(const Extended&, const Extended&);
  };
  const Named operations[] = {
      {"-", mpfr_sub, [](const Extended& a, const Extended& b) { return a - b; }},
      {"*", mpfr_mul, [](const Extended& a, const Extended& b) { return a * b; }},
      {"/", mpfr_div, [](const Extended& a, const Extended& b) { return a / b; }},
  };
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t sa = significand(), sb = significand();
    const int ea = exponent();
    // Near exponents for the differences that cancel or round at a borrow.
    // The operands normal, so the reference's are the same values.
    const int eb =
        std::clamp(random() % 2 ? ea + int(random() % 130) - 65 : exponent(), -16445, 16320);
    const bool na = random() % 2, nb = random() % 2;
    const Extended a = na ? -Extended::Binary(sa, ea) : Extended::Binary(sa, ea);
    const Extended b = nb ? -Extended::Binary(sb, eb) : Extended::Binary(sb, eb);
    for (const Named& operation : operations) {
      const Extended expected = reference.Apply(operation.mpfr, sa, ea, na, sb, eb, nb);
      if (expected.IsNan()) continue;
      const Extended ours = operation.ours(a, b);
      ASSERT_EQ(ours, expected) << std::hex << (na ? "-" : "") << sa << "p" << std::dec << ea << " "
                                << operation.name << " " << std::hex << (nb ? "-" : "") << sb << "p"
                                << std::dec << eb;
    }
    // The conversions on the way: integers exactly, doubles to nearest.
    const auto whole = static_cast<std::int64_t>(random() >> (1 + random() % 63));
    const std::int64_t signedWhole = random() % 2 ? -whole : whole;
    ASSERT_EQ(Extended::FromInteger(signedWhole), Extended::FromDecimal(std::to_string(whole), 0) *
                                                      Extended(signedWhole < 0 ? -1.0 : 1.0));
    const double d = std::ldexp(double(sa >> 11), int(random() % 2200) - 1100);
    ASSERT_EQ(Extended(d).ToDouble(), d);
    mpfr_t exact;
    mpfr_init2(exact, 64);
    mpfr_set_uj_2exp(exact, sa, ea % 1200, MPFR_RNDN);
    ASSERT_EQ(Extended::Binary(sa, ea % 1200).ToDouble(), mpfr_get_d(exact, MPFR_RNDN));
    // 18 decimal digits, of values about the planner's: the ties come from
    // integers of 19 digits ending in 5 and halves of 18 digits.
    const int small = int(random() % 200) - 140;
    const std::uint64_t eighteen = random() % 900000000000000000 + 100000000000000000;
    const std::uint64_t nineteen = 9223372036854775808u + random() % 700000000000000000;
    for (const auto& [s, e] :
         {std::pair{sa, small}, std::pair{sb | 1, small},
          std::pair{nineteen - nineteen % 10 + 5, 0}, std::pair{2 * eighteen + 1, -1}}) {
      mpfr_set_uj_2exp(exact, s, e, MPFR_RNDN);
      char digits[20];
      mpfr_exp_t decimalExponent = 0;
      mpfr_get_str(digits, &decimalExponent, 10, 18, exact, MPFR_RNDN);
      const Extended::Digits ours = Extended::Binary(s, e).DecimalDigits();
      ASSERT_EQ(ours.digits, digits) << s << "p" << e;
      ASSERT_EQ(ours.exponent, decimalExponent) << s << "p" << e;
    }
    mpfr_clear(exact);
  }
}

TEST(ExtendedTest, LeavesTheThreadsMpfrStateAsItWas) {
  const SavedMpfrState saved;
  mpfr_set_emin(-100);
  mpfr_set_emax(100);
  mpfr_clear_flags();
  mpfr_set_inexflag();

  const Extended third = Extended::FromInteger(1) / Extended::FromInteger(3);
  EXPECT_EQ(third.DecimalDigits().digits, "333333333333333333");
  EXPECT_EQ(Extended(1e-300).ToDouble(), 1e-300);
  EXPECT_TRUE((kLargest * kLargest).IsInfinite());

  EXPECT_EQ(mpfr_get_emin(), -100);
  EXPECT_EQ(mpfr_get_emax(), 100);
  EXPECT_EQ(mpfr_flags_save(), MPFR_FLAGS_INEXACT);
}

}  // namespace
