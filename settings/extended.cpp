#include "settings/extended.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#define MPFR_USE_INTMAX_T
#include <mpfr.h>

namespace {

constexpr mpfr_prec_t kPrecision = 64;
// MPFR writes a value as 0.1xxx... x 2^e. The largest finite extended value
// is just below 2^16384 and the smallest subnormal is 2^-16445.
constexpr mpfr_exp_t kMaxExponent = 16384;
constexpr mpfr_exp_t kMinSubnormalExponent = -16444;
// A normal value's exponent_ (of its integer significand): from 2^-16382 up
// to (2^64 - 1) x 2^16320.
constexpr std::int64_t kMinNormalExponent = -16382 - 63;
constexpr std::int64_t kMaxNormalExponent = 16320;

using Wide = unsigned __int128;

// std::bit_cast, which the WebAssembly build's libc++ lacks.
std::uint64_t BitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double DoubleOf(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// MPFR's exponent range and flags are per thread. Every use here works in the
// extended format's range and gives back whatever the thread had before.
class ExtendedRange {
 public:
  ExtendedRange()
      : savedMin_(mpfr_get_emin()), savedMax_(mpfr_get_emax()), savedFlags_(mpfr_flags_save()) {
    mpfr_set_emin(kMinSubnormalExponent);
    mpfr_set_emax(kMaxExponent);
  }
  ~ExtendedRange() {
    mpfr_set_emin(savedMin_);
    mpfr_set_emax(savedMax_);
    mpfr_flags_restore(savedFlags_, MPFR_FLAGS_ALL);
  }
  ExtendedRange(const ExtendedRange&) = delete;
  ExtendedRange& operator=(const ExtendedRange&) = delete;

 private:
  mpfr_exp_t savedMin_;
  mpfr_exp_t savedMax_;
  mpfr_flags_t savedFlags_;
};

// A result rounded to 64 bits by MPFR is rounded again into the subnormal
// range; the ternary value keeps that second step a correct rounding of the
// exact result.
void Subnormalize(mpfr_ptr value, int ternary) { mpfr_subnormalize(value, ternary, MPFR_RNDN); }

}  // namespace

// The one place that sees both the representation and MPFR.
struct ExtendedAccess {
  static void Load(mpfr_ptr target, const Extended& value) {
    const int sign = value.negative_ ? -1 : 1;
    switch (value.kind_) {
      case Extended::Kind::Zero:
        mpfr_set_zero(target, sign);
        return;
      case Extended::Kind::Infinite:
        mpfr_set_inf(target, sign);
        return;
      case Extended::Kind::Nan:
        mpfr_set_nan(target);
        return;
      case Extended::Kind::Finite:
        mpfr_set_uj_2exp(target, value.significand_, value.exponent_, MPFR_RNDN);
        if (value.negative_) mpfr_neg(target, target, MPFR_RNDN);
        return;
    }
  }

  // source holds at most 64 significant bits.
  static Extended Store(mpfr_srcptr source) {
    Extended value;
    value.negative_ = mpfr_signbit(source) != 0;
    if (mpfr_nan_p(source)) {
      value.kind_ = Extended::Kind::Nan;
    } else if (mpfr_inf_p(source)) {
      value.kind_ = Extended::Kind::Infinite;
    } else if (mpfr_zero_p(source)) {
      value.kind_ = Extended::Kind::Zero;
    } else {
      MPFR_DECL_INIT(scaled, kPrecision);
      mpfr_abs(scaled, source, MPFR_RNDN);
      const mpfr_exp_t exponent = mpfr_get_exp(scaled);
      // |source| = 0.1xxx... x 2^exponent; with the exponent set to 64 its
      // 64-bit significand is an integer.
      mpfr_set_exp(scaled, kPrecision);
      value.kind_ = Extended::Kind::Finite;
      if constexpr (GMP_NUMB_BITS == 64 && GMP_NAIL_BITS == 0)
        // One limb holds the 64 bits, top bit set, as they are.
        value.significand_ = *static_cast<const mp_limb_t*>(mpfr_custom_get_significand(scaled));
      else
        value.significand_ = mpfr_get_uj(scaled, MPFR_RNDN);
      value.exponent_ = static_cast<std::int32_t>(exponent - kPrecision);
    }
    return value;
  }

