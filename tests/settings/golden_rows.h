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

// CheckBaud's limits: a frame of d bits at a speed, at 100000 baud with UBRR 0.
constexpr int k5Bits = 0, k6Bits = 1, k7Bits = 2, k8Bits = 3, k9Bits = 4;  // list indexes
constexpr int kNoParity = 0, kEven = 2, kOdd = 3;
using V = BaudVerdict;

struct LimitRow {
  int d;
  SpeedMode speed;
  int size, parity;  // a frame of d bits
  BaudLimits limits;
  const char* crystal;
  std::int32_t ubrr;
  const char* errorText;
  std::int64_t error;
  BaudVerdict verdict;
  bool otherSpeed;
};

inline const LimitRow kLimits[] = {
#include "tests/settings/golden/check_baud_limits.inc"
};

// CheckBaud's other speed, no parity.
struct OtherSpeedRow {
  const char* name;
  const char* crystal;
  std::int32_t baud;
  SpeedMode speed;
  int size;
  BaudVerdict verdict;
  std::int64_t error;
  SpeedMode otherSpeed;
  BaudVerdict otherVerdict;
  std::int32_t otherUbrr;
  const char* otherErrorText;
  bool better;
};

inline const OtherSpeedRow kOtherSpeed[] = {
#include "tests/settings/golden/check_baud_other_speed.inc"
};

// A synchronous master's UBRR for a crystal text and a rate.
struct SynchronousRow {
  const char* name;
  const char* crystal;
  std::int32_t baud;
  std::int32_t ubrr;
  const char* message;  // empty: no failure
};

inline const SynchronousRow kSynchronousUbrr[] = {
#include "tests/settings/golden/synchronous_ubrr.inc"
};

template <class Row, std::size_t Size, class Match>
const Row& Find(const Row (&rows)[Size], Match match, const std::string& what) {
  const Row* row = std::find_if(std::begin(rows), std::end(rows), match);
  if (row == std::end(rows)) throw std::out_of_range("no golden row " + what);
  return *row;
}

inline const BaudLimits& Limits(int d, SpeedMode speed) {
  return Find(
             kLimits, [&](const LimitRow& r) { return r.d == d && r.speed == speed; },
             "for D " + std::to_string(d))
      .limits;
}

inline const OtherSpeedRow& OtherSpeed(const std::string& name) {
  return Find(
      kOtherSpeed, [&](const OtherSpeedRow& r) { return r.name == name; }, name);
}

inline const BaudRow& Baud(const std::string& name) {
  return Find(
      kComputeBaud, [&](const BaudRow& r) { return r.name == name; }, name);
}

inline const SynchronousRow& Synchronous(const std::string& name) {
  return Find(
      kSynchronousUbrr, [&](const SynchronousRow& r) { return r.name == name; }, name);
}

inline const PlannerRow& At16MHz(const std::string& rate) {
  return Find(
      kPlanner16MHz, [&](const PlannerRow& r) { return r.rate == rate; }, rate);
}

}  // namespace golden
