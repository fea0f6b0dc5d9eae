#include "settings/extended.h"

#include <cassert>
#include <cstdint>
#include <string>

#define MPFR_USE_INTMAX_T
#include <mpfr.h>

namespace {

constexpr mpfr_prec_t kPrecision = 64;
// MPFR writes a value as 0.1xxx... x 2^e. The largest finite extended value
// is just below 2^16384 and the smallest subnormal is 2^-16445.
constexpr mpfr_exp_t kMaxExponent = 16384;
constexpr mpfr_exp_t kMinSubnormalExponent = -16444;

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
  ExtendedRange range;
  MPFR_DECL_INIT(exact, kPrecision);
  mpfr_set_d(exact, value, MPFR_RNDN);
  *this = ExtendedAccess::Store(exact);
}

Extended Extended::FromInteger(std::int64_t value) {
  ExtendedRange range;
  MPFR_DECL_INIT(exact, kPrecision);
  mpfr_set_sj(exact, value, MPFR_RNDN);
  return ExtendedAccess::Store(exact);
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
  ExtendedRange range;
  MPFR_DECL_INIT(value, kPrecision);
  ExtendedAccess::Load(value, *this);
  return mpfr_get_d(value, MPFR_RNDN);
}

Extended::Digits Extended::DecimalDigits() const {
  constexpr int kDigits = 18;
  assert(kind_ == Kind::Finite);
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
  return ExtendedAccess::Operate(minuend, subtrahend, mpfr_sub);
}

Extended operator*(const Extended& left, const Extended& right) {
  return ExtendedAccess::Operate(left, right, mpfr_mul);
}

Extended operator/(const Extended& dividend, const Extended& divisor) {
  return ExtendedAccess::Operate(dividend, divisor, mpfr_div);
}
