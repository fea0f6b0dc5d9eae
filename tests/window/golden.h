#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>

#include "settings/baud_verdict.h"

// Rows of the exact reference's tables (tests/tools/exact_reference.py writes
// them into tests/settings/golden), found by their names.
namespace golden {

constexpr int kNormal = 2;  // speed divisors
constexpr int kDouble = 1;

// ComputeBaud of a crystal text, a rate and a speed.
struct BaudRow {
  const char* name;
  const char* crystal;
  std::int32_t baud;
  int divisor;
  const char* ubrrText;
  std::int32_t ubrr;
  const char* low;
  const char* high;
  std::int64_t actualBaud;
  const char* errorText;
};

inline const BaudRow kComputeBaud[] = {
#include "tests/settings/golden/compute_baud.inc"
};

// One speed of a rate at 16 MHz, 8N1.
struct Cell {
  std::int32_t ubrr;
  std::int64_t actual;
  const char* errorText;
  BaudVerdict verdict;
};

struct PlannerRow {
  const char* rate;
  Cell normal, fast;
  SpeedMode better;
};

constexpr auto Good = BaudVerdict::Good;
constexpr auto Marginal = BaudVerdict::Marginal;
constexpr auto OutOfRange = BaudVerdict::OutOfRange;
constexpr auto N = SpeedMode::Normal;
constexpr auto U2X = SpeedMode::Double;

// In the order of the baud box's list.
inline const PlannerRow kPlanner16MHz[] = {
#include "tests/settings/golden/planner_16mhz.inc"
};

inline const BaudRow& Baud(const std::string& name) {
  const auto* row = std::find_if(std::begin(kComputeBaud), std::end(kComputeBaud),
                                 [&](const BaudRow& r) { return r.name == name; });
  if (row == std::end(kComputeBaud)) throw std::out_of_range("no golden row " + name);
  return *row;
}

inline const PlannerRow& At16MHz(const std::string& rate) {
  const auto* row = std::find_if(std::begin(kPlanner16MHz), std::end(kPlanner16MHz),
                                 [&](const PlannerRow& r) { return r.rate == rate; });
  if (row == std::end(kPlanner16MHz)) throw std::out_of_range("no golden rate " + rate);
  return *row;
}

}  // namespace golden
