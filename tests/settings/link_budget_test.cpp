#include "settings/link_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/failure.h"
#include "settings/number_text.h"
#include "settings/options.h"
#include "settings/usart_settings.h"
#include "tests/failure_text.h"
#include "tests/settings/golden_rows.h"
#include "tests/settings/link_golden_rows.h"
#include "tests/settings/record_fixture.h"

// The tables are written by tests/tools/link_reference.py into
// tests/settings/link_golden: exact rational windows and link margins.

namespace {

constexpr int k8Bits = 3;
constexpr int kNoParity = 0;
constexpr auto N = SpeedMode::Normal;
constexpr auto U2X = SpeedMode::Double;
using L = LinkVerdict;

struct WindowRow {
  int d;
  SpeedMode speed;
  Fraction slow, fast;
};

const WindowRow kWindows[] = {
#include "tests/settings/link_golden/link_windows.inc"
};

// The data sheets' R_slow and R_fast, in hundredths of a percent, D = 5 to 10.
constexpr std::int64_t kDataSheetNormal[6][2] = {{9320, 10667}, {9412, 10579}, {9481, 10511},
                                                 {9536, 10458}, {9581, 10414}, {9617, 10378}};
constexpr std::int64_t kDataSheetDouble[6][2] = {{9412, 10566}, {9492, 10492}, {9552, 10435},
                                                 {9600, 10390}, {9639, 10353}, {9670, 10323}};

// p / q in hundredths of a percent, halves up (all positive here).
std::int64_t Hundredths(const Fraction& f) {
  return (f.Numerator * 20000 + f.Denominator) / (2 * f.Denominator);
}

TEST(ReceiverWindow, ExactBoundsGiveTheDataSheetsTables) {
  ASSERT_EQ(std::size(kWindows), 12u);
  for (const WindowRow& row : kWindows) {
    SCOPED_TRACE("D " + std::to_string(row.d) + (row.speed == U2X ? " U2X" : ""));
    const ReceiverWindow window = ReceiverWindowFor(row.d, row.speed);
    EXPECT_EQ(window.Slow, row.slow);
    EXPECT_EQ(window.Fast, row.fast);

    const auto& sheet = (row.speed == U2X ? kDataSheetDouble : kDataSheetNormal)[row.d - 5];
    EXPECT_EQ(Hundredths(row.slow), sheet[0]);
    EXPECT_EQ(Hundredths(row.fast), sheet[1]);
    // The maximum total error of the verdict's limits is R_fast - 1 and
    // R_slow - 1, but for 8 bits at normal speed, where the data sheets print
    // -4.54% beside their own R_slow of 95.36%.
    const BaudLimits& limits = golden::Limits(row.d, row.speed);
    EXPECT_EQ(limits.MaxPositive, (sheet[1] - 10000) * 10);
    if (row.d == 8 && row.speed == N)
      EXPECT_EQ(limits.MaxNegative, -4540);
    else
      EXPECT_EQ(limits.MaxNegative, (sheet[0] - 10000) * 10);
  }
}

using golden::BudgetRow;
using golden::DirectionRow;
using golden::kBudgets;
using golden::kPreset;

const BudgetRow& Budget(const std::string& name) {
  return golden::Find(
      kBudgets, [&](const BudgetRow& r) { return r.name == name; }, name);
}

class CheckLinkTest : public RecordTest {
 protected:
  void Configure(const std::string& crystal, std::int32_t baud, SpeedMode speed, int size = k8Bits,
                 int parity = kNoParity, int channel = 0) {
    SetCrystal(crystal);
    settings_.BaudRate[channel] = baud;
    SetDoubleSpeed(settings_, channel, speed == U2X);
    SetCharacterSize(settings_, channel, size);
    SetParity(settings_, channel, parity);
  }

