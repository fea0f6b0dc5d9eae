#include "window/baud_planner_model.h"

#include <algorithm>
#include <set>

#include "settings/baud_planner.h"
#include "window/baud_verdict_text.h"

namespace {

constexpr int kSpeedColumns = 3;

std::vector<std::string> WithCurrent(std::vector<std::string> items, const std::string& current) {
  if (std::find(items.begin(), items.end(), current) == items.end()) items.push_back(current);
  return items;
}

int IndexOf(const std::vector<std::string>& items, const std::string& text) {
  const auto at = std::find(items.begin(), items.end(), text);
  return at == items.end() ? -1 : int(at - items.begin());
}

// The column the user was on, in a table of the given number of columns.
int KeptColumn(int column, int columns) { return std::max(0, std::min(column, columns - 1)); }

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

// The two bad grades also carry a symbol: a triangle for Marginal, a cross
// for the rest.
std::string MarkOf(ui::PlannerCell::Look look) {
  switch (look) {
    case ui::PlannerCell::Look::Marginal:
      return "▲";
    case ui::PlannerCell::Look::Bad:
      return "✖";
    case ui::PlannerCell::Look::Plain:
    case ui::PlannerCell::Look::NotGraded:
      break;
  }
  return {};
}

ui::PlannerCell Cell(std::string text, const BaudCheck& check, const NumberFormat& format) {
  const ui::PlannerCell::Look look = LookOf(check.Verdict);
  return {.Text = std::move(text),
          .Tint = look,
          .ToolTip = VerdictToolTip(check, format),
          .RightAligned = true,
          .Mark = MarkOf(look),
          .Description = VerdictConclusion(check)};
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

void AddLine(std::string& note, const std::string& line) {
  if (line.empty()) return;
  if (!note.empty()) note += '\n';
  note += line;
}

// What the table's numbers stand on: the crystal box's text that gives no
// number, then why they are not graded, then a synchronous master's UBRR for
// the window's own rate and crystal.
std::string Note(const std::string& crystalNote, const std::string& notGraded,
                 const UsartSettings& settings, int channel, const NumberFormat& format) {
  std::string note = crystalNote;
  AddLine(note, notGraded);
  const std::string synchronous = SynchronousUbrrLine(CheckBaud(settings, channel, format));
  if (!synchronous.empty())
    AddLine(note, synchronous + "（" + GeneralText(settings.CrystalMHz, format) + " MHz，" +
                      DecimalText(settings.BaudRate[channel]) + " Bps）");
  return note;
}

ui::PlannerTable Rates(const UsartSettings& settings, int channel,
                       const std::vector<std::string>& rates, const BaudPlannerInput& input,
                       const std::string& crystalNote, const NumberFormat& format,
                       std::vector<SpeedMode>& better) {
  ui::PlannerTable table;
  table.Name = "各波特率在正常速度与倍速下的 UBRR、实际波特率和误差率";
  table.Header = {"波特率(Bps)", "UBRR", "实际波特率", "误差率", "UBRR", "实际波特率", "误差率"};
  table.AccessibleHeader = {"波特率(Bps)",     "UBRR 正常速度", "实际波特率 正常速度",
                            "误差率 正常速度", "UBRR 倍速U2X",  "实际波特率 倍速U2X",
                            "误差率 倍速U2X"};
  table.Spans = {{"正常速度", kFirstNormalColumn, kSpeedColumns},
                 {"倍速U2X", kFirstDoubleColumn, kSpeedColumns}};
  std::string notGraded;
  better.clear();
  for (const RatePlan& plan : PlanRates(settings, channel, rates, format)) {
    std::vector<ui::PlannerCell> row(kRatesColumns);
    row[kRateColumn] = Plain(plan.RateText, plan.RateText == input.Rate);
    table.AccessibleRowHeaders.push_back(plan.RateText + " Bps");
    for (const BaudCheck& check : plan.BySpeed) {
      const int first = check.Speed == SpeedMode::Double ? kFirstDoubleColumn : kFirstNormalColumn;
      std::vector<std::string> texts;
      if (check.Result)
        texts = {DecimalText(check.Result->Ubrr), std::to_string(check.Result->ActualBaud),
                 Trimmed(check.Result->ErrorText)};
      else
        texts = {check.FailureMessage, "", ""};
      for (int i = 0; i < kSpeedColumns; ++i) row[first + i] = Cell(texts[i], check, format);
      if (notGraded.empty()) notGraded = NotGradedReason(check);
    }
    const auto& [normal, fast] = plan.BySpeed;
    better.push_back(RanksAbove(fast, normal) ? SpeedMode::Double : SpeedMode::Normal);
    table.Rows.push_back(std::move(row));
  }
  table.Note = Note(crystalNote, notGraded, settings, channel, format);
  table.CurrentRow = IndexOf(rates, input.Rate);
  table.CurrentColumn = KeptColumn(input.RatesColumn, kRatesColumns);
  return table;
}

ui::PlannerTable Crystals(const UsartSettings& settings, int channel,
                          const std::vector<std::string>& crystals,
                          const std::vector<std::string>& rates, const BaudPlannerInput& input,
                          const NumberFormat& format, std::vector<std::vector<SpeedMode>>& speeds) {
  ui::PlannerTable table;
  table.Name = "各晶振在各波特率下较好速度的误差率";
  table.Header = rates;
  for (const std::string& rate : rates) table.AccessibleHeader.push_back(rate + " Bps 较好速度");
  table.RowHeaderCaption = "晶振频率(Mhz)";
  const int rateColumn = IndexOf(rates, input.Rate);
  table.MarkedHeader = rateColumn;
  std::string notGraded;
  speeds.clear();
  for (const CrystalPlan& plan : PlanCrystals(settings, channel, crystals, rates, format)) {
    table.RowHeaders.push_back(Plain(plan.CrystalText, plan.CrystalText == input.Crystal));
    table.AccessibleRowHeaders.push_back(plan.CrystalText + " MHz");
    std::vector<ui::PlannerCell> row;
    speeds.emplace_back();
    for (const BaudCheck& check : plan.ByRate) {
      std::string text = check.Result ? Trimmed(check.Result->ErrorText) : check.FailureMessage;
      if (check.Speed == SpeedMode::Double) text += " ×2";
      row.push_back(Cell(text, check, format));
      speeds.back().push_back(check.Speed);
      if (notGraded.empty()) notGraded = NotGradedReason(check);
    }
    table.Rows.push_back(std::move(row));
  }
  // Each row stands on its own crystal: the box's text that is none has its
  // row, which says why.
  const std::string crystalNote =
      RejectedCrystalNote(input.Crystal, settings.CrystalMHz, format).empty()
          ? std::string()
          : "晶振频率框中的“" + OneLine(input.Crystal) + "”不是可用的数字，它的行无法计算";
  table.Note = Note(crystalNote, notGraded, settings, channel, format);
  table.CurrentRow = IndexOf(crystals, input.Crystal);
  table.CurrentColumn =
      KeptColumn(input.CrystalsColumn.value_or(std::max(0, rateColumn)), int(rates.size()));
  return table;
}

}  // namespace

BaudPlannerTables PlanBaudTables(const UsartSettings& settings, int channel,
                                 const BaudPlannerInput& input, const NumberFormat& format) {
  BaudPlannerTables tables;
  const std::vector<std::string> rates = WithCurrent(input.RateItems, input.Rate);
  tables.Rates = Rates(settings, channel, rates, input,
                       RejectedCrystalNote(input.Crystal, settings.CrystalMHz, format), format,
                       tables.RateSpeeds);
  tables.Crystals = Crystals(settings, channel, WithCurrent(input.CrystalItems, input.Crystal),
                             rates, input, format, tables.CrystalSpeeds);
  return tables;
}

BaudPlannerPick PickBaudCell(const BaudPlannerTables& tables, int table, int row, int column) {
  BaudPlannerPick pick;
  if (table == kRatesTable) {
    if (row < 0 || row >= int(tables.Rates.Rows.size())) return pick;
    pick.Rate = tables.Rates.Rows[row][kRateColumn].Text;
    if (column == kRateColumn)
      pick.DoubleSpeed = tables.RateSpeeds[row] == SpeedMode::Double;
    else if (column > kRateColumn && column < kRatesColumns)
      pick.DoubleSpeed = column >= kFirstDoubleColumn;
  } else {
    if (row < 0 || row >= int(tables.Crystals.Rows.size())) return pick;
    pick.Crystal = tables.Crystals.RowHeaders[row].Text;
    if (column >= 0 && column < int(tables.Crystals.Header.size())) {
      pick.Rate = tables.Crystals.Header[column];
      pick.DoubleSpeed = tables.CrystalSpeeds[row][column] == SpeedMode::Double;
    }
  }
  return pick;
}

std::string BaudRowsText(const BaudPlannerTables& tables, int table, const std::vector<int>& rows) {
  const ui::PlannerTable& shown = table == kRatesTable ? tables.Rates : tables.Crystals;
  const bool headed = !shown.RowHeaders.empty();
  const auto join = [](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + OneLine(cells[i]);
    return line + "\n";
  };
  std::vector<std::string> header;
  if (headed) header.push_back(shown.RowHeaderCaption);
  header.insert(header.end(), shown.Header.begin(), shown.Header.end());
  if (table == kRatesTable)
    for (std::size_t column = kFirstDoubleColumn; column < header.size(); ++column)
      header[column] += " 倍速U2X";
  std::string text = join(header);
  for (int row : std::set<int>(rows.begin(), rows.end())) {
    if (row < 0 || row >= int(shown.Rows.size())) continue;
    std::vector<std::string> cells;
    if (headed) cells.push_back(shown.RowHeaders[row].Text);
    for (const ui::PlannerCell& cell : shown.Rows[row]) cells.push_back(cell.Text);
    text += join(cells);
  }
  return text;
}
