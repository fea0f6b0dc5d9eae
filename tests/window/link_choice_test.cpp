// The planner's link choice and its "诊断" page, as the window shows them.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "settings/link_budget.h"
#include "settings/usart_settings.h"
#include "tests/settings/link_golden_rows.h"
#include "tests/window/shown_form.h"
#include "window/components.h"
#include "window/form.h"

// Margins from tests/tools/link_reference.py's exact computation, never from
// the code under test.

namespace {

using headless::Of;

constexpr auto U2X = SpeedMode::Double;
using L = LinkVerdict;

using golden::BudgetRow;
using golden::DirectionRow;
using golden::kBudgets;
using golden::kPreset;

// The planner's lists, by item.
constexpr int kCrystalClock = 0, kFactoryRcClock = 2, kCalibratedRcClock = 3, kGivenClock = 4;
constexpr int kFt232rPeer = 3, kGivenRatePeer = 5;
constexpr int kPeerItems[] = {-1, 1, 2, 3, 4, 5};  // by PeerKind
constexpr ui::Color kRed{0xCC, 0x00, 0x00};

// Thousandths of a percent as the window writes a margin: "+2.057%", "−2.290%".
std::string Signed(std::int64_t thousandths) {
  const std::int64_t magnitude = thousandths < 0 ? -thousandths : thousandths;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRId64 ".%03" PRId64 "%%", magnitude / 1000,
                magnitude % 1000);
  return (thousandths < 0 ? "−" : "+") + std::string(digits);
}

std::string DirectionLine(const char* way, const DirectionRow& d) {
  return std::string(way) + "：速率比 " + Signed(d.ratioLow) + " ~ " + Signed(d.ratioHigh) +
         "，接收窗口 " + Signed(d.windowSlow) + " ~ " + Signed(d.windowFast) + "，余量 " +
         Signed(d.margin);
}

std::string Ppm(std::int64_t ppb) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64 ".%03" PRId64 " ppm", ppb / 1000, ppb % 1000);
  return text;
}

// The row's link as the user picks it; none where the controls cannot say it
// (an FT232R with a tolerance other than its data sheet's).
std::optional<ui::PlannerLinkPick> PickOf(const BudgetRow& row) {
  if (row.peer == PeerKind::Ft232r && row.peerPpb != kPreset) return std::nullopt;
  ui::PlannerLinkPick pick;
  if (row.ownPpb == 100000)
    pick.ClockIndex = kCrystalClock;
  else if (row.ownPpb == 100000000)
    pick.ClockIndex = kFactoryRcClock;
  else if (row.ownPpb == 10000000)
    pick.ClockIndex = kCalibratedRcClock;
  else {
    pick.ClockIndex = kGivenClock;
    pick.ClockTolerance = Ppm(row.ownPpb);
  }
  pick.PeerIndex = kPeerItems[static_cast<int>(row.peer)];
  if (row.peer == PeerKind::GivenRate) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.10g", row.peerRate);
    pick.PeerRate = rate;
    pick.PeerTolerance = Ppm(row.peerPpb);
  }
  return pick;
}

// The window set to the row's channel 0, its planner open.
struct LinkedForm : ShownForm {
  explicit LinkedForm(const BudgetRow& row) {
    Of(form.ComboBox2).Paste(row.crystal);
    Of(form.ComboBox1).Paste(std::to_string(row.baud));
    Of(form.ComboBox4).Pick(row.size);
    Of(form.ComboBox5).Pick(row.parity);
    if (row.speed == U2X) Of(form.CheckBox1).Click();
    Of(form.Usart[0].PlannerItem).Trigger();
    planner = &Of(form.BaudPlannerView(0));
  }
  headless::PlannerView* planner = nullptr;
};

// What the baud box shows and says.
struct BoxLook {
  std::optional<ui::Color> color;
  std::string toolTip, description;
  bool operator==(const BoxLook&) const = default;
};
BoxLook LookOf(const TForm1& f) {
  const auto& box = Of(f.ComboBox1);
  return {box.TextColor(), box.ToolTip(), box.AccessibleDescription()};
}

