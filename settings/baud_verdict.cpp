#include "settings/baud_verdict.h"

#include <algorithm>
#include <cstdlib>

#include "settings/failure.h"
#include "settings/options.h"

namespace {

constexpr std::int32_t kMaxUbrr = 4095;  // UBRRnH holds 4 bits, UBRRnL 8

// The data sheets' receiver tables, D = 5 to 10, in thousandths of a percent.
constexpr BaudLimits kNormalSpeedLimits[] = {
    {3000, -6800, 6670}, {2500, -5880, 5790}, {2000, -5190, 5110},
    {2000, -4540, 4580}, {1500, -4190, 4140}, {1500, -3830, 3780},
};
constexpr BaudLimits kDoubleSpeedLimits[] = {
    {2500, -5880, 5660}, {2000, -5080, 4920}, {1500, -4480, 4350},
    {1500, -4000, 3900}, {1500, -3610, 3530}, {1000, -3300, 3230},
};
constexpr int kMinD = 5;

// Data bits from UCSZ2:0 plus one for a parity bit (UPM1 set); none for a
// reserved code.
std::optional<int> FrameBits(const UsartSettings& settings, int channel) {
  const std::int32_t code = CharacterSizeCode(settings, channel);
  const auto size = std::find_if(kCharacterSizes.begin(), kCharacterSizes.end(),
                                 [code](const CharacterSize& s) { return s.Code == code; });
  if (size == kCharacterSizes.end()) return std::nullopt;
  return size->DataBits + ((settings.RegC[channel] & UPM1) ? 1 : 0);
}

SpeedMode SpeedOf(const UsartSettings& settings, int channel) {
  return settings.SpeedDivisor[channel] == 1 ? SpeedMode::Double : SpeedMode::Normal;
}

std::optional<BaudLimits> LimitsFor(std::optional<int> d, SpeedMode speed) {
  if (!d) return std::nullopt;
  const auto& table = speed == SpeedMode::Double ? kDoubleSpeedLimits : kNormalSpeedLimits;
  return table[*d - kMinD];
}

BaudVerdict Grade(std::int64_t error, const BaudLimits& limits) {
  if (std::llabs(error) <= limits.Recommended) return BaudVerdict::Good;
  if (error >= limits.MaxNegative && error <= limits.MaxPositive) return BaudVerdict::Marginal;
  return BaudVerdict::Bad;
}

// Everything but the other-speed suggestion.
BaudCheck CheckOneSpeed(const UsartSettings& settings, int channel, const NumberFormat& format) {
  BaudCheck check;
  check.D = FrameBits(settings, channel);
  check.Speed = SpeedOf(settings, channel);
  check.Limits = LimitsFor(check.D, check.Speed);
  if (settings.RegC[channel] & UMSEL) {
    try {
      check.SynchronousUbrr = ComputeSynchronousUbrr(settings, channel, format);
    } catch (const Failure& failure) {
      check.SynchronousFailure = failure.Message();
    }
  }

  UsartSettings scratch = settings;
  try {
    check.Result = ComputeBaud(scratch, channel, format);
  } catch (const Failure& failure) {
    check.Verdict = BaudVerdict::Failed;
    check.FailureMessage = failure.Message();
    return check;
  }
  check.Error = check.Result->ErrorThousandths;

  if (check.Result->Ubrr < 0 || check.Result->Ubrr > kMaxUbrr)
    check.Verdict = BaudVerdict::OutOfRange;
  else if ((settings.RegC[channel] & UMSEL) || !check.Limits)
    check.Verdict = BaudVerdict::NotApplicable;
  else
    check.Verdict = Grade(check.Error, *check.Limits);
  return check;
}

int Rank(BaudVerdict verdict) {
  switch (verdict) {
    case BaudVerdict::Good:
      return 3;
    case BaudVerdict::Marginal:
      return 2;
    case BaudVerdict::Bad:
      return 1;
    case BaudVerdict::Failed:
    case BaudVerdict::NotApplicable:
    case BaudVerdict::OutOfRange:
      return 0;
  }
  return 0;  // not a verdict
}

bool IsBetter(const BaudCheck& other, const BaudCheck& current) {
  if (Rank(other.Verdict) == 0) return false;
  if (Rank(other.Verdict) != Rank(current.Verdict))
    return Rank(other.Verdict) > Rank(current.Verdict);
  return std::llabs(other.Error) < std::llabs(current.Error);
}

}  // namespace

BaudCheck CheckBaudAtItsSpeed(const UsartSettings& settings, int channel,
                              const NumberFormat& format) {
  return CheckOneSpeed(settings, channel, format);
}

bool RanksAbove(const BaudCheck& candidate, const BaudCheck& current) {
  return IsBetter(candidate, current);
}

BaudCheck CheckBaud(const UsartSettings& settings, int channel, const NumberFormat& format) {
  BaudCheck check = CheckOneSpeed(settings, channel, format);
  if (check.Verdict != BaudVerdict::Marginal && check.Verdict != BaudVerdict::Bad) return check;

  UsartSettings switched = settings;
  SetDoubleSpeed(switched, channel, check.Speed == SpeedMode::Normal);
  const BaudCheck other = CheckOneSpeed(switched, channel, format);
  check.OtherSpeed = OtherSpeedCheck{other.Speed, other.Verdict, other.Result, other.Error,
                                     IsBetter(other, check)};
  return check;
}
