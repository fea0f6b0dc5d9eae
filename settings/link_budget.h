#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "settings/baud_verdict.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"

// Whether a link works with both ends' real rates and clock tolerances, by
// the megaAVR data sheets' "Asynchronous Operational Range" receiver model.
// All of it is exact rational arithmetic; only the reported figures round.

// A ratio p / q, in lowest terms.
struct Fraction {
  std::int64_t Numerator = 0;
  std::int64_t Denominator = 1;

  bool operator==(const Fraction&) const = default;
};

// The ratios of incoming to own rate a receiver of D bits (data plus parity,
// 5 to 10) accepts: R_slow = S(D+1) / (S(D+1) + S_F - 1) and
// R_fast = S(D+2) / (S(D+1) + S_M), with S = 16, S_F = 8, S_M = 9 at normal
// speed and 8, 4, 5 at double speed. 8 bits at normal speed: 144/151 and
// 160/153 (95.36% and 104.58%).
struct ReceiverWindow {
  Fraction Slow;
  Fraction Fast;

  bool operator==(const ReceiverWindow&) const = default;
};
ReceiverWindow ReceiverWindowFor(int d, SpeedMode speed);

// Tolerances are in parts per billion: 100 ppm is 100000, 2% is 20000000.
inline constexpr std::int64_t kPpbPerPercent = 10000000;

// Initial, temperature and ageing together, as crystal makers' data sheets
// give them (+-30 ppm initial, +-50 ppm over temperature, a few ppm a year).
inline constexpr std::int64_t kCrystalPpb = 100000;
// Ceramic resonator makers' data sheets: +-0.5% initial and over temperature.
inline constexpr std::int64_t kCeramicResonatorPpb = 5000000;
// The megaAVR data sheets' calibrated internal RC oscillator accuracy over
// their voltage and temperature range (factory calibration: +-10%).
inline constexpr std::int64_t kFactoryRcPpb = 100000000;
// The same data sheets' accuracy after the user's own calibration: +-1%.
inline constexpr std::int64_t kCalibratedRcPpb = 10000000;
// The FT232R data sheet's internal clock: 12 MHz +-0.02 MHz (+-1667 ppm).
inline constexpr std::int64_t kFt232rPpb = 1666667;

enum class ClockSourceKind { Crystal, CeramicResonator, FactoryRc, CalibratedRc, Given };

struct ClockSource {
  ClockSourceKind Kind = ClockSourceKind::Crystal;
  std::int64_t TolerancePpb = kCrystalPpb;

  bool operator==(const ClockSource&) const = default;
};

// The preset's tolerance; Given takes the one passed (0 <= ppb < 100%, else
// Failure).
ClockSource ClockSourceOf(ClockSourceKind kind, std::int64_t givenPpb = 0);

enum class PeerKind {
  Unknown,     // today's per-end verdict: the data sheet's equal-share assumption
  Exact,       // exactly the nominal rate, no tolerance
  SameAvr,     // the same settings and clock source on another AVR
  Ft232r,      // 3 MHz / (n + k/8) at the nearest eighth
  Atmega16u2,  // a 16 MHz crystal at double speed, computed as this end is
  GivenRate,   // Rate, with TolerancePpb
};

struct Peer {
  PeerKind Kind = PeerKind::Unknown;
  double Rate = 0;  // GivenRate: Bps, taken at the double's exact value
  // GivenRate: its tolerance. Ft232r: its data sheet's when absent; other
  // kinds ignore it.
  std::optional<std::int64_t> TolerancePpb;

  bool operator==(const Peer&) const = default;
};

// A preset peer (its tolerance given for an FT232R with another), or a rate.
inline Peer PeerOf(PeerKind kind, std::optional<std::int64_t> tolerancePpb = std::nullopt) {
  return {kind, 0, tolerancePpb};
}
inline Peer GivenRatePeer(double rate, std::int64_t tolerancePpb) {
  return {PeerKind::GivenRate, rate, tolerancePpb};
}

// The FT232R's real rate for a nominal one, Bps, rounded to a double:
// 3000000 / 26 for 115200. Throws Failure for a rate of 0 or below.
double Ft232rRate(std::int32_t baud);

// One way of the link. Figures are thousandths of a percent of the ratio,
// rounded to be safe: the ratio range outward, the window inward, the margin
// down, so a margin of 0 or more is one the link really has.
struct DirectionBudget {
  bool ThisEndTransmits = true;
  double TransmitterRate = 0;  // real rates, Bps, rounded to doubles
  double ReceiverRate = 0;
  std::int64_t TransmitterTolerancePpb = 0;
  std::int64_t ReceiverTolerancePpb = 0;
  // B_T(1 - t_T) / (B_R(1 + t_R)) - 1 and B_T(1 + t_T) / (B_R(1 - t_R)) - 1.
  std::int64_t RatioLow = 0;
  std::int64_t RatioHigh = 0;
  ReceiverWindow Window;        // exact
  std::int64_t WindowSlow = 0;  // R_slow - 1
  std::int64_t WindowFast = 0;  // R_fast - 1
  // The receiver is no AVR: judged with the AVR's normal-speed window, as a
  // 16x oversampling receiver.
  bool AssumedSixteenTimes = false;
  // min(R_fast - high, low - R_slow); below 0 where the range leaves it.
  std::int64_t Margin = 0;
  bool Works = false;  // the exact range lies inside the window, edges included
};