// Each golden link the controls can say, picked in the planner: the box's
// colour and tooltip grade it, with both directions' margins and what it
// assumes; the planner's cell for the box's rate says the same.
TEST(PlannerLink, ChoosingBothEndsGradesTheBaudBox) {
  int links = 0;
  for (const BudgetRow& row : kBudgets) {
    const std::optional<ui::PlannerLinkPick> pick = PickOf(row);
    if (!pick) continue;
    SCOPED_TRACE(row.name);
    ++links;
    LinkedForm shown(row);
    shown.planner->ChooseLink(*pick);
    const BoxLook look = LookOf(shown.form);
    if (row.verdict == L::Works)
      EXPECT_EQ(look.color, std::nullopt);
    else
      EXPECT_EQ(look.color, kRed);
    const std::string conclusion =
        std::string(row.verdict == L::Works ? "链路可用" : "链路可能失败") + "，最坏情况余量 " +
        Signed(row.margin);
    for (const std::string& line :
         {DirectionLine("本端→对端", row.out), DirectionLine("对端→本端", row.back),
          "结论：" + conclusion, std::string("本端时钟："), std::string("对端：")})
      EXPECT_NE(look.toolTip.find(line), std::string::npos) << line << "\n" << look.toolTip;
    EXPECT_EQ(look.toolTip.find("对端不是 AVR") != std::string::npos, row.sixteenTimes);
    EXPECT_EQ(look.description.rfind(conclusion, 0), 0u) << look.description;
    EXPECT_NE(shown.planner->Table(0).Note.find("按链路判断"), std::string::npos);
    EXPECT_TRUE(shown.planner->Link().Note.find("对端：") != std::string::npos);
    // The "波特率" cell of the box's rate at its speed: the same tooltip.
    const ui::PlannerTable& rates = shown.planner->Table(0);
    ASSERT_GE(rates.CurrentRow, 0);
    const int column = row.speed == U2X ? 6 : 3;
    EXPECT_EQ(shown.planner->ToolTip(0, rates.CurrentRow, column), look.toolTip);
    EXPECT_EQ(rates.Rows[rates.CurrentRow][column].Tint,
              row.verdict == L::Works ? ui::PlannerCell::Look::Plain : ui::PlannerCell::Look::Bad);
  }
  EXPECT_GE(links, 20);
}

// The first link: per end beyond the recommended error, the link
// works; back to unknown, the box, the planner and its notes are today's
// exactly. The record and the pane never change; the choice stays for the
// run, through closing the planner.
TEST(PlannerLink, ResetGivesTodaysAndTheRecordAndPaneStay) {
  const BudgetRow& row = kBudgets[1];  // 16 MHz U2X 115200 to an FT232R
  ASSERT_EQ(std::string(row.name), "16 MHz U2X 115200 to an FT232R");
  LinkedForm shown(row);
  TForm1& f = shown.form;
  Of(f.BitBtn1).Press();  // a preview in the pane
  const BoxLook today = LookOf(f);
  const std::vector<ui::PlannerTable> tables = {shown.planner->Read(0), shown.planner->Read(1)};
  const UsartSettings record = shown.settings;
  const std::vector<std::string> pane = Of(f.Memo1).Lines();
  ASSERT_FALSE(pane.empty());
  EXPECT_EQ(today.color, (ui::Color{0xB3, 0x59, 0x00}));  // beyond the recommended error

  EXPECT_FALSE(shown.planner->Link().Resettable);
  shown.planner->ChooseLink(*PickOf(row));
  EXPECT_TRUE(shown.planner->Link().Resettable);
  EXPECT_EQ(LookOf(f).color, std::nullopt);
  EXPECT_FALSE(shown.planner->Read(0) == tables[0]);
  EXPECT_EQ(shown.settings, record);
  EXPECT_EQ(Of(f.Memo1).Lines(), pane);

  shown.planner->Close();
  EXPECT_EQ(LookOf(f).color, std::nullopt);  // kept with the planner closed
  Of(f.Usart[0].PlannerItem).Trigger();
  shown.planner = &Of(f.BaudPlannerView(0));
  EXPECT_EQ(shown.planner->Link().PeerIndex, kFt232rPeer);
  EXPECT_EQ(f.LinkPick(1), ui::PlannerLinkPick{});  // the other channel's stays

  shown.planner->ChooseLink({});
  EXPECT_EQ(LookOf(f), today);
  EXPECT_TRUE(shown.planner->Read(0) == tables[0]);
  EXPECT_TRUE(shown.planner->Read(1) == tables[1]);
  EXPECT_EQ(shown.planner->Link().Note, "");
  EXPECT_FALSE(shown.planner->Link().Resettable);
  EXPECT_EQ(shown.settings, record);
  EXPECT_EQ(Of(f.Memo1).Lines(), pane);
}

