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

// Runs a setting of the scratch record: nothing where it takes, the
// parser's message where it fails.
template <class Set>
std::optional<std::string> FailureOf(Set set) {
  try {
    set();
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
    if (const auto failure = FailureOf([&] { SetBaudFromText(scratch, channel, text); })) {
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
    const std::optional<std::string> crystalFailure =
        FailureOf([&] { SetCrystalFromText(scratch, crystal, format); });
    for (const std::string& rate : rateTexts) {
      const auto failure = crystalFailure
                               ? crystalFailure
                               : FailureOf([&] { SetBaudFromText(scratch, channel, rate); });
      plan.ByRate.push_back(failure ? FailedCheck(*failure)
                                    : BetterSpeed(scratch, channel, format));
    }
  }
  return plans;
}
