#include "settings/link_budget.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

#include "settings/failure.h"
#include "settings/item_lists.h"
#include "settings/number_text.h"
#include "settings/options.h"

namespace {

constexpr std::int64_t kPpbWhole = 1000000000;
constexpr std::int64_t kUnitsPerWhole = 100000;  // thousandths of a percent

// GMP's long is 32 bits on some targets: a 64-bit integer goes in and out
// as a 64-bit word there.
constexpr bool kLongIs64Bits = sizeof(long) == 8;

void SetInteger(mpz_ptr target, std::int64_t value) {
  if constexpr (kLongIs64Bits) {
    mpz_set_si(target, static_cast<long>(value));
  } else {
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    mpz_import(target, 1, 1, sizeof magnitude, 0, 0, &magnitude);
    if (value < 0) mpz_neg(target, target);
  }
}

// The integer; beyond 64 bits, std::stoll's out_of_range.
std::int64_t GetInteger(mpz_srcptr value) {
  if (mpz_sizeinbase(value, 2) <= 63) {
    if constexpr (kLongIs64Bits) return mpz_get_si(value);
    std::uint64_t magnitude = 0;
    mpz_export(&magnitude, nullptr, 1, sizeof magnitude, 0, 0, value);
    return mpz_sgn(value) < 0 ? -static_cast<std::int64_t>(magnitude)
                              : static_cast<std::int64_t>(magnitude);
  }
  char* text = mpz_get_str(nullptr, 10, value);
  void (*release)(void*, size_t) = nullptr;
  mp_get_memory_functions(nullptr, nullptr, &release);
  const std::string digits = text;
  release(text, std::char_traits<char>::length(text) + 1);
  return std::stoll(digits);
}

// An exact rational on GMP.
class Rational {
 public:
  Rational() { mpq_init(q_); }
  Rational(std::int64_t numerator, std::int64_t denominator = 1) {  // NOLINT
    mpq_init(q_);
    SetInteger(mpq_numref(q_), numerator);
    SetInteger(mpq_denref(q_), denominator);
    mpq_canonicalize(q_);
  }
  static Rational Exactly(double value) {
    Rational r;
    mpq_set_d(r.q_, value);
    return r;
  }
  // Decimal digits with one optional ".": "7.3728" is 73728/10000.
  static Rational FromDecimalText(std::string_view text) {
    std::string digits;
    std::int64_t scale = 1;
    bool fraction = false;
    for (char c : text) {
      if (c == '.') {
        fraction = true;
        continue;
      }
      digits += c;
      if (fraction) scale *= 10;
    }
    return Rational(std::stoll(digits), scale);
  }
  Rational(const Rational& other) {
    mpq_init(q_);
    mpq_set(q_, other.q_);
  }
  Rational& operator=(const Rational& other) {
    if (this != &other) mpq_set(q_, other.q_);
    return *this;
  }
  ~Rational() { mpq_clear(q_); }

  friend Rational operator+(const Rational& a, const Rational& b) {
    Rational r;
    mpq_add(r.q_, a.q_, b.q_);
    return r;
  }
  friend Rational operator-(const Rational& a, const Rational& b) {
    Rational r;
    mpq_sub(r.q_, a.q_, b.q_);
    return r;
  }
  friend Rational operator*(const Rational& a, const Rational& b) {
    Rational r;
    mpq_mul(r.q_, a.q_, b.q_);
    return r;
  }
  // The divisor is never zero: every caller's is a positive rate or factor.
  friend Rational operator/(const Rational& a, const Rational& b) {
    Rational r;
    mpq_div(r.q_, a.q_, b.q_);
    return r;
  }
  friend int Compare(const Rational& a, const Rational& b) { return mpq_cmp(a.q_, b.q_); }
  friend bool operator<(const Rational& a, const Rational& b) { return Compare(a, b) < 0; }
  friend bool operator<=(const Rational& a, const Rational& b) { return Compare(a, b) <= 0; }

  // Floor or ceiling of this x scale, which must fit 64 bits.
  std::int64_t Floor(std::int64_t scale) const { return Rounded(scale, false); }
  std::int64_t Ceil(std::int64_t scale) const { return Rounded(scale, true); }

  // Nearest double, ties to even.
  double ToDouble() const {
    mpfr_t value;
    mpfr_init2(value, 53);
    mpfr_set_q(value, q_, MPFR_RNDN);
    const double result = mpfr_get_d(value, MPFR_RNDN);
    mpfr_clear(value);
    return result;
  }

