#pragma once

#include <cstdint>
#include <string>

#include "settings/usart_settings.h"

struct BaudResult {
  std::string UbrrText;  // FixedText(x, 2, 0): " 8", "47", "-1"
  std::int32_t Ubrr = 0;
  std::int32_t UbrrLow = 0;   // remainder of Ubrr / 256, sign of Ubrr
  std::int32_t UbrrHigh = 0;  // Ubrr / 256 truncated toward zero
  std::int64_t ActualBaud = 0;
  std::string ErrorText;  // FixedText(error %, 2, 3): "-3.549"
};

// UBRR = f / 8 / SpeedDivisor / baud - 1 in 80-bit extended arithmetic, step
// by step. Stores the new UBRR into settings.Ubrr[channel] as soon as it is
// known, so a later failure leaves it there. Throws Failure.
BaudResult ComputeBaud(UsartSettings& settings, int channel);
