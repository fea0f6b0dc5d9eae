#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/baud.h"
#include "settings/usart_settings.h"

// How well a receiver follows the channel's real baud rate, graded by the
// data sheets' "Recommended Maximum Receiver Baud Rate Error" tables.

// The first that applies, in this order: a UBRR the register cannot hold
// outweighs a mode or frame that has no receiver error to grade.
enum class BaudVerdict {
  Failed,         // ComputeBaud fails
  OutOfRange,     // UBRR below 0 or above 4095, the 12-bit register
  NotApplicable,  // synchronous mode, or a reserved character size code
  Good,           // within +- the recommended error
  Marginal,       // within the maximum total error
  Bad,            // beyond it
};

enum class SpeedMode { Normal, Double };

// Errors in thousandths of a percent, the unit of the error text's last digit:
// 4.58% is 4580.
struct BaudLimits {
  std::int64_t Recommended = 0;  // allowed on either side
  std::int64_t MaxNegative = 0;  // below zero, e.g. -4540
  std::int64_t MaxPositive = 0;

  bool operator==(const BaudLimits&) const = default;
};

// The same frame at the other speed, for suggesting a switch.
struct OtherSpeedCheck {
  SpeedMode Speed = SpeedMode::Normal;
  BaudVerdict Verdict = BaudVerdict::Failed;
  std::optional<BaudResult> Result;  // absent when its calculation fails
  std::int64_t Error = 0;            // Result->ErrorThousandths
  // Its verdict ranks higher (Good over Marginal over Bad), or it is the same
  // verdict with a smaller error. Never for OutOfRange or Failed.
  bool Better = false;

  bool operator==(const OtherSpeedCheck&) const = default;
};

struct BaudCheck {
  BaudVerdict Verdict = BaudVerdict::Failed;
  std::optional<BaudResult> Result;  // absent exactly when Failed
  std::string FailureMessage;        // ComputeBaud's message when Failed
  // The value of Result->ErrorText exactly as shown: "-3.549" is -3549.
  std::int64_t Error = 0;
  // Data bits plus the parity bit, 5 to 10; absent for a reserved UCSZ code.
  std::optional<int> D;
  SpeedMode Speed = SpeedMode::Normal;
  std::optional<BaudLimits> Limits;           // present with D
  std::optional<OtherSpeedCheck> OtherSpeed;  // Marginal and Bad only
  // Synchronous mode only: the UBRR a synchronous master would need
  // (ComputeSynchronousUbrr), or its failure's message.
  std::optional<std::int32_t> SynchronousUbrr;
  std::string SynchronousFailure;

  bool operator==(const BaudCheck&) const = default;
};

// Runs ComputeBaud on a copy, so the record (Ubrr included) stays as it is;
// the texts of Result use the format, the grading does not depend on it.
// 16 MHz, 115200 baud, 8N1, normal speed: UBRR 8, "-3.549", D 8, limits
// +-2000 / -4540..4580, Marginal; at double speed "2.124" is Marginal too and
// Better.
BaudCheck CheckBaud(const UsartSettings& settings, int channel, const NumberFormat& format);

// CheckBaud for the record's own speed only: OtherSpeed stays absent. For
// tables that check both speeds anyway.
BaudCheck CheckBaudAtItsSpeed(const UsartSettings& settings, int channel,
                              const NumberFormat& format);

// The ranking behind OtherSpeedCheck::Better: candidate's verdict ranks higher
// (Good over Marginal over Bad), or it is the same verdict with a smaller
// error. Never for a candidate that is OutOfRange, NotApplicable or Failed.
bool RanksAbove(const BaudCheck& candidate, const BaudCheck& current);