// A typed tolerance or rate that is none leaves the link unknown, and the
// controls' note says why.
TEST(PlannerLink, ATypedTextThatIsNoNumberIsToldAndNotUsed) {
  LinkedForm shown(kBudgets[1]);
  const BoxLook today = LookOf(shown.form);
  const struct {
    const char* name;
    int clock;
    const char* tolerance;
    int peer;
    const char* rate;
    const char* says;
  } cases[] = {
      {"no unit", kGivenClock, "2", kFt232rPeer, "", "误差“2”不可用"},
      {"100%", kGivenClock, "100%", kFt232rPeer, "", "误差“100%”不可用"},
      {"no rate", kCrystalClock, "", kGivenRatePeer, "x", "对端波特率“x”不是大于 0 的数字"},
      {"rate 0", kCrystalClock, "", kGivenRatePeer, "0", "对端波特率“0”不是大于 0 的数字"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::PlannerLinkPick pick;
    pick.ClockIndex = c.clock;
    pick.ClockTolerance = c.tolerance;
    pick.PeerIndex = c.peer;
    pick.PeerRate = c.rate;
    shown.planner->ChooseLink(pick);
    EXPECT_EQ(shown.planner->Link().Note.rfind(c.says, 0), 0u) << shown.planner->Link().Note;
    EXPECT_EQ(LookOf(shown.form), today);
  }
}

// 16 MHz, 9600 Bps at normal speed, UBRR 103, on an ATMega8 that still runs
// on its factory 1 MHz RC: a terminal reads it at 600 Bps, so the clock is
// 600 x 16 x 104 = 0.9984 MHz, 0.0624 of the crystal's.
TEST(PlannerDiagnosis, TheFactoryClockOfAnAtMega8) {
  ShownForm shown;
  TForm1& f = shown.form;
  Of(f.ComboBox3).Pick(0);
  ASSERT_EQ(f.ComboBox3->Text(), "ATMega8");
  Of(f.ComboBox2).Paste("16");
  Of(f.ComboBox1).Paste("9600");
  Of(f.Usart[0].PlannerItem).Trigger();
  headless::PlannerView& planner = Of(f.BaudPlannerView(0));
  ASSERT_EQ(planner.Diagnosis().Lines.size(), 1u);  // the prompt
  const UsartSettings record = shown.settings;
  planner.TypeSeen("600");
  const std::vector<std::string> expected = {
      "设置：9600 Bps，正常速度 (U2X=0)，UBRR 103，晶振 16 MHz",
      "所见：600 Bps，按终端接收端的容许范围", "推算时钟：0.9984 MHz，为给定 16 MHz 的 0.0624 倍",
      "可能原因：出厂时钟，即内部 1 MHz RC 振荡器，而不是 16 MHz 晶振：CKSEL "
      "熔丝仍是出厂设置，请按晶振设置它们"};
  EXPECT_EQ(planner.Diagnosis().Lines, expected);
  EXPECT_EQ(shown.settings, record);
  // A change of the set-up diagnoses the same reading again.
  Of(f.ComboBox1).Paste("x");
  EXPECT_EQ(planner.Diagnosis().Seen, "600");
  planner.TypeSeen("abc");
  EXPECT_EQ(planner.Diagnosis().Lines.front().rfind("无法诊断：", 0), 0u);
}

}  // namespace