 private:
  std::int64_t Rounded(std::int64_t scale, bool up) const {
    const Rational scaled = *this * Rational(scale);
    mpz_t quotient;
    mpz_init(quotient);
    if (up)
      mpz_cdiv_q(quotient, mpq_numref(scaled.q_), mpq_denref(scaled.q_));
    else
      mpz_fdiv_q(quotient, mpq_numref(scaled.q_), mpq_denref(scaled.q_));
    const std::int64_t result = GetInteger(quotient);
    mpz_clear(quotient);
    return result;
  }

  mpq_t q_;
};

const NumberFormat kPointFormat = NumberFormatFor(".");

Rational Min(const Rational& a, const Rational& b) { return b < a ? b : a; }

Rational Tolerance(std::int64_t ppb) { return Rational(ppb, kPpbWhole); }

void CheckTolerance(std::int64_t ppb) {
  if (ppb < 0 || ppb >= kPpbWhole)
    throw Failure("A clock tolerance lies from 0 up to 100%: " + std::to_string(ppb) + " ppb");
}

Rational ToRational(const Fraction& f) { return Rational(f.Numerator, f.Denominator); }

Fraction Reduced(std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t divisor = std::gcd(numerator, denominator);
  return {numerator / divisor, denominator / divisor};
}

// The crystal's exact value in Hz: the double's, not ComputeBaud's extended
// steps, as the oscillator knows nothing of them.
Rational CrystalHz(const UsartSettings& settings) {
  return Rational::Exactly(settings.CrystalMHz) * Rational(1000000);
}

// f / (8 x SpeedDivisor x (UBRR + 1)), the rate the register really gives.
Rational AvrRate(const UsartSettings& settings, int channel, std::int32_t ubrr) {
  return CrystalHz(settings) /
         Rational(8 * std::int64_t{settings.SpeedDivisor[channel]} * (std::int64_t{ubrr} + 1));
}

// The divisor in eighths of 3 MHz: 48 MHz / 2 / rate at the nearest eighth.
// Its data sheet: n + k/8 with n from 2 to 16384, or 1 (3 MBd) alone.
std::int64_t Ft232rEighths(std::int32_t baud) {
  if (baud <= 0) throw Failure("An FT232R has no rate for " + std::to_string(baud) + " Bps");
  std::int64_t eighths = (48000000 + std::int64_t{baud}) / (2 * std::int64_t{baud});
  if (eighths < 12) return 8;
  return std::clamp<std::int64_t>(eighths, 16, 16384 * 8 + 7);
}

struct End {
  Rational Rate;
  std::int64_t TolerancePpb = 0;
  std::optional<SpeedMode> AvrSpeed;  // the receiver's window; none: no AVR
};

DirectionBudget Direction(const End& transmitter, const End& receiver, int d, bool thisEndTransmits,
                          Rational& exactMargin) {
  DirectionBudget budget;
  budget.ThisEndTransmits = thisEndTransmits;
  budget.TransmitterRate = transmitter.Rate.ToDouble();
  budget.ReceiverRate = receiver.Rate.ToDouble();
  budget.TransmitterTolerancePpb = transmitter.TolerancePpb;
  budget.ReceiverTolerancePpb = receiver.TolerancePpb;
  budget.AssumedSixteenTimes = !receiver.AvrSpeed;
  budget.Window = ReceiverWindowFor(d, receiver.AvrSpeed.value_or(SpeedMode::Normal));

  const Rational one(1);
  const Rational tT = Tolerance(transmitter.TolerancePpb);
  const Rational tR = Tolerance(receiver.TolerancePpb);
  const Rational low = transmitter.Rate * (one - tT) / (receiver.Rate * (one + tR));
  const Rational high = transmitter.Rate * (one + tT) / (receiver.Rate * (one - tR));
  const Rational slow = ToRational(budget.Window.Slow);
  const Rational fast = ToRational(budget.Window.Fast);
  exactMargin = Min(fast - high, low - slow);

  budget.RatioLow = (low - one).Floor(kUnitsPerWhole);
  budget.RatioHigh = (high - one).Ceil(kUnitsPerWhole);
  budget.WindowSlow = (slow - one).Ceil(kUnitsPerWhole);
  budget.WindowFast = (fast - one).Floor(kUnitsPerWhole);
  budget.Margin = exactMargin.Floor(kUnitsPerWhole);
  budget.Works = !(exactMargin < Rational(0));
  return budget;
}

bool Graded(LinkVerdict verdict) {
  return verdict == LinkVerdict::Good || verdict == LinkVerdict::Marginal ||
         verdict == LinkVerdict::Bad;
}

}  // namespace

