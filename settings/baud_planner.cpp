#include "settings/baud_planner.h"

#include <optional>

#include "settings/failure.h"
#include "settings/options.h"

namespace {

BaudCheck FailedCheck(const std::string& message) {
  BaudCheck check;
  check.Verdict = BaudVerdict::Failed;
  check.FailureMessage = message;
  return check;
}

BaudCheck CheckAtSpeed(UsartSettings& scratch, int channel, SpeedMode speed,
                       const NumberFormat& format) {
  SetDoubleSpeed(scratch, channel, speed == SpeedMode::Double);
  return CheckBaud(scratch, channel, format);
}

// The rate set on the scratch record, or the parser's message.
std::optional<std::string> TrySetBaud(UsartSettings& scratch, int channel,
                                      const std::string& text) {
  try {
    SetBaudFromText(scratch, channel, text);
  } catch (const Failure& failure) {
    return failure.Message();
  }
  return std::nullopt;
}

// Both speeds are checked here, so neither needs CheckBaud's suggestion.
BaudCheck BetterSpeed(UsartSettings& scratch, int channel, const NumberFormat& format) {
  SetDoubleSpeed(scratch, channel, false);
  BaudCheck normal = CheckBaudAtItsSpeed(scratch, channel, format);
  SetDoubleSpeed(scratch, channel, true);
  BaudCheck fast = CheckBaudAtItsSpeed(scratch, channel, format);
  return RanksAbove(fast, normal) ? fast : normal;
}

}  // namespace

std::vector<RatePlan> PlanRates(const UsartSettings& settings, int channel,
                                const std::vector<std::string>& rateTexts,
                                const NumberFormat& format) {
  std::vector<RatePlan> plans;
  plans.reserve(rateTexts.size());
  UsartSettings scratch = settings;
  for (const std::string& text : rateTexts) {
    RatePlan& plan = plans.emplace_back(RatePlan{text, {}});
    if (const auto failure = TrySetBaud(scratch, channel, text)) {
      plan.BySpeed = {FailedCheck(*failure), FailedCheck(*failure)};
      plan.BySpeed[1].Speed = SpeedMode::Double;
      continue;
    }
    for (SpeedMode speed : {SpeedMode::Normal, SpeedMode::Double})
      plan.BySpeed[static_cast<int>(speed)] = CheckAtSpeed(scratch, channel, speed, format);
  }
  return plans;
}

std::vector<CrystalPlan> PlanCrystals(const UsartSettings& settings, int channel,
                                      const std::vector<std::string>& crystalTexts,
                                      const std::vector<std::string>& rateTexts,
                                      const NumberFormat& format) {
  std::vector<CrystalPlan> plans;
  plans.reserve(crystalTexts.size());
  UsartSettings scratch = settings;
  for (const std::string& crystal : crystalTexts) {
    CrystalPlan& plan = plans.emplace_back(CrystalPlan{crystal, {}});
    plan.ByRate.reserve(rateTexts.size());
    std::optional<std::string> crystalFailure;
    try {
      SetCrystalFromText(scratch, crystal, format);
    } catch (const Failure& failure) {
      crystalFailure = failure.Message();
    }
    for (const std::string& rate : rateTexts) {
      const auto failure = crystalFailure ? crystalFailure : TrySetBaud(scratch, channel, rate);
      plan.ByRate.push_back(failure ? FailedCheck(*failure)
                                    : BetterSpeed(scratch, channel, format));
    }
  }
  return plans;
}
