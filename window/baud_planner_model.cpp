#include "window/baud_planner_model.h"

#include <algorithm>
#include <set>

#include "settings/baud_planner.h"
#include "window/baud_verdict_text.h"

namespace {

// "波特率" columns: the rate, then UBRR, real rate and error per speed.
constexpr int kRateColumn = 0;
constexpr int kFirstNormalColumn = 1;
constexpr int kFirstDoubleColumn = 4;
constexpr int kSpeedColumns = 3;

std::vector<std::string> WithCurrent(std::vector<std::string> items, const std::string& current) {
  if (std::find(items.begin(), items.end(), current) == items.end()) items.push_back(current);
  return items;
}

int IndexOf(const std::vector<std::string>& items, const std::string& text) {
  const auto at = std::find(items.begin(), items.end(), text);
  return at == items.end() ? -1 : int(at - items.begin());
}

ui::PlannerCell::Look LookOf(BaudVerdict verdict) {
  switch (verdict) {
    case BaudVerdict::NotApplicable:
      return ui::PlannerCell::Look::NotGraded;
    case BaudVerdict::Marginal:
      return ui::PlannerCell::Look::Marginal;
    case BaudVerdict::Bad:
    case BaudVerdict::OutOfRange:
    case BaudVerdict::Failed:
      return ui::PlannerCell::Look::Bad;
    case BaudVerdict::Good:
      break;
  }
  return ui::PlannerCell::Look::Plain;
}

ui::PlannerCell Cell(std::string text, const BaudCheck& check, const NumberFormat& format) {
  return {.Text = std::move(text),
          .Tint = LookOf(check.Verdict),
          .ToolTip = VerdictToolTip(check, format),
          .RightAligned = true};
}

ui::PlannerCell Plain(const std::string& text, bool marked) {
  ui::PlannerCell cell;
  cell.Text = text;
  cell.Bold = marked;
  return cell;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Why the table's numbers carry no verdict, or nothing.
std::string NotGradedReason(const BaudCheck& check) {
  return check.Verdict == BaudVerdict::NotApplicable ? VerdictConclusion(check) : std::string();
}

ui::PlannerTable Rates(const UsartSettings& settings, int channel,
                       const std::vector<std::string>& rates, const std::string& current,
                       const NumberFormat& format) {
  ui::PlannerTable table;
  table.Header = {"波特率(Bps)", "UBRR", "实际波特率", "误差率", "UBRR", "实际波特率", "误差率"};
  table.Spans = {{"正常速度", kFirstNormalColumn, kSpeedColumns},
                 {"倍速U2X", kFirstDoubleColumn, kSpeedColumns}};
  for (const RatePlan& plan : PlanRates(settings, channel, rates, format)) {
    std::vector<ui::PlannerCell> row(kFirstDoubleColumn + kSpeedColumns);
    row[kRateColumn] = Plain(plan.RateText, plan.RateText == current);
    for (const BaudCheck& check : plan.BySpeed) {
      const int first = check.Speed == SpeedMode::Double ? kFirstDoubleColumn : kFirstNormalColumn;
      std::vector<std::string> texts;
      if (check.Result)
        texts = {DecimalText(check.Result->Ubrr), std::to_string(check.Result->ActualBaud),
                 Trimmed(check.Result->ErrorText)};
      else
        texts = {check.FailureMessage, "", ""};
      for (int i = 0; i < kSpeedColumns; ++i) row[first + i] = Cell(texts[i], check, format);
      if (table.Note.empty()) table.Note = NotGradedReason(check);
    }
    table.Rows.push_back(std::move(row));
  }
  table.CurrentRow = IndexOf(rates, current);
  table.CurrentColumn = kRateColumn;
  return table;
}

ui::PlannerTable Crystals(const UsartSettings& settings, int channel,
                          const std::vector<std::string>& crystals, const std::string& current,
                          const std::vector<std::string>& rates, const std::string& currentRate,
                          const NumberFormat& format, std::vector<std::vector<SpeedMode>>& speeds) {
  ui::PlannerTable table;
  table.Header = {"晶振频率(Mhz)"};
  table.Header.insert(table.Header.end(), rates.begin(), rates.end());
  const int rateColumn = IndexOf(rates, currentRate);
  table.MarkedHeader = rateColumn < 0 ? -1 : rateColumn + 1;
  speeds.clear();
  for (const CrystalPlan& plan : PlanCrystals(settings, channel, crystals, rates, format)) {
    std::vector<ui::PlannerCell> row{Plain(plan.CrystalText, plan.CrystalText == current)};
    speeds.emplace_back();
    for (const BaudCheck& check : plan.ByRate) {
      std::string text = check.Result ? Trimmed(check.Result->ErrorText) : check.FailureMessage;
      if (check.Speed == SpeedMode::Double) text += " ×2";
      row.push_back(Cell(text, check, format));
      speeds.back().push_back(check.Speed);
      if (table.Note.empty()) table.Note = NotGradedReason(check);
    }
    table.Rows.push_back(std::move(row));
  }
  table.CurrentRow = IndexOf(crystals, current);
  table.CurrentColumn = std::max(0, rateColumn + 1);
  return table;
}

}  // namespace

BaudPlannerTables PlanBaudTables(const UsartSettings& settings, int channel,
                                 const BaudPlannerInput& input, const NumberFormat& format) {
  BaudPlannerTables tables;
  tables.Rates =
      Rates(settings, channel, WithCurrent(input.RateItems, input.Rate), input.Rate, format);
  // The 晶振 tab's columns are the box's list alone.
  tables.Crystals =
      Crystals(settings, channel, WithCurrent(input.CrystalItems, input.Crystal), input.Crystal,
               input.RateItems, input.Rate, format, tables.CrystalSpeeds);
  return tables;
}

BaudPlannerPick PickBaudCell(const BaudPlannerTables& tables, int table, int row, int column) {
  BaudPlannerPick pick;
  if (table == kRatesTable) {
    if (row < 0 || row >= int(tables.Rates.Rows.size())) return pick;
    pick.Rate = tables.Rates.Rows[row][kRateColumn].Text;
    if (column >= kFirstNormalColumn) pick.DoubleSpeed = column >= kFirstDoubleColumn;
  } else {
    if (row < 0 || row >= int(tables.Crystals.Rows.size())) return pick;
    pick.Crystal = tables.Crystals.Rows[row][0].Text;
    if (column > 0 && column < int(tables.Crystals.Header.size())) {
      pick.Rate = tables.Crystals.Header[column];
      pick.DoubleSpeed = tables.CrystalSpeeds[row][column - 1] == SpeedMode::Double;
    }
  }
  return pick;
}

std::string BaudRowsText(const BaudPlannerTables& tables, int table, const std::vector<int>& rows) {
  const ui::PlannerTable& shown = table == kRatesTable ? tables.Rates : tables.Crystals;
  const auto join = [](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
    return line + "\n";
  };
  std::vector<std::string> header = shown.Header;
  if (table == kRatesTable)
    for (std::size_t column = kFirstDoubleColumn; column < header.size(); ++column)
      header[column] += " 倍速U2X";
  std::string text = join(header);
  for (int row : std::set<int>(rows.begin(), rows.end())) {
    if (row < 0 || row >= int(shown.Rows.size())) continue;
    std::vector<std::string> cells;
    for (const ui::PlannerCell& cell : shown.Rows[row]) cells.push_back(cell.Text);
    text += join(cells);
  }
  return text;
}
