#pragma once

#include <string>

#include "settings/link_budget.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "window/components.h"

// The user's choice of both ends' clocks for a channel, as the planner's
// link controls give it. It lives beside the form's state for the run and
// never goes into the record.

// The lists' items, in the order of ClockSourceKind and of PeerKind.
inline constexpr int kGivenClockItem = 4;
inline constexpr int kGivenRateItem = 5;

// What the grades assume. A typed text that gives no tolerance or rate is
// not used: the other end is then unknown (today's per-end verdict) and
// Problem says why.
struct LinkAssumption {
  ClockSource Clock;
  Peer Other;
  std::string Problem;
};
LinkAssumption LinkAssumptionOf(const ui::PlannerLinkPick& pick, const NumberFormat& format);

// A tolerance as typed: a number in the format with "%" or "ppm" ("2%",
// "50 ppm"), from 0 up to (not including) 100%, in ppb. Throws Failure.
std::int64_t ParseToleranceText(const std::string& text, const NumberFormat& format);

// The controls for the pick: the lists, the preset's tolerance where the item
// has one, the typed texts otherwise, and the note (Problem, or the
// assumptions in words).
ui::PlannerLinkControls LinkControlsOf(const ui::PlannerLinkPick& pick, const NumberFormat& format);

// The "诊断" page for a seen rate typed by the user: the set-up, the implied
// clock and the likely cause (DiagnoseClock, the part's facts by the MCU
// box's text); a prompt for an empty text, the reason where it cannot tell.
ui::PlannerDiagnosis DiagnosisOf(const std::string& mcu, const UsartSettings& settings, int channel,
                                 const std::string& seen, const NumberFormat& format);
