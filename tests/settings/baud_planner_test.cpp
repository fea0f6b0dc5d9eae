/*
 * Runs the two table builders, PlanRates for a list of rates at both speeds and PlanCrystals for
 * crystals against rates with one chosen speed per cell. Cells are checked in two ways: against
 * reference rows for 16 MHz, and against CheckBaud run on a copy of the same record. The other
 * tests pin down synchronous mode, texts that fail, a comma as decimal separator, and that
 * planning leaves the caller's record alone. The tests share the fixture's settings_ and format_,
 * so a test sets the crystal, frame or speed it depends on before it plans.
 */
#include "settings/baud_planner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "settings/item_lists.h"
#include "settings/number_text.h"
#include "settings/options.h"
#include "settings/usart_settings.h"
#include "tests/settings/golden_rows.h"
#include "tests/settings/record_fixture.h"

// The 16 MHz table is written by tests/tools/exact_reference.py (exact rational
// arithmetic) into tests/settings/golden; verdicts per cell against CheckBaud itself.

namespace {

// These are indexes into RatePlan's BySpeed, not the divisors that go into the baud formula.
constexpr int kNormal = static_cast<int>(SpeedMode::Normal);
constexpr int kDouble = static_cast<int>(SpeedMode::Double);

// The boxes' lists, as the window hands them to the planner.
const std::vector<std::string> kBaudTexts(kBaudItems.begin(), kBaudItems.end());
const std::vector<std::string> kCrystalTexts(kCrystalItems.begin(), kCrystalItems.end());

using BaudPlannerTest = RecordTest;

using golden::Cell;
using golden::Good;
using golden::Marginal;
using golden::N;
using golden::OutOfRange;
using golden::U2X;
using SixteenMHzRow = golden::PlannerRow;

// 8N1; the published data-sheet table rounds these to one decimal.
const auto& kSixteenMHz = golden::kPlanner16MHz;

// A missing Result ends only this helper, since ASSERT returns from the function it stands in. It
// keeps the lines below from reading an empty Result, while the caller's loop goes on to its next
// cell.
void ExpectCell(const BaudCheck& check, const Cell& want, SpeedMode speed) {
  ASSERT_TRUE(check.Result);
  EXPECT_EQ(check.Result->Ubrr, want.ubrr);
  EXPECT_EQ(check.Result->ActualBaud, want.actual);
  // FixedText pads to width 2 only, so a plain "0.000" has no blank.
  EXPECT_EQ(check.Result->ErrorText, want.errorText);
  EXPECT_EQ(check.Verdict, want.verdict);
  EXPECT_EQ(check.Speed, speed);
}

TEST_F(BaudPlannerTest, SixteenMHzAtBothSpeedsMatchesTheExactReference) {
  SetCrystal("16");
  const std::vector<RatePlan> plans = PlanRates(settings_, 0, kBaudTexts, format_);
  // Plans and reference rows are paired by position, so the sizes must agree before the loop
  // indexes both.
  ASSERT_EQ(plans.size(), std::size(kSixteenMHz));
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const SixteenMHzRow& row = kSixteenMHz[i];
    SCOPED_TRACE(row.rate);
    EXPECT_EQ(plans[i].RateText, row.rate);
    ExpectCell(plans[i].BySpeed[kNormal], row.normal, N);
    ExpectCell(plans[i].BySpeed[kDouble], row.fast, U2X);
  }
}

// The crystal comes from the list argument here, so the record's own is not set. At 115200, for
// example, normal speed gives UBRR 8 and an error of -3.549 %, double speed UBRR 16 and 2.124 %,
// so the cell must hold the double speed answer.
TEST_F(BaudPlannerTest, SixteenMHzCrystalRowTakesTheBetterSpeed) {
  const std::vector<CrystalPlan> plans = PlanCrystals(settings_, 1, {"16"}, kBaudTexts, format_);
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_EQ(plans[0].CrystalText, "16");
  ASSERT_EQ(plans[0].ByRate.size(), std::size(kSixteenMHz));
  for (std::size_t i = 0; i < std::size(kSixteenMHz); ++i) {
    const SixteenMHzRow& row = kSixteenMHz[i];
    SCOPED_TRACE(row.rate);
    ExpectCell(plans[0].ByRate[i], row.better == U2X ? row.fast : row.normal, row.better);
  }
}

