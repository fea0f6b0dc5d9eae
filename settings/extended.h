#pragma once

#include <cstdint>
#include <string>

// One value of the IEEE 754 80-bit double-extended format: a 64-bit
// significand, the 15-bit exponent's range with subnormals, signed zeros,
// infinities and NaN. It is computed in software (MPFR), so every CPU and
// compiler gives the same bits, whatever its native floating-point types.
//
// Each operation rounds its exact result once, to nearest with ties to even,
// and never traps: like the hardware format with its exceptions masked, it
// gives an infinity or a NaN, and the caller decides what is a failure.
class Extended {
 public:
  // +0.
  constexpr Extended() = default;

  // Exact: every double is an extended value, so this converts implicitly.
  Extended(double value);  // NOLINT(google-explicit-constructor)

  // Exact for every 64-bit integer.
  static Extended FromInteger(std::int64_t value);

  // significand x 2^exponent, rounded into the format:
  // Binary(0xFFFFFFFFFFFFFFFF, 16320) is the largest finite value,
  // Binary(1, -16445) the smallest subnormal.
  static Extended Binary(std::uint64_t significand, int exponent);

  // The integer `digits` (decimal digits only) x 10^exponent, rounded into
  // the format; an infinity beyond its range, zero below half the smallest
  // subnormal.
  static Extended FromDecimal(const std::string& digits, std::int64_t exponent);

  // Nearest double, ties to even; an infinity beyond the double range, a
  // subnormal or zero below it.
  double ToDouble() const;

  // The 18 significant decimal digits of the exact value, rounded to nearest
  // with ties to even, and E with value = 0.d1d2...d18 x 10^E (a rounding up
  // to 10^18 gives "100000000000000000" and E one higher). Finite non-zero
  // values only; the sign is left out.
  struct Digits {
    std::string digits;
    long exponent = 0;
  };
  Digits DecimalDigits() const;

  bool IsZero() const { return kind_ == Kind::Zero; }
  bool IsInfinite() const { return kind_ == Kind::Infinite; }
  bool IsNan() const { return kind_ == Kind::Nan; }
  // The sign bit, so also true for -0 and -infinity.
  bool IsNegative() const { return negative_; }

  friend Extended operator-(const Extended& value);
  friend Extended operator-(const Extended& minuend, const Extended& subtrahend);
  friend Extended operator*(const Extended& left, const Extended& right);
  friend Extended operator/(const Extended& dividend, const Extended& divisor);

  // Same representation: -0 and +0 differ; a NaN carries its sign (there is
  // no payload), so a NaN equals a NaN of the same sign and -NaN != NaN.
  bool operator==(const Extended&) const = default;

 private:
  enum class Kind : std::uint8_t { Zero, Finite, Infinite, Nan };
  friend struct ExtendedAccess;

  Kind kind_ = Kind::Zero;
  bool negative_ = false;
  // A finite non-zero magnitude is significand_ x 2^exponent_, with the top
  // bit of significand_ set (subnormals too: their exponent_ lies lower).
  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = 0;
};