  // Runs compute(result) in the extended range and rounds its result into the
  // format; compute returns MPFR's ternary value.
  template <typename Compute>
  static Extended Rounded(Compute compute) {
    ExtendedRange range;
    MPFR_DECL_INIT(result, kPrecision);
    Subnormalize(result, compute(result));
    return Store(result);
  }

  // The exact operations on normal values, in integers. Each rounds its exact
  // result once to 64 bits, nearest with ties to even, as MPFR does; nothing
  // where the result would not be a normal finite value, or an operand is no
  // finite non-zero value: MPFR takes those.
  static bool Ordinary(const Extended& value) { return value.kind_ == Extended::Kind::Finite; }

  // significand x 2^exponent, where the significand's top bit is bit 63 +
  // shift and the bits below bit shift are the rest: rounded to 64 bits.
  static std::optional<Extended> Normal(bool negative, Wide significand, int shift,
                                        std::int64_t exponent) {
    std::uint64_t kept = 0;
    if (shift > 0) {
      const Wide rest = significand & ((Wide{1} << shift) - 1);
      const Wide half = Wide{1} << (shift - 1);
      kept = static_cast<std::uint64_t>(significand >> shift);
      exponent += shift;
      if (rest > half || (rest == half && (kept & 1))) {
        if (++kept == 0) {
          kept = std::uint64_t{1} << 63;
          ++exponent;
        }
      }
    } else {
      kept = static_cast<std::uint64_t>(significand << -shift);
      exponent += shift;
    }
    return Finite(negative, kept, exponent);
  }

  static std::optional<Extended> Finite(bool negative, std::uint64_t significand,
                                        std::int64_t exponent) {
    if (exponent < kMinNormalExponent || exponent > kMaxNormalExponent) return std::nullopt;
    Extended value;
    value.kind_ = Extended::Kind::Finite;
    value.negative_ = negative;
    value.significand_ = significand;
    value.exponent_ = static_cast<std::int32_t>(exponent);
    return value;
  }

  static std::optional<Extended> Multiply(const Extended& a, const Extended& b) {
    if (!Ordinary(a) || !Ordinary(b)) return std::nullopt;
    const Wide product = Wide{a.significand_} * b.significand_;  // 2^126 up to 2^128
    const int shift = (product >> 127) ? 64 : 63;
    return Normal(a.negative_ != b.negative_, product, shift,
                  std::int64_t{a.exponent_} + b.exponent_);
  }

  static std::optional<Extended> Quotient(const Extended& a, const Extended& b) {
    if (!Ordinary(a) || !Ordinary(b)) return std::nullopt;
    const Wide dividend = Wide{a.significand_} << 64;
    Wide quotient = dividend / b.significand_;  // above 2^63, below 2^65
    const Wide remainder = dividend % b.significand_;
    std::int64_t exponent = std::int64_t{a.exponent_} - b.exponent_ - 64;
    bool up = false;
    if (quotient >> 64) {
      const bool half = quotient & 1;
      quotient >>= 1;
      ++exponent;
      up = half && (remainder != 0 || (quotient & 1));
    } else {
      const Wide twice = remainder << 1;
      up = twice > b.significand_ || (twice == b.significand_ && (quotient & 1));
    }
    auto kept = static_cast<std::uint64_t>(quotient);
    if (up && ++kept == 0) {
      kept = std::uint64_t{1} << 63;
      ++exponent;
    }
    return Finite(a.negative_ != b.negative_, kept, exponent);
  }