  LinkCheck Check(const BudgetRow& row, const ClockSource& clock) {
    Reset();
    Configure(row.crystal, row.baud, row.speed, row.size, row.parity);
    Peer peer = PeerOf(row.peer);
    if (row.peerPpb != kPreset) peer.TolerancePpb = row.peerPpb;
    if (row.peer == PeerKind::GivenRate) peer = GivenRatePeer(row.peerRate, row.peerPpb);
    return CheckLink(settings_, 0, format_, clock, peer);
  }
};

void ExpectDirection(const DirectionBudget& got, const DirectionRow& want) {
  EXPECT_EQ(got.RatioLow, want.ratioLow);
  EXPECT_EQ(got.RatioHigh, want.ratioHigh);
  EXPECT_EQ(got.WindowSlow, want.windowSlow);
  EXPECT_EQ(got.WindowFast, want.windowFast);
  EXPECT_EQ(got.Margin, want.margin);
  EXPECT_EQ(got.Works, want.margin >= 0);
}

TEST_F(CheckLinkTest, MarginsOfTheExactReference) {
  for (const BudgetRow& row : kBudgets) {
    SCOPED_TRACE(row.name);
    const LinkCheck link = Check(row, ClockSourceOf(ClockSourceKind::Given, row.ownPpb));
    EXPECT_EQ(link.Verdict, row.verdict);
    EXPECT_EQ(link.Margin, row.margin);
    ASSERT_TRUE(link.Directions);
    const auto& [out, back] = *link.Directions;
    EXPECT_TRUE(out.ThisEndTransmits);
    EXPECT_FALSE(back.ThisEndTransmits);
    ExpectDirection(out, row.out);
    ExpectDirection(back, row.back);
    // Only the peer's receiver can be no AVR.
    EXPECT_EQ(out.AssumedSixteenTimes, row.sixteenTimes);
    EXPECT_FALSE(back.AssumedSixteenTimes);
    const bool avrPeer = row.peer == PeerKind::SameAvr || row.peer == PeerKind::Atmega16u2;
    EXPECT_EQ(link.PeerCheck.has_value(), avrPeer);
  }
}

// The design's table of example links, in hundredths of a percent, with this
// end's clock as a preset where the table names one.
TEST_F(CheckLinkTest, ExampleLinksWithThePresets) {
  const struct {
    const char* row;
    ClockSource clock;
    std::int64_t hundredths;
  } links[] = {
      {"16 MHz U2X 115200 to an FT232R at +-100 ppm", ClockSourceOf(ClockSourceKind::Crystal), 206},
      {"16 MHz U2X 115200 to an ATmega16U2", ClockSourceOf(ClockSourceKind::Crystal), 388},
      {"two ATmega8 on their 1 MHz RC at 3%, 4800 U2X",
       ClockSourceOf(ClockSourceKind::Given, 3 * kPpbPerPercent), -229},
      {"8 MHz RC at 10%, 38400 U2X, to an FT232R at +-100 ppm",
       ClockSourceOf(ClockSourceKind::FactoryRc), -705},
      {"8 MHz RC at 2%, 38400 U2X, to an FT232R at +-100 ppm",
       ClockSourceOf(ClockSourceKind::Given, 2 * kPpbPerPercent), 187},
      {"8 MHz RC at 1%, 38400 U2X, to an FT232R at +-100 ppm",
       ClockSourceOf(ClockSourceKind::CalibratedRc), 284},
  };
  for (const auto& example : links) {
    SCOPED_TRACE(example.row);
    const BudgetRow& row = Budget(example.row);
    const LinkCheck link = Check(row, example.clock);
    EXPECT_EQ(link.Margin, row.margin);
    // The margin rounds down to thousandths; the table shows hundredths.
    const std::int64_t shown =
        link.Margin >= 0 ? (link.Margin + 5) / 10 : -((-link.Margin + 4) / 10);
    EXPECT_EQ(shown, example.hundredths);
    EXPECT_EQ(link.Verdict, example.hundredths > 0 ? L::Works : L::CanFail);
    // Today's per-end verdict, for contrast: the table's "beyond recommended"
    // and "good".
    EXPECT_EQ(link.Own.Verdict, row.baud == 115200 ? BaudVerdict::Marginal : BaudVerdict::Good);
  }
}

// With the other end unknown, CheckLink is CheckBaud, whatever the clock.
TEST_F(CheckLinkTest, UnknownPeerIsTodaysVerdict) {
  struct Case {
    std::string name, crystal;
    std::int32_t baud;
    SpeedMode speed;
    int size, parity;
    bool synchronous;
  };
  std::vector<Case> cases;
  for (const golden::LimitRow& row : golden::kLimits)
    cases.push_back({"limit D " + std::to_string(row.d), row.crystal, 100000, row.speed, row.size,
                     row.parity, false});
  for (const golden::OtherSpeedRow& row : golden::kOtherSpeed)
    cases.push_back({row.name, row.crystal, row.baud, row.speed, row.size, kNoParity, false});
  for (const golden::BaudRow& row : golden::kComputeBaud)
    for (bool synchronous : {false, true})
      cases.push_back({row.name, row.crystal, row.baud, row.divisor == golden::kDouble ? U2X : N,
                       k8Bits, kNoParity, synchronous});
  const BaudFailureRow failures[] = {
#include "tests/settings/golden/compute_baud_failures.inc"
  };
  for (const BaudFailureRow& row : failures)
    cases.push_back({row.name, row.crystal, row.baud, N, k8Bits, kNoParity, false});

  for (const Case& c : cases) {
    for (ClockSourceKind kind : {ClockSourceKind::Crystal, ClockSourceKind::FactoryRc}) {
      SCOPED_TRACE(c.name + (c.synchronous ? ", synchronous" : ""));
      Reset();
      Configure(c.crystal, c.baud, c.speed, c.size, c.parity, 1);
      SetSynchronousMode(settings_, 1, c.synchronous);
      const UsartSettings before = settings_;
      const BaudCheck today = CheckBaud(settings_, 1, format_);
      const LinkCheck link = CheckLink(settings_, 1, format_, ClockSourceOf(kind), Peer{});
      EXPECT_EQ(link.Own, today);
      EXPECT_EQ(link.Verdict, LinkVerdictOf(today.Verdict));
      EXPECT_FALSE(link.Directions);
      EXPECT_FALSE(link.PeerCheck);
      EXPECT_EQ(settings_, before);
    }
  }
}

TEST_F(CheckLinkTest, UngradedKindsComeFirst) {
  // This end synchronous: not graded, whatever the peer.
  Configure("16", 115200, N);
  SetSynchronousMode(settings_, 0, true);
  LinkCheck link = CheckLink(settings_, 0, format_, ClockSource{}, PeerOf(PeerKind::Ft232r));
  EXPECT_EQ(link.Verdict, L::NotApplicable);
  EXPECT_FALSE(link.Directions);

  // 300 Bps is fine at 7.3728 MHz; the ATmega16U2 at double speed needs UBRR
  // 6666 for it.
  Reset();
  Configure("7.3728", 300, N);
  link = CheckLink(settings_, 0, format_, ClockSource{}, PeerOf(PeerKind::Atmega16u2));
  EXPECT_EQ(link.Own.Verdict, BaudVerdict::Good);
  ASSERT_TRUE(link.PeerCheck);
  EXPECT_EQ(link.PeerCheck->Result->Ubrr, golden::Baud("four digits").ubrr);
  EXPECT_EQ(link.Verdict, L::OutOfRange);
  EXPECT_FALSE(link.Directions);

  // A failed calculation outweighs everything.
  Reset();
  Configure("16", 2000000, N);
  link = CheckLink(settings_, 0, format_, ClockSource{}, PeerOf(PeerKind::Exact));
  EXPECT_EQ(link.Verdict, L::Failed);
}

TEST_F(CheckLinkTest, BadInputsFail) {
  Configure("16", 115200, U2X);
  const auto message = [&](const ClockSource& clock, const Peer& peer) {
    return FailureText([&] { CheckLink(settings_, 0, format_, clock, peer); });
  };
  EXPECT_EQ(message(ClockSource{ClockSourceKind::Given, 1000000000}, Peer{}),
            "A clock tolerance lies from 0 up to 100%: 1000000000 ppb");
  EXPECT_EQ(message(ClockSource{ClockSourceKind::Given, -1}, PeerOf(PeerKind::Exact)),
            "A clock tolerance lies from 0 up to 100%: -1 ppb");
  EXPECT_EQ(message(ClockSource{}, GivenRatePeer(0, 0)),
            "The other end's rate must be above 0 Bps");
  EXPECT_EQ(message(ClockSource{}, GivenRatePeer(9600, 1000000000)),
            "A clock tolerance lies from 0 up to 100%: 1000000000 ppb");
  EXPECT_THROW(ClockSourceOf(ClockSourceKind::Given, 1000000000), Failure);
}

// Its data sheet's rule: 3 MHz / (n + k/8).
TEST(Ft232r, RateAtTheNearestEighth) {
  EXPECT_EQ(Ft232rRate(115200), 3000000.0 / 26);  // 26.04 -> 26
  EXPECT_EQ(Ft232rRate(38400), 38400);            // 78.125 exactly
  EXPECT_EQ(Ft232rRate(300), 300);                // 10000
  EXPECT_EQ(Ft232rRate(250000), 250000);          // 12
  EXPECT_EQ(Ft232rRate(3000000), 3000000);        // divisor 1
  EXPECT_EQ(FailureText([] { Ft232rRate(0); }), "An FT232R has no rate for 0 Bps");
}

class DiagnoseClockTest : public CheckLinkTest {
 protected:
  const McuClockFacts classic_ = McuClockFactsFor("ATMega8");
  const McuClockFacts newer_ = McuClockFactsFor("atmega328p");
};

TEST_F(DiagnoseClockTest, FamiliesFacts) {
  for (const McuModel& model : kMcuModels) {
    const McuClockFacts facts = McuClockFactsFor(std::string(model.Name));
    EXPECT_FALSE(facts.HasCkdiv8) << model.Name;
    EXPECT_EQ(facts.FactoryClockMHz, 1) << model.Name;
  }
  EXPECT_TRUE(newer_.HasCkdiv8);
  EXPECT_EQ(newer_.FactoryClockMHz, 1);  // 8 MHz RC, CKDIV8 programmed
}

// 16 MHz, 9600 Bps, 8N1 at normal speed: UBRR 103, so the clock is
// seen x 16 x 104. Each case's device runs at another clock; the seen rate
// is the standard rate a terminal reads it at (or a scope's, with its
// tolerance).
TEST_F(DiagnoseClockTest, OneCasePerCause) {
  const struct {
    const char* name;
    bool newer;
    const char* crystal;
    SpeedMode speed;
    double seen;
    std::optional<std::int64_t> seenPpb;
    ClockCause cause;
    double implied, clock;
    int speedFactor;
    const char* crystalText;
  } cases[] = {
      // 2 MHz gives 1201.9 Bps.
      {"CKDIV8 on a newer part", true, "16", N, 1200, {}, ClockCause::Ckdiv8, 1.9968, 2, 1, ""},
      // 1 MHz gives 600.96 Bps; the ATMega8 has no CKDIV8.
      {"factory RC on an ATMega8",
       false,
       "16",
       N,
       600,
       {},
       ClockCause::FactoryClock,
       0.9984,
       1,
       1,
       ""},
      {"factory clock on a newer part",
       true,
       "16",
       N,
       600,
       {},
       ClockCause::FactoryClock,
       0.9984,
       1,
       1,
       ""},
      // 8 MHz / 8 and the factory 1 MHz agree: CKDIV8 is tried first.
      // UBRR 51: 1 MHz gives 1201.9 Bps, seen x 16 x 52.
      {"CKDIV8 before the factory clock",
       true,
       "8",
       N,
       1200,
       {},
       ClockCause::Ckdiv8,
       0.9984,
       1,
       1,
       ""},
      // U2X on the device alone: 19230.8 Bps.
      {"double speed on the device only",
       false,
       "16",
       N,
       19200,
       {},
       ClockCause::DoubleSpeed,
       31.9488,
       16,
       2,
       ""},
      // U2X in the set-up, UBRR 207, the device at normal speed: 4807.7 Bps,
      // seen x 8 x 208; 8 MHz, a crystal of the list, comes later.
      {"double speed in the set-up only",
       false,
       "16",
       U2X,
       4800,
       {},
       ClockCause::DoubleSpeed,
       7.9872,
       16,
       -2,
       ""},
      // 14.7456 MHz gives 8861.5 Bps, measured to 0.1%.
      {"another crystal", false, "16", N, 8861.5, 1000000, ClockCause::OtherCrystal, 14.745536,
       14.7456, 1, "14.7456"},
      // 8.32 MHz is no clock of the list, nor half of 16 within 0.1%.
      {"nothing fits", false, "16", N, 5000, 1000000, ClockCause::None, 8.32, 8.32, 1, ""},
      {"the given clock fits", true, "16", N, 9600, {}, ClockCause::None, 15.9744, 15.9744, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Configure(c.crystal, 9600, c.speed);
    const ClockDiagnosis d =
        DiagnoseClock(c.newer ? newer_ : classic_, settings_, 0, format_, c.seen, c.seenPpb);
    EXPECT_EQ(d.Cause, c.cause);
    EXPECT_DOUBLE_EQ(d.ImpliedClockMHz, c.implied);
    EXPECT_DOUBLE_EQ(d.ClockMHz, c.clock);
    EXPECT_DOUBLE_EQ(d.Ratio, c.implied / ParseReal(c.crystal, format_));
    EXPECT_EQ(d.SpeedFactor, c.speedFactor);
    EXPECT_EQ(d.CrystalText, c.crystalText);
    EXPECT_EQ(d.TerminalWindow, !c.seenPpb);
  }
}

TEST_F(DiagnoseClockTest, BadInputsFail) {
  Configure("16", 9600, N);
  const auto message = [&](double seen, std::optional<std::int64_t> ppb = {}) {
    return FailureText([&] { DiagnoseClock(classic_, settings_, 0, format_, seen, ppb); });
  };
  EXPECT_EQ(message(0), "The seen rate must be above 0 Bps");
  EXPECT_EQ(message(9600, -5), "A clock tolerance lies from 0 up to 100%: -5 ppb");
  SetSynchronousMode(settings_, 0, true);
  EXPECT_EQ(message(9600), "In synchronous mode the master's clock sets the rate");
  Reset();
  Configure("16", 300, U2X);
  EXPECT_EQ(message(300), "UBRR 6666 does not fit its 12 bits");
  Reset();
  Configure("16", 9600, N, -1);
  EXPECT_EQ(message(9600), "A reserved character size has no frame to read");
  Reset();
  Configure("16", 2000000, N);
  EXPECT_EQ(message(9600), CheckBaud(settings_, 0, format_).FailureMessage);
  EXPECT_NE(message(9600), "(no failure)");
}

}  // namespace
