#include "settings/baud.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "settings/extended.h"
#include "settings/failure.h"
#include "settings/number_text.h"

namespace {

// Every step is one extended operation, rounded on its own; the borderline
// crystal and baud pairs depend on it. Division failures are decided from the
// operands, as the arithmetic itself never traps.
Extended Divide(const Extended& dividend, const Extended& divisor) {
  if (divisor.IsZero() || (dividend.IsInfinite() && divisor.IsInfinite())) {
    if (dividend.IsZero() || dividend.IsNan() || divisor.IsInfinite())
      throw Failure("Invalid floating point operation");
    throw Failure("Floating point division by zero");
  }
  return dividend / divisor;
}

double ToDouble(const Extended& value) {
  const double result = value.ToDouble();
  if (std::isinf(result)) throw Failure("Floating point overflow");
  return result;
}

// The UBRR text's value: x rounded as FixedText rounds it.
std::int32_t RoundedUbrr(const Extended& x, const NumberFormat& format, std::string* text) {
  const std::string shown = FixedText(ToDouble(x), 2, 0, format);
  if (text) *text = shown;
  return ParseInteger(shown);
}

// Crystal in Hz / 8 / SpeedDivisor: the common numerator of both divisions.
Extended ClockPerBaudStep(const UsartSettings& settings, int channel) {
  const Extended crystal = settings.CrystalMHz;
  const Extended hertz = crystal * Extended::FromInteger(1000000);
  const Extended eighth = Divide(hertz, Extended::FromInteger(8));
  return Divide(eighth, Extended::FromInteger(settings.SpeedDivisor[channel]));
}

}  // namespace

BaudResult ComputeBaud(UsartSettings& settings, int channel, const NumberFormat& format) {
  const std::int32_t baudRate = settings.BaudRate[channel];
  BaudResult result;

  const Extended clock = ClockPerBaudStep(settings, channel);
  const Extended ratio = Divide(clock, Extended::FromInteger(baudRate));
  result.Ubrr = RoundedUbrr(ratio - Extended::FromInteger(1), format, &result.UbrrText);
  settings.Ubrr[channel] = result.Ubrr;

  result.UbrrHigh = result.Ubrr / 256;
  result.UbrrLow = result.Ubrr - 256 * result.UbrrHigh;

  const std::int64_t steps = std::int64_t{result.Ubrr} + 1;
  const Extended extendedQ = Divide(clock, Extended::FromInteger(steps));
  // |q| stays below twice the baud rate, so it fits in 64 bits.
  result.ActualBaud = static_cast<std::int64_t>(ToDouble(extendedQ));

  const std::int64_t deviation = (result.ActualBaud - baudRate) * 100;
  const Extended error = Divide(Extended::FromInteger(deviation), Extended::FromInteger(baudRate));
  result.ErrorText = FixedText(error, 2, 3, format);
  result.ErrorThousandths = FixedUnits(error, 3);
  return result;
}

std::int32_t ComputeSynchronousUbrr(const UsartSettings& settings, int channel,
                                    const NumberFormat& format) {
  const Extended crystal = settings.CrystalMHz;
  const Extended hertz = crystal * Extended::FromInteger(1000000);
  const Extended half = Divide(hertz, Extended::FromInteger(2));
  const Extended ratio = Divide(half, Extended::FromInteger(settings.BaudRate[channel]));
  return RoundedUbrr(ratio - Extended::FromInteger(1), format, nullptr);
}