  static std::optional<Extended> Difference(const Extended& a, const Extended& b) {
    if (!Ordinary(a) || !Ordinary(b)) return std::nullopt;
    // a - b = a + (-b): the larger magnitude first.
    const bool bNegative = !b.negative_;
    const bool aLarger =
        a.exponent_ != b.exponent_ ? a.exponent_ > b.exponent_ : a.significand_ >= b.significand_;
    const Extended& large = aLarger ? a : b;
    const Extended& small = aLarger ? b : a;
    const bool largeNegative = aLarger ? a.negative_ : bNegative;
    const bool smallNegative = aLarger ? bNegative : a.negative_;
    const std::int64_t gap = std::int64_t{large.exponent_} - small.exponent_;
    if (gap > 120) return std::nullopt;
    // Both at the large one's unit x 2^-63; the small one's bits below it are
    // sticky in bit 0, which lies far below the result's last bit then.
    const Wide x = Wide{large.significand_} << 63;
    Wide y = 0;
    if (gap <= 63) {
      y = Wide{small.significand_} << (63 - gap);
    } else {
      const int drop = int(gap - 63);
      y = Wide{small.significand_} >> drop;
      if (Wide{small.significand_} & ((Wide{1} << drop) - 1)) y |= 1;
    }
    const std::int64_t exponent = std::int64_t{large.exponent_} - 63;
    if (largeNegative == smallNegative)
      return Normal(largeNegative, x + y, Top(x + y) - 63, exponent);
    const Wide difference = x - y;
    if (difference == 0) return Extended();  // +0, as to nearest
    return Normal(largeNegative, difference, Top(difference) - 63, exponent);
  }

  static int Top(Wide value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high ? 127 - __builtin_clzll(high)
                : 63 - __builtin_clzll(static_cast<std::uint64_t>(value));
  }

  template <typename Operation>
  static Extended Operate(const Extended& left, const Extended& right, Operation operation) {
    return Rounded([&](mpfr_ptr result) {
      MPFR_DECL_INIT(a, kPrecision);
      MPFR_DECL_INIT(b, kPrecision);
      Load(a, left);
      Load(b, right);
      return operation(result, a, b, MPFR_RNDN);
    });
  }
};

Extended::Extended(double value) {
  if (std::fpclassify(value) == FP_NORMAL || value == 0) {
    const auto bits = BitsOf(value);
    negative_ = bits >> 63;
    if (value == 0) return;
    // The double's 53 bits at the top of 64.
    kind_ = Kind::Finite;
    significand_ = ((bits & 0xFFFFFFFFFFFFF) | (std::uint64_t{1} << 52)) << 11;
    exponent_ = static_cast<std::int32_t>((bits >> 52) & 0x7FF) - 1075 - 11;
    return;
  }
  ExtendedRange range;
  MPFR_DECL_INIT(exact, kPrecision);
  mpfr_set_d(exact, value, MPFR_RNDN);
  *this = ExtendedAccess::Store(exact);
}

Extended Extended::FromInteger(std::int64_t value) {
  Extended result;
  if (value == 0) return result;
  result.kind_ = Kind::Finite;
  result.negative_ = value < 0;
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) magnitude = ~magnitude + 1;
  const int zeros = __builtin_clzll(magnitude);
  result.significand_ = magnitude << zeros;
  result.exponent_ = -zeros;
  return result;
}

Extended Extended::Binary(std::uint64_t significand, int exponent) {
  return ExtendedAccess::Rounded(
      [&](mpfr_ptr result) { return mpfr_set_uj_2exp(result, significand, exponent, MPFR_RNDN); });
}

Extended Extended::FromDecimal(const std::string& digits, std::int64_t exponent) {
  const std::string text = digits + "e" + std::to_string(exponent);
  return ExtendedAccess::Rounded(
      [&](mpfr_ptr result) { return mpfr_strtofr(result, text.c_str(), nullptr, 10, MPFR_RNDN); });
}

double Extended::ToDouble() const {
  if (kind_ == Kind::Zero) return negative_ ? -0.0 : 0.0;
  if (kind_ == Kind::Finite) {
    // 53 of the 64 bits, the 11 below rounding them.
    std::uint64_t kept = significand_ >> 11;
    const std::uint64_t rest = significand_ & 0x7FF;
    std::int64_t exponent = std::int64_t{exponent_} + 11;
    if (rest > 0x400 || (rest == 0x400 && (kept & 1))) {
      if (++kept >> 53) {
        kept >>= 1;
        ++exponent;
      }
    }
    const std::int64_t biased = exponent + 1075;
    if (biased >= 1 && biased <= 2046)
      return DoubleOf((std::uint64_t{negative_} << 63) |
                      (static_cast<std::uint64_t>(biased) << 52) | (kept & 0xFFFFFFFFFFFFF));
  }
  ExtendedRange range;
  MPFR_DECL_INIT(value, kPrecision);
  ExtendedAccess::Load(value, *this);
  return mpfr_get_d(value, MPFR_RNDN);
}

