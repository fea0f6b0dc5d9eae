#pragma once

// The planner's window as every platform draws it: its tables follow the
// main window, and a pick there does what the user's own picks and clicks do.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/baud_verdict.h"
#include "settings/item_lists.h"
#include "settings/usart_settings.h"
#include "tests/contract/driver.h"
#include "tests/settings/golden_rows.h"
#include "window/baud_verdict_text.h"
#include "window/form.h"

// Numbers from exact rational arithmetic (the golden 16 MHz table).

namespace contract {

using Look = ui::PlannerCell::Look;

inline constexpr int kRatesTable = 0, kCrystalsTable = 1;
inline constexpr int k8MHz = 11, k16MHz = 18;            // crystal list indexes
inline constexpr int k300 = 0, k9600 = 5, k115200 = 14;  // baud list indexes
inline constexpr int kAtMega128 = 4;
inline constexpr int kRowHeader = -1, kRateColumn = 0, kNormalUbrr = 1, kNormalError = 3,
                     kDoubleUbrr = 4, kDoubleError = 6;  // "波特率" columns

inline Look LookOf(BaudVerdict verdict) {
  switch (verdict) {
    case BaudVerdict::Good:
      return Look::Plain;
    case BaudVerdict::Marginal:
      return Look::Marginal;
    default:
      return Look::Bad;
  }
}

// The look a cell is drawn with: the verdict's tint, or the theme's text
// colour, or a faded one.
inline Look DrawnLook(PlannerDriver& driver, ui::PlannerView& view, int table, int row,
                      int column) {
  const PlannerCellColors drawn = driver.CellColors(view, table, row, column);
  if (!drawn.Tinted)
    return drawn.Text == driver.ThemeCellText(view, table) ? Look::Plain : Look::NotGraded;
  if (drawn.Background == VerdictBackground(BaudVerdict::Marginal)) return Look::Marginal;
  if (drawn.Background == VerdictBackground(BaudVerdict::OutOfRange)) return Look::Bad;
  ADD_FAILURE() << "a tint that is no verdict's";
  return Look::Plain;
}

inline std::vector<std::string> RowTexts(PlannerDriver& driver, ui::PlannerView& view, int table,
                                         int row, int columns) {
  std::vector<std::string> texts;
  texts.reserve(std::size_t(columns));
  for (int column = 0; column < columns; ++column)
    texts.push_back(driver.CellText(view, table, row, column));
  return texts;
}

// A golden row's "波特率" cells: the rate, then UBRR, real rate and error at
// normal and at double speed.
inline std::vector<std::string> RateCells(const golden::PlannerRow& r) {
  std::vector<std::string> cells{r.rate};
  for (const golden::Cell& cell : {r.normal, r.fast})
    cells.insert(cells.end(),
                 {std::to_string(cell.ubrr), std::to_string(cell.actual), cell.errorText});
  return cells;
}

// A golden row's "晶振" cell: the error at the better speed, marked "×2" for
// double speed.
inline std::string CrystalCell(const golden::PlannerRow& r) {
  const bool fast = r.better == golden::U2X;
  return std::string((fast ? r.fast : r.normal).errorText) + (fast ? " ×2" : "");
}

template <class D>
class PlannerContract : public Case<D> {};
TYPED_TEST_SUITE_P(PlannerContract);

TYPED_TEST_P(PlannerContract, FollowsTheCrystalTheFrameAndTheRate) {
  PlannerDriver& driver = this->driver;
  TForm1& f = driver.ShownWindow();
  ui::PlannerView* planner = driver.OpenPlanner(f, 0);
  ASSERT_TRUE(planner);
  ui::PlannerView& view = *planner;
  EXPECT_EQ(driver.Rows(view, kRatesTable), int(kBaudItems.size()));
  EXPECT_EQ(driver.CurrentRow(view, kRatesTable), k9600);  // the box's rate

  driver.Pick(*f.ComboBox2, k16MHz);
  ASSERT_EQ(driver.Rows(view, kRatesTable), int(std::size(golden::kPlanner16MHz)));
  for (int row = 0; row < driver.Rows(view, kRatesTable); ++row) {
    const golden::PlannerRow& r = golden::kPlanner16MHz[row];
    SCOPED_TRACE(r.rate);
    EXPECT_EQ(RowTexts(driver, view, kRatesTable, row, 7), RateCells(r));
    EXPECT_EQ(DrawnLook(driver, view, kRatesTable, row, kNormalUbrr), LookOf(r.normal.verdict));
    EXPECT_EQ(DrawnLook(driver, view, kRatesTable, row, kNormalError), LookOf(r.normal.verdict));
    EXPECT_EQ(DrawnLook(driver, view, kRatesTable, row, kDoubleUbrr), LookOf(r.fast.verdict));
    EXPECT_EQ(DrawnLook(driver, view, kRatesTable, row, kDoubleError), LookOf(r.fast.verdict));
    EXPECT_EQ(driver.CellText(view, kCrystalsTable, k16MHz, row), CrystalCell(r));
    EXPECT_EQ(DrawnLook(driver, view, kCrystalsTable, k16MHz, row),
              LookOf(r.better == golden::U2X ? r.fast.verdict : r.normal.verdict));
  }
  EXPECT_EQ(driver.CurrentRow(view, kCrystalsTable), k16MHz);
  EXPECT_EQ(driver.RowHeader(view, kCrystalsTable, k16MHz), "16.0000");
  EXPECT_EQ(driver.Note(view, kRatesTable), "");

  driver.Click(*f.CheckBox21);  // synchronous: the numbers stay, ungraded
  // The note also gives a synchronous master's UBRR for the box's rate.
  const std::string why =
      "同步模式 (UMSEL=1)，接收端由 XCK 取时钟，不计波特率误差\n"
      "同步主机的 UBRR = f/(2×baud) − 1 = " +
      std::to_string(golden::Synchronous("16 MHz at 9600").ubrr) + "（16 MHz，9600 Bps）";
  EXPECT_EQ(driver.Note(view, kRatesTable), why);
  EXPECT_EQ(driver.Note(view, kCrystalsTable), why);
  const golden::PlannerRow& at115200 = golden::At16MHz("115200");
  EXPECT_EQ(driver.CellText(view, kRatesTable, k115200, kNormalUbrr),
            std::to_string(at115200.normal.ubrr));
  EXPECT_EQ(DrawnLook(driver, view, kRatesTable, k115200, kNormalUbrr), Look::NotGraded);
  EXPECT_EQ(driver.CellText(view, kCrystalsTable, k16MHz, k115200), at115200.normal.errorText);

  driver.TypeOver(*f.ComboBox1, "250000");  // a rate that is no item gets its own row
  EXPECT_EQ(driver.Rows(view, kRatesTable), int(kBaudItems.size()) + 1);
  EXPECT_EQ(driver.CurrentRow(view, kRatesTable), int(kBaudItems.size()));
  EXPECT_EQ(driver.CellText(view, kRatesTable, int(kBaudItems.size()), kNormalUbrr), "3");
}

// The same steps once through the planner and once as the user's own picks
// and clicks: the boxes, the record and the verdict must agree. Every kind of
// column on both tabs, by double-click and by Return, on each channel.
TYPED_TEST_P(PlannerContract, ApplyingDoesWhatTheUsersPickAndClickDo) {
  struct Step {
    const char* name;
    int table, row, column;
    bool byReturn;
    std::function<void(Driver&, const TForm1&, const UsartControls&)> byHand;
    std::function<void(const UsartSettings&, int channel)> record;
  };
  const auto rate = [](int index, std::optional<bool> doubleSpeed) {
    return [=](Driver& d, const TForm1&, const UsartControls& u) {
      d.Pick(*u.Baud, index);
      if (doubleSpeed && u.DoubleSpeed->Checked() != *doubleSpeed) d.Click(*u.DoubleSpeed);
    };
  };
  const auto crystal = [&](int index, int rateIndex, std::optional<bool> doubleSpeed) {
    return [=](Driver& d, const TForm1& f, const UsartControls& u) {
      d.Pick(*f.ComboBox2, index);
      if (rateIndex >= 0) rate(rateIndex, doubleSpeed)(d, f, u);
    };
  };
  const Step steps[] = {
      {"115200 at double speed", kRatesTable, k115200, kDoubleUbrr, false, rate(k115200, true),
       [](const UsartSettings& s, int c) {
         EXPECT_EQ(s.BaudRate[c], 115200);
         EXPECT_EQ(s.SpeedDivisor[c], 1);
         EXPECT_EQ(s.RegA[c] & U2X, U2X);
       }},
      {"9600 at normal speed, by Return", kRatesTable, k9600, kNormalUbrr, true, rate(k9600, false),
       [](const UsartSettings& s, int c) { EXPECT_EQ(s.SpeedDivisor[c], 2); }},
      {"115200 by its double-speed error", kRatesTable, k115200, kDoubleError, false,
       rate(k115200, true), nullptr},
      {"the rate column takes the better speed: a tie stays normal", kRatesTable, k300, kRateColumn,
       false, rate(k300, false), nullptr},
      {"9600 by its normal-speed error", kRatesTable, k9600, kNormalError, false,
       rate(k9600, false), nullptr},
      {"晶振: 16 MHz at 115200, better at double speed", kCrystalsTable, k16MHz, k115200, false,
       crystal(k16MHz, k115200, true),
       [](const UsartSettings& s, int) { EXPECT_EQ(s.CrystalMHz, 16.0); }},
      {"16 MHz: 9600 by its rate, the better speed, by Return", kRatesTable, k9600, kRateColumn,
       true, rate(k9600, golden::At16MHz("9600").better == golden::U2X), nullptr},
      {"16 MHz: 115200 by its rate, the better speed", kRatesTable, k115200, kRateColumn, false,
       rate(k115200, golden::At16MHz("115200").better == golden::U2X), nullptr},
      {"晶振: the crystal's row header sets the crystal alone", kCrystalsTable, k8MHz, kRowHeader,
       false, crystal(k8MHz, -1, {}),
       [](const UsartSettings& s, int) { EXPECT_EQ(s.CrystalMHz, 8.0); }},
      {"晶振: 16 MHz at 9600, better at normal speed", kCrystalsTable, k16MHz, k9600, false,
       crystal(k16MHz, k9600, false), nullptr},
  };
  for (int c : {0, 1}) {
    TypeParam byPlanner, byHand;
    for (Driver* d : {static_cast<Driver*>(&byPlanner), static_cast<Driver*>(&byHand)})
      d->Pick(*d->ShownWindow().ComboBox3, kAtMega128);
    ui::PlannerView* planner = byPlanner.OpenPlanner(byPlanner.Window(), c);
    ASSERT_TRUE(planner);
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << "channel " << c << ": " << step.name);
      const UsartControls& mine = byPlanner.Window().Usart[c];
      const UsartControls& hand = byHand.Window().Usart[c];
      EXPECT_TRUE(byPlanner
                      .BoxesDuring([&] {
                        if (step.byReturn) {
                          byPlanner.PressReturnOn(*planner, step.table, step.row, step.column);
                        } else {
                          byPlanner.DoubleClick(*planner, step.table, step.row, step.column);
                        }
                      })
                      .empty());
      step.byHand(byHand, byHand.Window(), hand);
      if (step.record) step.record(byPlanner.Settings(), c);
      EXPECT_EQ(mine.Baud->Text(), hand.Baud->Text());
      EXPECT_EQ(mine.Baud->ItemIndex(), hand.Baud->ItemIndex());
      EXPECT_EQ(byPlanner.Window().ComboBox2->Text(), byHand.Window().ComboBox2->Text());
      EXPECT_EQ(mine.DoubleSpeed->Checked(), hand.DoubleSpeed->Checked());
      EXPECT_EQ(byPlanner.ToolTip(*mine.Baud), byHand.ToolTip(*hand.Baud));
      EXPECT_EQ(byPlanner.Settings(), byHand.Settings());
    }
  }
}

REGISTER_TYPED_TEST_SUITE_P(PlannerContract, FollowsTheCrystalTheFrameAndTheRate,
                            ApplyingDoesWhatTheUsersPickAndClickDo);

}  // namespace contract
