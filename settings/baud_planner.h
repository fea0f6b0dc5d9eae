#pragma once

#include <array>
#include <string>
#include <vector>

#include "settings/baud_verdict.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"

// Whole tables of CheckBaud's answers for planning a board: every rate of a
// list at both speeds, and every crystal of a list against every rate. Each
// cell is CheckBaud's answer for a copy of the record with that crystal, rate
// and speed; the record itself, Ubrr included, never changes. A text that does
// not parse gives Failed cells with the parser's message. Crystal texts and the
// cells' texts use the format's decimal separator.

// One rate at both speeds, indexed by SpeedMode: BySpeed[0] normal,
// BySpeed[1] double.
struct RatePlan {
  std::string RateText;
  std::array<BaudCheck, 2> BySpeed;
};

// 16 MHz, 8N1, "115200": normal UBRR 8 "-3.549" Marginal, double UBRR 16
// "2.124" Marginal.
std::vector<RatePlan> PlanRates(const UsartSettings& settings, int channel,
                                const std::vector<std::string>& rateTexts,
                                const NumberFormat& format);

// One crystal against each rate, in the order of the rate texts. A cell is the
// better speed's check (its Speed says which): double speed when it ranks
// above normal speed as the baud box's suggestion ranks it, else normal.
struct CrystalPlan {
  std::string CrystalText;
  std::vector<BaudCheck> ByRate;
};

// The channel's frame (character size, parity, mode) with each crystal and
// rate: 16 MHz at "115200" gives double speed, "2.124", Marginal.
std::vector<CrystalPlan> PlanCrystals(const UsartSettings& settings, int channel,
                                      const std::vector<std::string>& crystalTexts,
                                      const std::vector<std::string>& rateTexts,
                                      const NumberFormat& format);