// Frames that grade differently: the cells must be CheckBaud's own answers.
struct Frame {
  const char* name;
  // Codes as the setters take them: sizes 0, 3 and 4 stand for 5, 8 and 9 bits, and -1 for a
  // reserved code; parity 0 is none, 2 even and 3 odd.
  int size, parity;
  bool synchronous;
};

TEST_F(BaudPlannerTest, EveryCellIsCheckBaudsAnswerForThatRateAndSpeed) {
  const Frame frames[] = {
      {"8N1", 3, 0, false},
      {"9 bits, odd parity", 4, 3, false},
      {"5 bits, even parity", 0, 2, false},
      {"synchronous", 3, 0, true},
      {"reserved size code", -1, 0, false},
  };
  for (const Frame& frame : frames) {
    for (int channel : {0, 1}) {
      SCOPED_TRACE(std::string(frame.name) + ", channel " + std::to_string(channel));
      // Starts again from the fixture's record, so that bits set for the frame before cannot leak
      // into this one.
      Reset();
      SetCrystal("14.7456");
      SetCharacterSize(settings_, channel, frame.size);
      SetParity(settings_, channel, frame.parity);
      SetSynchronousMode(settings_, channel, frame.synchronous);
      const std::vector<RatePlan> plans = PlanRates(settings_, channel, kBaudTexts, format_);
      ASSERT_EQ(plans.size(), kBaudTexts.size());
      for (std::size_t i = 0; i < plans.size(); ++i) {
        for (SpeedMode speed : {N, U2X}) {
          // The expected answer is built on a copy, because settings_ must keep the rate and speed
          // that the plans were made with while the loop tries the others.
          UsartSettings record = settings_;
          SetBaudFromText(record, channel, kBaudTexts[i]);
          SetDoubleSpeed(record, channel, speed == U2X);
          const BaudCheck want = CheckBaud(record, channel, format_);
          const BaudCheck& got = plans[i].BySpeed[static_cast<int>(speed)];
          EXPECT_EQ(got.Verdict, want.Verdict) << kBaudTexts[i];
          EXPECT_EQ(got.Error, want.Error) << kBaudTexts[i];
          EXPECT_EQ(got.D, want.D) << kBaudTexts[i];
          EXPECT_EQ(got.Limits, want.Limits) << kBaudTexts[i];
          ASSERT_TRUE(got.Result);
          EXPECT_EQ(got.Result->Ubrr, want.Result->Ubrr) << kBaudTexts[i];
        }
      }
    }
  }
}

TEST_F(BaudPlannerTest, SynchronousModeKeepsNormalSpeedInTheCrystalTable) {
  SetSynchronousMode(settings_, 0, true);
  const std::vector<CrystalPlan> plans = PlanCrystals(settings_, 0, {"16"}, {"4800"}, format_);
  ASSERT_EQ(plans[0].ByRate.size(), 1u);
  // Double speed has the smaller error here, but nothing is graded.
  EXPECT_EQ(plans[0].ByRate[0].Verdict, BaudVerdict::NotApplicable);
  EXPECT_EQ(plans[0].ByRate[0].Speed, N);
  // The figures are still filled in when there is no verdict. 16 MHz at 4800 gives UBRR 207 and
  // 4807.69 baud; the whole 4807 is 7 too high, and 7 / 4800 is 0.146 %.
  EXPECT_EQ(plans[0].ByRate[0].Result->ErrorText, "0.146");
}

