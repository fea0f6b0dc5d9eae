#include "settings/baud.h"

#include <cmath>
#include <cstdint>

#include "settings/failure.h"
#include "settings/number_text.h"

namespace {

// Every step is one extended operation, rounded on its own; the borderline
// crystal and baud pairs depend on it. Division failures are decided from the
// operands, not from floating-point traps.
long double Divide(long double dividend, long double divisor) {
  if (divisor == 0 || (std::isinf(dividend) && std::isinf(divisor))) {
    if (dividend == 0 || std::isnan(dividend) || std::isinf(divisor))
      throw Failure("Invalid floating point operation");
    throw Failure("Floating point division by zero");
  }
  return dividend / divisor;
}

double ToDouble(long double value) {
  const auto result = static_cast<double>(value);
  if (std::isinf(result)) throw Failure("Floating point overflow");
  return result;
}

// Crystal in Hz / 8 / SpeedDivisor: the common numerator of both divisions.
long double ClockPerBaudStep(const UsartSettings& settings, int channel) {
  const long double crystal = settings.CrystalMHz;
  const long double hertz = crystal * 1000000.0L;
  const long double eighth = Divide(hertz, 8.0L);
  return Divide(eighth, static_cast<long double>(settings.SpeedDivisor[channel]));
}

}  // namespace

BaudResult ComputeBaud(UsartSettings& settings, int channel) {
  const std::int32_t baudRate = settings.BaudRate[channel];
  BaudResult result;

  const long double clock = ClockPerBaudStep(settings, channel);
  const long double ratio = Divide(clock, static_cast<long double>(baudRate));
  const long double extendedX = ratio - 1.0L;
  const double x = ToDouble(extendedX);

  result.UbrrText = FixedText(x, 2, 0);
  result.Ubrr = ParseInteger(result.UbrrText);
  settings.Ubrr[channel] = result.Ubrr;

  result.UbrrHigh = result.Ubrr / 256;
  result.UbrrLow = result.Ubrr - 256 * result.UbrrHigh;

  const std::int64_t steps = std::int64_t{result.Ubrr} + 1;
  const long double extendedQ = Divide(clock, static_cast<long double>(steps));
  // |q| stays below twice the baud rate, so it fits in 64 bits.
  result.ActualBaud = static_cast<std::int64_t>(ToDouble(extendedQ));

  const std::int64_t deviation = (result.ActualBaud - baudRate) * 100;
  const long double error =
      Divide(static_cast<long double>(deviation), static_cast<long double>(baudRate));
  result.ErrorText = FixedText(error, 2, 3);
  return result;
}
