#pragma once

#include <cstdint>

#include "settings/baud_verdict.h"
#include "settings/link_budget.h"
#include "tests/settings/golden_rows.h"

// The links of tests/tools/link_reference.py (tests/settings/link_golden).
namespace golden {

using L = LinkVerdict;
constexpr std::int64_t kPreset = -1;  // the peer's own tolerance

struct DirectionRow {
  std::int64_t ratioLow, ratioHigh, windowSlow, windowFast, margin;
};

struct BudgetRow {
  const char* name;
  const char* crystal;
  std::int32_t baud;
  SpeedMode speed;
  int size, parity;
  std::int64_t ownPpb;
  PeerKind peer;
  double peerRate;
  std::int64_t peerPpb;
  DirectionRow out, back;
  bool sixteenTimes;
  std::int64_t margin;
  LinkVerdict verdict;
};

inline const BudgetRow kBudgets[] = {
#include "tests/settings/link_golden/link_budgets.inc"
};

}  // namespace golden