// A failure stays in its own cell as a verdict and a message, with no Result, and does not stop
// the table. Where both texts are bad, the crystal's message wins, as with 'abc' and '12x'. A
// crystal of 0 is a readable number, so there '12x' is reported first.
TEST_F(BaudPlannerTest, TextsThatFailGiveCellsWithTheMessage) {
  const std::vector<CrystalPlan> crystals =
      PlanCrystals(settings_, 0, {"16", "abc", "0"}, {"9600", "12x", "0"}, format_);
  ASSERT_EQ(crystals.size(), 3u);
  struct {
    std::size_t crystal, rate;
    const char* message;
  } const failures[] = {
      {0, 1, "'12x' is not a valid integer value"},
      {0, 2, "Floating point division by zero"},
      {1, 0, "'abc' is not a valid floating point value"},
      {1, 1, "'abc' is not a valid floating point value"},
      {1, 2, "'abc' is not a valid floating point value"},
      {2, 0, "Invalid floating point operation"},  // UBRR -1 at 0 MHz
      {2, 1, "'12x' is not a valid integer value"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(crystals[f.crystal].CrystalText + " MHz at " + std::to_string(f.rate));
    ASSERT_EQ(crystals[f.crystal].ByRate.size(), 3u);
    const BaudCheck& cell = crystals[f.crystal].ByRate[f.rate];
    EXPECT_EQ(cell.Verdict, BaudVerdict::Failed);
    EXPECT_EQ(cell.FailureMessage, f.message);
    EXPECT_FALSE(cell.Result);
  }
  EXPECT_EQ(crystals[0].ByRate[0].Verdict, Good);  // 16 MHz at 9600 after the failures

  const std::vector<RatePlan> rates = PlanRates(settings_, 1, {"9600", "", "0"}, format_);
  ASSERT_EQ(rates.size(), 3u);
  EXPECT_EQ(rates[0].BySpeed[kNormal].Verdict, Good);
  // The rate text is at fault, not the divisor, so both speeds must carry the same message.
  for (int speed : {kNormal, kDouble}) {
    EXPECT_EQ(rates[1].BySpeed[speed].FailureMessage, "'' is not a valid integer value");
    EXPECT_EQ(rates[2].BySpeed[speed].FailureMessage, "Floating point division by zero");
    EXPECT_EQ(rates[2].BySpeed[speed].Verdict, BaudVerdict::Failed);
  }
}

TEST_F(BaudPlannerTest, ACommaFormatReadsTheCrystalsAndWritesTheErrors) {
  const NumberFormat comma = NumberFormatFor(",");
  const std::vector<CrystalPlan> plans =
      PlanCrystals(settings_, 0, {"16,0000", "16.0000"}, {"115200"}, comma);
  ASSERT_EQ(plans.size(), 2u);
  ASSERT_TRUE(plans[0].ByRate[0].Result);
  EXPECT_EQ(plans[0].ByRate[0].Result->ErrorText, "2,124");
  // Double speed wins with 2,124 against the -3,549 of normal speed, so the choice goes by the
  // size of the error and not by its sign.
  EXPECT_EQ(plans[0].ByRate[0].Speed, U2X);
  EXPECT_EQ(plans[1].ByRate[0].FailureMessage, "'16.0000' is not a valid floating point value");

  // PlanRates reads the crystal from the record. "16" has no separator, so it reads the same under
  // the comma format.
  SetCrystal("16");
  const std::vector<RatePlan> rates = PlanRates(settings_, 0, {"115200"}, comma);
  EXPECT_EQ(rates[0].BySpeed[kNormal].Result->ErrorText, "-3,549");
  EXPECT_EQ(rates[0].BySpeed[kNormal].Verdict, Marginal);
}

TEST_F(BaudPlannerTest, TheRecordStaysAsItWasAfterWholeTables) {
  // Double speed on one channel and two different rates make it show if planning left its own
  // trial rate or speed behind in either channel.
  SetDoubleSpeed(settings_, 1, true);
  settings_.BaudRate = {19200, 115200};
  const UsartSettings before = settings_;
  for (int channel : {0, 1}) {
    PlanRates(settings_, channel, kBaudTexts, format_);
    PlanCrystals(settings_, channel, kCrystalTexts, kBaudTexts, format_);
  }
  EXPECT_EQ(settings_, before);
}

}  // namespace
