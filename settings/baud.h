#pragma once

#include <cstdint>
#include <string>

#include "settings/number_text.h"
#include "settings/usart_settings.h"

struct BaudResult {
  std::string UbrrText;  // FixedText(x, 2, 0): " 8", "47", "-1"
  std::int32_t Ubrr = 0;
  std::int32_t UbrrLow = 0;   // remainder of Ubrr / 256, sign of Ubrr
  std::int32_t UbrrHigh = 0;  // Ubrr / 256 truncated toward zero
  std::int64_t ActualBaud = 0;
  std::string ErrorText;  // FixedText(error %, 2, 3): "-3.549"
  // The value ErrorText shows, in thousandths of a percent: -3549.
  std::int64_t ErrorThousandths = 0;

  bool operator==(const BaudResult&) const = default;
};

// UBRR = f / 8 / SpeedDivisor / baud - 1 in 80-bit extended arithmetic, step
// by step. Stores the new UBRR into settings.Ubrr[channel] as soon as it is
// known, so a later failure leaves it there. The texts use the format's
// decimal separator. Throws Failure.
BaudResult ComputeBaud(UsartSettings& settings, int channel, const NumberFormat& format);

// The UBRR a synchronous master would need for the channel's rate and
// crystal: f / 2 / baud - 1, in the same extended steps and rounded as
// ComputeBaud rounds UBRR. The record stays as it is. Throws Failure.
std::int32_t ComputeSynchronousUbrr(const UsartSettings& settings, int channel,
                                    const NumberFormat& format);