ReceiverWindow ReceiverWindowFor(int d, SpeedMode speed) {
  const bool fast = speed == SpeedMode::Double;
  const std::int64_t s = fast ? 8 : 16, sF = fast ? 4 : 8, sM = fast ? 5 : 9;
  return {Reduced(s * (d + 1), s * (d + 1) + sF - 1), Reduced(s * (d + 2), s * (d + 1) + sM)};
}

ClockSource ClockSourceOf(ClockSourceKind kind, std::int64_t givenPpb) {
  switch (kind) {
    case ClockSourceKind::Crystal:
      return {kind, kCrystalPpb};
    case ClockSourceKind::CeramicResonator:
      return {kind, kCeramicResonatorPpb};
    case ClockSourceKind::FactoryRc:
      return {kind, kFactoryRcPpb};
    case ClockSourceKind::CalibratedRc:
      return {kind, kCalibratedRcPpb};
    case ClockSourceKind::Given:
      break;
  }
  CheckTolerance(givenPpb);
  return {ClockSourceKind::Given, givenPpb};
}

double Ft232rRate(std::int32_t baud) { return Rational(24000000, Ft232rEighths(baud)).ToDouble(); }

LinkVerdict LinkVerdictOf(BaudVerdict verdict) {
  switch (verdict) {
    case BaudVerdict::Failed:
      return LinkVerdict::Failed;
    case BaudVerdict::OutOfRange:
      return LinkVerdict::OutOfRange;
    case BaudVerdict::NotApplicable:
      return LinkVerdict::NotApplicable;
    case BaudVerdict::Good:
      return LinkVerdict::Good;
    case BaudVerdict::Marginal:
      return LinkVerdict::Marginal;
    case BaudVerdict::Bad:
      return LinkVerdict::Bad;
  }
  return LinkVerdict::Failed;  // not a verdict
}

LinkCheck CheckLink(const UsartSettings& settings, int channel, const NumberFormat& format,
                    const ClockSource& clock, const Peer& peer) {
  CheckTolerance(clock.TolerancePpb);
  if (peer.TolerancePpb) CheckTolerance(*peer.TolerancePpb);
  if (peer.Kind == PeerKind::GivenRate && !(peer.Rate > 0 && std::isfinite(peer.Rate)))
    throw Failure("The other end's rate must be above 0 Bps");

  LinkCheck link;
  link.Own = CheckBaud(settings, channel, format);
  link.Verdict = LinkVerdictOf(link.Own.Verdict);
  link.Clock = clock;
  link.Other = peer;
  if (peer.Kind == PeerKind::Unknown || !Graded(link.Verdict)) return link;

  End own{AvrRate(settings, channel, link.Own.Result->Ubrr), clock.TolerancePpb, link.Own.Speed};
  End other;
  if (peer.Kind == PeerKind::SameAvr || peer.Kind == PeerKind::Atmega16u2) {
    UsartSettings theirs = settings;
    std::int64_t tolerance = clock.TolerancePpb;
    if (peer.Kind == PeerKind::Atmega16u2) {
      theirs.CrystalMHz = 16;
      SetDoubleSpeed(theirs, channel, true);
      tolerance = kCrystalPpb;
    }
    link.PeerCheck = CheckBaudAtItsSpeed(theirs, channel, format);
    const LinkVerdict theirVerdict = LinkVerdictOf(link.PeerCheck->Verdict);
    if (!Graded(theirVerdict)) {
      link.Verdict = theirVerdict;
      return link;
    }
    other = {AvrRate(theirs, channel, link.PeerCheck->Result->Ubrr), tolerance,
             link.PeerCheck->Speed};
  } else if (peer.Kind == PeerKind::Exact) {
    other = {Rational(settings.BaudRate[channel]), 0, std::nullopt};
  } else if (peer.Kind == PeerKind::Ft232r) {
    other = {Rational(24000000, Ft232rEighths(settings.BaudRate[channel])),
             peer.TolerancePpb.value_or(kFt232rPpb), std::nullopt};
  } else {
    other = {Rational::Exactly(peer.Rate), peer.TolerancePpb.value_or(0), std::nullopt};
  }

  const int d = *link.Own.D;
  Rational out, back;
  link.Directions = std::array<DirectionBudget, 2>{Direction(own, other, d, true, out),
                                                   Direction(other, own, d, false, back)};
  const Rational margin = Min(out, back);
  link.Margin = margin.Floor(kUnitsPerWhole);
  link.Verdict = margin < Rational(0) ? LinkVerdict::CanFail : LinkVerdict::Works;
  return link;
}