// In the order of BaudVerdict's kinds: the first that applies.
enum class LinkVerdict {
  Failed,         // this end's calculation, or an AVR peer's, fails
  OutOfRange,     // a UBRR beyond 12 bits, this end's or an AVR peer's
  NotApplicable,  // synchronous mode or a reserved character size
  Good,           // the other end unknown: CheckBaud's verdict, as it is
  Marginal,
  Bad,
  Works,    // both directions inside their windows
  CanFail,  // a direction leaves its window
};

struct LinkCheck {
  LinkVerdict Verdict = LinkVerdict::Failed;
  BaudCheck Own;  // CheckBaud's answer for this end, always
  ClockSource Clock;
  Peer Other;
  // An AVR peer's own check at its settings (SameAvr, Atmega16u2).
  std::optional<BaudCheck> PeerCheck;
  // Graded links only (Works, CanFail): [0] this end to the peer, [1] back.
  std::optional<std::array<DirectionBudget, 2>> Directions;
  std::int64_t Margin = 0;  // the smaller direction's, graded links only
};

// The channel's link to the other end. With the peer Unknown it is exactly
// CheckBaud: Own is its answer and Verdict its verdict. The record stays as
// it is. Throws Failure for a tolerance outside 0 to 100% or a given rate of
// 0 or below.
LinkCheck CheckLink(const UsartSettings& settings, int channel, const NumberFormat& format,
                    const ClockSource& clock, const Peer& peer);

// The verdict CheckLink gives for a per-end one.
LinkVerdict LinkVerdictOf(BaudVerdict verdict);

// A wrong clock's likely cause, from the rate at which a terminal reads the
// device's text correctly.

// What a part's clock can be without the user's choice.
struct McuClockFacts {
  bool HasCkdiv8 = false;      // the fuse that divides the clock by 8
  double FactoryClockMHz = 1;  // the clock as shipped, internal RC (and CKDIV8)
};

// The ATMega8/16/32/64/128 of the window's list: no CKDIV8, a 1 MHz RC.
// Any other name is a newer part: an 8 MHz RC with CKDIV8 programmed, 1 MHz.
McuClockFacts McuClockFactsFor(const std::string& mcu);

// In the order they are tried: the first that fits wins.
enum class ClockCause {
  Ckdiv8,        // the given clock divided by 8
  FactoryClock,  // the factory internal RC oscillator instead of the crystal
  DoubleSpeed,   // U2X on one side only: the rate is twice or half the set-up's
  OtherCrystal,  // another crystal of the window's list
  None,          // the given clock fits, or nothing does: the ratio alone
};

struct ClockDiagnosis {
  ClockCause Cause = ClockCause::None;
  // seen x 8 x SpeedDivisor x (UBRR + 1): the clock the seen rate implies.
  double ImpliedClockMHz = 0;
  // The clock the device runs at by the cause: given / 8, the factory clock
  // (its RC's own error being unknown, ImpliedClockMHz is the closer figure),
  // the given clock (DoubleSpeed), the list's crystal, or ImpliedClockMHz.
  double ClockMHz = 0;
  double Ratio = 0;         // ImpliedClockMHz / the given clock
  int SpeedFactor = 1;      // DoubleSpeed: 2 (twice the rate) or -2 (half)
  std::string CrystalText;  // OtherCrystal: the list's item, written with "."
  // No tolerance was given: the reading was taken as a terminal's.
  bool TerminalWindow = false;
  // None because the given clock explains the reading, not because nothing does.
  bool GivenClockFits = false;
};

// The given clock is settings.CrystalMHz, the set-up the channel's. A cause
// fits when the clock it predicts (the given one first, then each cause's), with its tolerance
// (crystal +-100 ppm, factory RC +-10%), and the implied clock, with the reading's, overlap. The
// reading's tolerance is by default a terminal's: the normal-speed 16x window
// for the frame (a rate read correctly lies within it); a scope's bit time
// can give a smaller one. Throws Failure for a seen rate of 0 or below, a set-up
// whose calculation fails, a UBRR beyond 12 bits, synchronous mode, a reserved
// character size, or a tolerance outside 0 to 100%.
ClockDiagnosis DiagnoseClock(const McuClockFacts& facts, const UsartSettings& settings, int channel,
                             const NumberFormat& format, double seenRate,
                             std::optional<std::int64_t> seenTolerancePpb = std::nullopt);