namespace {

// 10^0 up to 10^38, the last below 2^128.
constexpr auto kPowersOfTen = [] {
  std::array<Wide, 39> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();
Wide PowerOfTen(int k) { return kPowersOfTen[k]; }

// The 18 digits of significand x 2^exponent in integers, where they fit 128
// bits: from 0.01 up to 2^127. Each rounds the exact value once, to nearest
// with ties to even.
std::optional<Extended::Digits> DigitsInIntegers(std::uint64_t significand, int exponent) {
  const Wide kLow = PowerOfTen(17), kHigh = PowerOfTen(18);
  Wide kept = 0;
  long decimalExponent = 0;
  bool up = false;
  if (exponent >= 0) {
    if (exponent > 63) return std::nullopt;
    // An integer of 19 digits or more: its digits beyond the 18th go.
    const Wide whole = Wide{significand} << exponent;
    int digits = 19;
    while (digits < 39 && whole >= PowerOfTen(digits)) ++digits;
    const Wide unit = PowerOfTen(digits - 18);
    kept = whole / unit;
    const Wide twice = (whole % unit) * 2;
    up = twice > unit || (twice == unit && (kept & 1));
    decimalExponent = digits;
  } else {
    const int shift = -exponent;
    if (shift > 127) return std::nullopt;
    // value x 10^k between 10^17 and 10^18, for k from 0 to 19.
    int k = 0;
    Wide scaled = 0;
    for (;; ++k) {
      if (k > 19) return std::nullopt;
      scaled = Wide{significand} * PowerOfTen(k);
      if ((scaled >> shift) >= kLow) break;
    }
    kept = scaled >> shift;
    if (kept >= kHigh) return std::nullopt;  // 10^18 and above: no k fits
    const Wide rest = scaled & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    up = rest > half || (rest == half && (kept & 1));
    decimalExponent = 18 - k;
  }
  if (up && ++kept == kHigh) {
    kept = kLow;
    ++decimalExponent;
  }
  return Extended::Digits{std::to_string(static_cast<std::uint64_t>(kept)), decimalExponent};
}

}  // namespace

Extended::Digits Extended::DecimalDigits() const {
  constexpr int kDigits = 18;
  assert(kind_ == Kind::Finite);
  if (auto digits = DigitsInIntegers(significand_, exponent_)) return std::move(*digits);
  ExtendedRange range;
  MPFR_DECL_INIT(magnitude, kPrecision);
  ExtendedAccess::Load(magnitude, *this);
  mpfr_abs(magnitude, magnitude, MPFR_RNDN);
  char buffer[kDigits + 2];
  mpfr_exp_t exponent = 0;
  mpfr_get_str(buffer, &exponent, 10, kDigits, magnitude, MPFR_RNDN);
  return {buffer, static_cast<long>(exponent)};
}

Extended operator-(const Extended& value) {
  Extended negated = value;
  negated.negative_ = !negated.negative_;
  return negated;
}

Extended operator-(const Extended& minuend, const Extended& subtrahend) {
  if (const auto fast = ExtendedAccess::Difference(minuend, subtrahend)) return *fast;
  return ExtendedAccess::Operate(minuend, subtrahend, mpfr_sub);
}

Extended operator*(const Extended& left, const Extended& right) {
  if (const auto fast = ExtendedAccess::Multiply(left, right)) return *fast;
  return ExtendedAccess::Operate(left, right, mpfr_mul);
}

Extended operator/(const Extended& dividend, const Extended& divisor) {
  if (const auto fast = ExtendedAccess::Quotient(dividend, divisor)) return *fast;
  return ExtendedAccess::Operate(dividend, divisor, mpfr_div);
}