McuClockFacts McuClockFactsFor(const std::string& mcu) {
  for (const McuModel& model : kMcuModels)
    if (model.Name == mcu) return {false, 1};
  return {true, 1};
}

ClockDiagnosis DiagnoseClock(const McuClockFacts& facts, const UsartSettings& settings, int channel,
                             const NumberFormat& format, double seenRate,
                             std::optional<std::int64_t> seenTolerancePpb) {
  if (!(seenRate > 0 && std::isfinite(seenRate)))
    throw Failure("The seen rate must be above 0 Bps");
  if (seenTolerancePpb) CheckTolerance(*seenTolerancePpb);
  const BaudCheck check = CheckBaudAtItsSpeed(settings, channel, format);
  if (check.Verdict == BaudVerdict::Failed) throw Failure(check.FailureMessage);
  if (check.Verdict == BaudVerdict::OutOfRange)
    throw Failure("UBRR " + std::to_string(check.Result->Ubrr) + " does not fit its 12 bits");
  if (settings.RegC[channel] & UMSEL)
    throw Failure("In synchronous mode the master's clock sets the rate");
  if (!check.D) throw Failure("A reserved character size has no frame to read");

  const Rational one(1);
  const Rational perRate(8 * std::int64_t{settings.SpeedDivisor[channel]} *
                         (std::int64_t{check.Result->Ubrr} + 1));
  const Rational seen = Rational::Exactly(seenRate);
  const Rational implied = seen * perRate;
  Rational low, high;
  if (seenTolerancePpb) {
    low = implied * (one - Tolerance(*seenTolerancePpb));
    high = implied * (one + Tolerance(*seenTolerancePpb));
  } else {
    const ReceiverWindow terminal = ReceiverWindowFor(*check.D, SpeedMode::Normal);
    low = implied * ToRational(terminal.Slow);
    high = implied * ToRational(terminal.Fast);
  }
  const Rational given = CrystalHz(settings);

  ClockDiagnosis result;
  result.ImpliedClockMHz = (implied / Rational(1000000)).ToDouble();
  result.ClockMHz = result.ImpliedClockMHz;
  result.Ratio = (implied / given).ToDouble();
  result.TerminalWindow = !seenTolerancePpb;

  const auto fits = [&](const Rational& clock, std::int64_t ppb) {
    const Rational t = Tolerance(ppb);
    return clock * (one - t) <= high && low <= clock * (one + t);
  };
  const auto found = [&](ClockCause cause, const Rational& clock) {
    result.Cause = cause;
    result.ClockMHz = (clock / Rational(1000000)).ToDouble();
    return result;
  };

  // A reading the given clock explains blames nothing.
  if (fits(given, kCrystalPpb)) {
    result.GivenClockFits = true;
    return result;
  }
  if (facts.HasCkdiv8 && fits(given / Rational(8), kCrystalPpb))
    return found(ClockCause::Ckdiv8, given / Rational(8));
  const Rational factory = Rational::Exactly(facts.FactoryClockMHz) * Rational(1000000);
  if (Compare(factory, given) != 0 && fits(factory, kFactoryRcPpb))
    return found(ClockCause::FactoryClock, factory);
  for (const auto& [factor, speedFactor] :
       {std::pair{Rational(2), 2}, std::pair{Rational(1, 2), -2}}) {
    if (fits(given * factor, kCrystalPpb)) {
      result.SpeedFactor = speedFactor;
      return found(ClockCause::DoubleSpeed, given);
    }
  }
  // The nearest crystal of the list that fits, by the larger of the two
  // ratios between it and the implied clock.
  std::optional<Rational> bestDistance;
  for (std::string_view item : kCrystalItems) {
    if (ParseReal(std::string(item), kPointFormat) == settings.CrystalMHz) continue;
    const Rational crystal = Rational::FromDecimalText(item) * Rational(1000000);
    if (!fits(crystal, kCrystalPpb)) continue;
    const Rational distance = implied < crystal ? crystal / implied : implied / crystal;
    if (bestDistance && !(distance < *bestDistance)) continue;
    bestDistance = distance;
    result.CrystalText = std::string(item);
    result.ClockMHz = (crystal / Rational(1000000)).ToDouble();
  }
  if (bestDistance) result.Cause = ClockCause::OtherCrystal;
  return result;
}
