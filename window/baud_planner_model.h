#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "settings/baud_verdict.h"
#include "settings/link_budget.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "window/components.h"

// What the planner of one channel shows: "波特率" (table 0) lists every rate
// at both speeds, "晶振" (table 1) every crystal (its rows' headers) against
// every rate (its columns) at the better speed. Each list is the box's, with
// the box's text after it when that is no item, so a typed text that does
// not parse still gets its row and its column.
struct BaudPlannerTables {
  ui::PlannerTable Rates;
  ui::PlannerTable Crystals;
  // Per "波特率" row: the better of its two speeds, as the "晶振" tab and the
  // baud box's suggestion rank them (RanksAbove; a tie stays normal).
  std::vector<SpeedMode> RateSpeeds;
  // Per "晶振" row, per rate column: the speed its cell was graded at.
  std::vector<std::vector<SpeedMode>> CrystalSpeeds;
  // The tables the last refresh built; the others are as before it.
  std::array<bool, 2> Built = {true, true};
};

struct BaudPlannerInput {
  std::vector<std::string> RateItems;
  std::string Rate;  // the baud box's text
  std::vector<std::string> CrystalItems;
  std::string Crystal;  // the crystal box's text
  // The column the user is on in each table: it stays through every refresh,
  // moved to the last column where the table has fewer now. "晶振" opens on
  // the box's rate (none here).
  int RatesColumn = 0;
  std::optional<int> CrystalsColumn;
  // The link the cells grade: with the other end unknown, each end alone.
  // With a peer, a cell's tint, words and tooltip are CheckLink's, and a
  // "晶振" cell takes the speed with the larger margin where both are graded.
  ClockSource Clock;
  Peer Other;
  // The tables in view: one out of view is left as it was until it is in
  // view again (BaudPlanner), as none of its cells is seen meanwhile.
  std::array<bool, 2> InView = {true, true};
};

inline constexpr int kRatesTable = 0;
inline constexpr int kCrystalsTable = 1;
// "波特率" columns: the rate, then UBRR, real rate and error per speed.
inline constexpr int kRateColumn = 0;
inline constexpr int kFirstNormalColumn = 1;
inline constexpr int kFirstDoubleColumn = 4;
inline constexpr int kRatesColumns = 7;
// The "晶振" tab's row header, as a pick's column.
inline constexpr int kRowHeader = -1;

// The tables built afresh, nothing kept.
BaudPlannerTables PlanBaudTables(const UsartSettings& settings, int channel,
                                 const BaudPlannerInput& input, const NumberFormat& format);

// The tables of one open planner, kept between refreshes: a refresh computes
// only the cells whose rate or crystal text, or whose set-up, changed since
// the table was last built, so a keystroke in the baud box computes the
// typed rate's row and column alone, and only in the tables in view. Each
// table it builds is what PlanBaudTables gives for its input.
class BaudPlanner {
 public:
  const BaudPlannerTables& Refresh(const UsartSettings& settings, int channel,
                                   const BaudPlannerInput& input, const NumberFormat& format);
  const BaudPlannerTables& Tables() const { return tables_; }
  // A cell's tooltip in the tables last given (VerdictToolTip of its check),
  // built when asked for; empty for a row header or a cell out of range.
  std::string ToolTip(int table, int row, int column) const;

 private:
  // The checks behind a "波特率" row: its speeds and the better one.
  struct RateRow {
    std::array<BaudCheck, 2> BySpeed;
    SpeedMode Better = SpeedMode::Normal;
    std::array<std::optional<LinkCheck>, 2> Links;  // with a peer
  };
  // What every cell depends on besides its own texts: the record with the
  // fields a cell sets for itself cleared, the channel and the format.
  struct Context {
    UsartSettings Settings;
    int Channel = 0;
    NumberFormat Format;
    ClockSource Clock;
    Peer Other;
    bool operator==(const Context&) const = default;
  };

  void RefreshRates(const UsartSettings& settings, int channel, const BaudPlannerInput& input,
                    std::vector<std::string> rates, const NumberFormat& format);
  void RefreshCrystals(const UsartSettings& settings, int channel, const BaudPlannerInput& input,
                       const std::vector<std::string>& rates, const NumberFormat& format);
  std::string Note(std::string note, const std::string& failed, const std::string& notGraded,
                   const BaudPlannerInput& input) const;

  // Each table's context when it was last built; none before.
  std::optional<Context> ratesContext_, crystalsContext_, noteContext_;
  // The texts of the tables last built, and the checks behind their cells,
  // in their order: a refresh takes what it can from them.
  std::vector<std::string> rates_, crystalRates_, crystals_;
  std::vector<std::string> spareRates_;  // storage for the next refresh's list
  std::vector<RateRow> rateRows_;
  std::vector<std::vector<BaudCheck>> crystalChecks_;
  std::vector<std::vector<std::optional<LinkCheck>>> crystalLinks_;
  std::string synchronousNote_;  // for noteContext_
  // RejectedCrystalNote for these.
  struct RejectedFor {
    std::string Crystal;
    double CrystalMHz = 0;
    NumberFormat Format;
  };
  std::optional<RejectedFor> rejectedFor_;
  std::string rejectedNote_;
  BaudPlannerTables tables_;
  NumberFormat format_;
};

// What a double-click or Return on a cell applies: the crystal (晶振 tab),
// the rate, and the speed of the cell's column; on the "波特率" tab's rate
// column the better speed. A "晶振" row's header applies its crystal alone.
// Nothing for a row out of range.
struct BaudPlannerPick {
  std::optional<std::string> Crystal;
  std::optional<std::string> Rate;
  std::optional<bool> DoubleSpeed;
  friend bool operator==(const BaudPlannerPick&, const BaudPlannerPick&) = default;
};
BaudPlannerPick PickBaudCell(const BaudPlannerTables& tables, int table, int row, int column);

// The rows of a table as tab-separated lines after a header line, for a
// spreadsheet; the double-speed columns' names say so. Each cell is one
// field on one line (OneLine).
std::string BaudRowsText(const BaudPlannerTables& tables, int table, const std::vector<int>& rows);
