#include "window/baud_planner_model.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "settings/baud_planner.h"
#include "settings/failure.h"
#include "settings/options.h"
#include "window/baud_verdict_text.h"

namespace {

// The rate column and two blocks of this width make 1 + 3 + 3 = 7 columns, which must agree with
// kRatesColumns.
constexpr int kSpeedColumns = 3;

// The added text goes last, so the positions of the box's own items do not change. An empty text
// is added like any other.
std::vector<std::string> WithCurrent(std::vector<std::string> items, const std::string& current) {
  if (std::find(items.begin(), items.end(), current) == items.end()) items.push_back(current);
  return items;
}

// The first match counts when a text occurs twice; -1 means that there is none.
int IndexOf(const std::vector<std::string>& items, const std::string& text) {
  const auto at = std::find(items.begin(), items.end(), text);
  return at == items.end() ? -1 : int(at - items.begin());
}

// The column the user was on, in a table of the given number of columns.
int KeptColumn(int column, int columns) { return std::max(0, std::min(column, columns - 1)); }

// A rate out of range and a failed calculation look the same as a bad error rate; the tooltip and
// description, built from the check itself, can tell them apart.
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

ui::PlannerCell Cell(std::string text, const BaudCheck& check) {
  const ui::PlannerCell::Look look = LookOf(check.Verdict);
  return {.Text = std::move(text),
          .Tint = look,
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
  // Text of spaces alone must leave here, as substr would throw for a start at npos.
  if (first == std::string::npos) return {};
  // For "  0.2% " the first kept character is at 2 and the last at 5, so the length is 5 - 2 + 1 =
  // 4 and "0.2%" remains. Only spaces are cut, not tabs.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Why a cell cannot be computed, on one line, or nothing.
std::string FailedReason(const BaudCheck& check) {
  return check.Verdict == BaudVerdict::Failed ? OneLine(VerdictConclusion(check)) : std::string();
}

// Why the table's numbers carry no verdict, or nothing.
std::string NotGradedReason(const BaudCheck& check) {
  return check.Verdict == BaudVerdict::NotApplicable ? VerdictConclusion(check) : std::string();
}

// The line break goes in only between two lines, so a missing part leaves no blank line.
void AddLine(std::string& note, const std::string& line) {
  if (line.empty()) return;
  if (!note.empty()) note += '\n';
  note += line;
}

// Where a cell's rate is the first column of its table row.
std::vector<ui::PlannerCell> RateCells(const RatePlan& plan) {
  std::vector<ui::PlannerCell> row(kRatesColumns);
  row[kRateColumn] = Plain(plan.RateText, false);
  for (const BaudCheck& check : plan.BySpeed) {
    const int first = check.Speed == SpeedMode::Double ? kFirstDoubleColumn : kFirstNormalColumn;
    std::vector<std::string> texts;
    if (check.Result)
      texts = {DecimalText(check.Result->Ubrr), std::to_string(check.Result->ActualBaud),
               Trimmed(check.Result->ErrorText)};
    else
      texts = {"", "", ""};  // the tint and mark say it, the note why
    for (int i = 0; i < kSpeedColumns; ++i) row[first + i] = Cell(texts[i], check);
  }
  return row;
}

ui::PlannerCell CrystalCellOf(const BaudCheck& check) {
  // A cell that cannot be computed has no text: its tint and mark say so,
  // and the reason, which may be long, is a line of the note, so it never
  // widens a column.
  if (!check.Result) return Cell({}, check);
  std::string text = Trimmed(check.Result->ErrorText);
  if (check.Speed == SpeedMode::Double) text += " ×2";
  return Cell(std::move(text), check);
}

// The record as far as every cell of a table depends on it: a cell sets
// its own rate and speed, and on "晶振" its own crystal.
UsartSettings Shared(UsartSettings settings, int channel, bool ownCrystal) {
  settings.BaudRate[channel] = 0;
  SetDoubleSpeed(settings, channel, false);
  if (ownCrystal) settings.CrystalMHz = 0;
  return settings;
}

bool Graded(const std::optional<LinkCheck>& link) {
  return link && (link->Verdict == LinkVerdict::Works || link->Verdict == LinkVerdict::CanFail);
}

// The link of a cell: the record at the cell's crystal (none: its own), rate
// and speed. None where a text gives no number: the cell's failure says so.
std::optional<LinkCheck> LinkAt(const UsartSettings& settings, int channel,
                                const std::string* crystal, const std::string& rate,
                                SpeedMode speed, const BaudPlannerInput& input,
                                const NumberFormat& format) {
  UsartSettings record = settings;
  try {
    if (crystal) SetCrystalFromText(record, *crystal, format);
    SetBaudFromText(record, channel, rate);
  } catch (const Failure&) {
    return std::nullopt;
  }
  SetDoubleSpeed(record, channel, speed == SpeedMode::Double);
  return CheckLink(record, channel, format, input.Clock, input.Other);
}

using Links = std::array<std::optional<LinkCheck>, 2>;

Links LinksAt(const UsartSettings& settings, int channel, const std::string* crystal,
              const std::string& rate, const BaudPlannerInput& input, const NumberFormat& format) {
  return {LinkAt(settings, channel, crystal, rate, SpeedMode::Normal, input, format),
          LinkAt(settings, channel, crystal, rate, SpeedMode::Double, input, format)};
}

// The larger margin of the graded speeds, a tie at normal speed; where
// neither is graded, the per-end choice.
SpeedMode BetterLink(const Links& links, SpeedMode otherwise) {
  const bool normal = Graded(links[0]), fast = Graded(links[1]);
  if (normal && fast)
    return links[1]->Margin > links[0]->Margin ? SpeedMode::Double : SpeedMode::Normal;
  if (normal || fast) return fast ? SpeedMode::Double : SpeedMode::Normal;
  return otherwise;
}

// A cell graded by its link instead of its end alone.
void GradeByLink(ui::PlannerCell& cell, const LinkCheck& link, const NumberFormat& format) {
  cell.Tint = LookOf(LookOfLink(link.Verdict));
  cell.Mark = MarkOf(cell.Tint);
  cell.Description = LinkConclusion(link, format);
}

// Where each text was in the last list, -1 for none or where an earlier
// text took it already; nothing is taken from a list that no longer holds.
std::vector<int> Sources(const std::vector<std::string>& now,
                         const std::vector<std::string>& before, bool valid) {
  std::vector<int> sources(now.size(), -1);
  if (!valid) return sources;
  // Mostly in the same place: the lists change at their typed end.
  std::size_t same = 0;
  for (; same < now.size() && same < before.size() && now[same] == before[same]; ++same)
    sources[same] = int(same);
  if (same == now.size()) return sources;
  std::vector<bool> taken(before.size());
  std::fill(taken.begin(), taken.begin() + std::ptrdiff_t(same), true);
  for (std::size_t i = same; i < now.size(); ++i) {
    const int at = IndexOf(before, now[i]);
    if (at >= 0 && !taken[at]) {
      taken[at] = true;
      sources[i] = at;
    }
  }
  return sources;
}

}  // namespace

const BaudPlannerTables& BaudPlanner::Refresh(const UsartSettings& settings, int channel,
                                              const BaudPlannerInput& input,
                                              const NumberFormat& format) {
  format_ = format;
  // Into the strings of the list before the last, which are mostly as long.
  std::vector<std::string> rates = std::move(spareRates_);
  rates.assign(input.RateItems.begin(), input.RateItems.end());
  if (std::find(rates.begin(), rates.end(), input.Rate) == rates.end()) rates.push_back(input.Rate);
  const Context noteContext{settings, channel, format, {}, {}};
  if (noteContext_ != noteContext) {
    // A synchronous master's UBRR for the window's own rate and crystal.
    // Only a synchronous check has the line: no check needed for the rest.
    synchronousNote_ = settings.RegC[channel] & UMSEL
                           ? SynchronousUbrrLine(CheckBaud(settings, channel, format))
                           : std::string();
    if (!synchronousNote_.empty())
      synchronousNote_ += "（" + GeneralText(settings.CrystalMHz, format) + " MHz，" +
                          DecimalText(settings.BaudRate[channel]) + " Bps）";
    noteContext_ = noteContext;
  }
  if (!rejectedFor_ || rejectedFor_->Crystal != input.Crystal ||
      rejectedFor_->CrystalMHz != settings.CrystalMHz || !(rejectedFor_->Format == format)) {
    rejectedFor_ = RejectedFor{input.Crystal, settings.CrystalMHz, format};
    rejectedNote_ = RejectedCrystalNote(input.Crystal, settings.CrystalMHz, format);
  }
  // A table out of view waits until it is in view again; each is built once
  // at the start, so a view has both to size itself by.
  tables_.Built = {input.InView[kRatesTable] || !ratesContext_,
                   input.InView[kCrystalsTable] || !crystalsContext_};
  if (tables_.Built[kCrystalsTable]) RefreshCrystals(settings, channel, input, rates, format);
  if (tables_.Built[kRatesTable]) RefreshRates(settings, channel, input, std::move(rates), format);
  return tables_;
}

// What the numbers stand on: the crystal box's text that gives no number,
// then a cell that cannot be computed, then why they are not graded, then
// the synchronous line. With a peer, what the grades assume comes last.
// Each is one line of its own, so no cell holds a long text.
std::string BaudPlanner::Note(std::string note, const std::string& failed,
                              const std::string& notGraded, const BaudPlannerInput& input) const {
  AddLine(note, failed);
  AddLine(note, notGraded);
  AddLine(note, synchronousNote_);
  const std::string assumed = LinkAssumptionLines(input.Clock, input.Other, format_);
  if (!assumed.empty()) AddLine(note, "按链路判断。" + assumed);
  return note;
}

void BaudPlanner::RefreshRates(const UsartSettings& settings, int channel,
                               const BaudPlannerInput& input, std::vector<std::string> rates,
                               const NumberFormat& format) {
  const bool linked = input.Other.Kind != PeerKind::Unknown;
  const Context context{Shared(settings, channel, false), channel, format, input.Clock,
                        input.Other};
  const bool kept = ratesContext_ == context;
  const std::vector<int> sources = Sources(rates, rates_, kept);
  if (!kept) ratesContext_ = context;

  // The rows kept, then those of new texts, all in one go. Rows kept in
  // their places stay where they are, as the typed text's row is the last.
  ui::PlannerTable& table = tables_.Rates;
  bool inPlace = rateRows_.size() == table.Rows.size();
  for (std::size_t i = 0; i < rates.size() && inPlace; ++i)
    inPlace = sources[i] < 0 || sources[i] == int(i);
  if (!inPlace) {
    std::vector<std::vector<ui::PlannerCell>> before = std::move(table.Rows);
    std::vector<RateRow> rowsBefore = std::move(rateRows_);
    table.Rows.assign(rates.size(), {});
    rateRows_.assign(rates.size(), {});
    for (std::size_t i = 0; i < rates.size(); ++i)
      if (sources[i] >= 0) {
        table.Rows[i] = std::move(before[sources[i]]);
        rateRows_[i] = std::move(rowsBefore[sources[i]]);
      }
  } else {
    table.Rows.resize(rates.size());
    rateRows_.resize(rates.size());
  }
  std::vector<std::string> missing;
  std::vector<std::size_t> missingAt;
  for (std::size_t i = 0; i < rates.size(); ++i)
    if (sources[i] < 0) {
      missing.push_back(rates[i]);
      missingAt.push_back(i);
    }
  std::vector<RatePlan> ratePlans = PlanRates(settings, channel, missing, format);
  for (std::size_t k = 0; k < missing.size(); ++k) {
    RatePlan& plan = ratePlans[k];
    const auto& [normal, fast] = plan.BySpeed;
    SpeedMode better = RanksAbove(fast, normal) ? SpeedMode::Double : SpeedMode::Normal;
    std::vector<ui::PlannerCell> cells = RateCells(plan);
    Links links;
    if (linked) {
      links = LinksAt(settings, channel, nullptr, plan.RateText, input, format);
      better = BetterLink(links, better);
      for (int speed = 0; speed < 2; ++speed)
        if (links[speed]) {
          const int first = speed == 1 ? kFirstDoubleColumn : kFirstNormalColumn;
          for (int i = 0; i < kSpeedColumns; ++i)
            GradeByLink(cells[first + i], *links[speed], format);
        }
    }
    table.Rows[missingAt[k]] = std::move(cells);
    rateRows_[missingAt[k]] = {std::move(plan.BySpeed), better, std::move(links)};
  }
  if (table.Header.empty()) {
    table.Name = "各波特率在正常速度与倍速下的 UBRR、实际波特率和误差率";
    table.Header = {"波特率(Bps)", "UBRR", "实际波特率", "误差率", "UBRR", "实际波特率", "误差率"};
    table.AccessibleHeader = {"波特率(Bps)",     "UBRR 正常速度", "实际波特率 正常速度",
                              "误差率 正常速度", "UBRR 倍速U2X",  "实际波特率 倍速U2X",
                              "误差率 倍速U2X"};
    table.Spans = {{"正常速度", kFirstNormalColumn, kSpeedColumns},
                   {"倍速U2X", kFirstDoubleColumn, kSpeedColumns}};
  }
  std::string failed, notGraded;
  table.AccessibleRowHeaders.resize(rates.size());
  tables_.RateSpeeds.resize(rates.size());
  for (std::size_t i = 0; i < rates.size(); ++i) {
    table.Rows[i][kRateColumn].Bold = rates[i] == input.Rate;
    if (sources[i] != int(i) || !inPlace) table.AccessibleRowHeaders[i] = rates[i] + " Bps";
    for (const BaudCheck& check : rateRows_[i].BySpeed) {
      if (failed.empty()) failed = FailedReason(check);
      if (notGraded.empty()) notGraded = NotGradedReason(check);
    }
    tables_.RateSpeeds[i] = rateRows_[i].Better;
  }
  table.Note = Note(rejectedNote_, failed, notGraded, input);
  table.CurrentRow = IndexOf(rates, input.Rate);
  table.CurrentColumn = KeptColumn(input.RatesColumn, kRatesColumns);
  spareRates_ = std::move(rates_);
  rates_ = std::move(rates);
}

void BaudPlanner::RefreshCrystals(const UsartSettings& settings, int channel,
                                  const BaudPlannerInput& input,
                                  const std::vector<std::string>& rates,
                                  const NumberFormat& format) {
  const bool linked = input.Other.Kind != PeerKind::Unknown;
  std::vector<std::string> crystals = WithCurrent(input.CrystalItems, input.Crystal);
  const Context context{Shared(settings, channel, true), channel, format, input.Clock, input.Other};
  const bool kept = crystalsContext_ == context;
  const std::vector<int> rowSources = Sources(crystals, crystals_, kept);
  const std::vector<int> columnSources = Sources(rates, crystalRates_, kept);
  crystalsContext_ = context;

  // The cells kept, then per crystal those of its new rates in one go. Cells
  // kept in their places stay where they are, as the typed rate's column is
  // the last.
  ui::PlannerTable& grid = tables_.Crystals;
  std::vector<std::vector<BaudCheck>>& checks = crystalChecks_;
  std::vector<std::vector<std::optional<LinkCheck>>>& links = crystalLinks_;
  bool inPlace = grid.Rows.size() == checks.size() && checks.size() == links.size();
  for (std::size_t i = 0; i < crystals.size() && inPlace; ++i)
    inPlace = rowSources[i] < 0 || rowSources[i] == int(i);
  for (std::size_t j = 0; j < rates.size() && inPlace; ++j)
    inPlace = columnSources[j] < 0 || columnSources[j] == int(j);
  if (inPlace) {
    grid.Rows.resize(crystals.size());
    checks.resize(crystals.size());
    links.resize(crystals.size());
    for (std::size_t i = 0; i < crystals.size(); ++i) {
      grid.Rows[i].resize(rates.size());
      checks[i].resize(rates.size());
      links[i].resize(rates.size());
    }
  } else {
    std::vector<std::vector<ui::PlannerCell>> before = std::move(grid.Rows);
    std::vector<std::vector<BaudCheck>> checksBefore = std::move(checks);
    std::vector<std::vector<std::optional<LinkCheck>>> linksBefore = std::move(links);
    grid.Rows.assign(crystals.size(), std::vector<ui::PlannerCell>(rates.size()));
    checks.assign(crystals.size(), std::vector<BaudCheck>(rates.size()));
    links.assign(crystals.size(), std::vector<std::optional<LinkCheck>>(rates.size()));
    for (std::size_t i = 0; i < crystals.size(); ++i)
      for (std::size_t j = 0; j < rates.size(); ++j)
        if (rowSources[i] >= 0 && columnSources[j] >= 0) {
          grid.Rows[i][j] = std::move(before[rowSources[i]][columnSources[j]]);
          checks[i][j] = std::move(checksBefore[rowSources[i]][columnSources[j]]);
          links[i][j] = std::move(linksBefore[rowSources[i]][columnSources[j]]);
        }
  }
  std::vector<std::string> missing;
  std::vector<std::size_t> missingAt;
  for (std::size_t i = 0; i < crystals.size(); ++i) {
    std::vector<ui::PlannerCell>& row = grid.Rows[i];
    missing.clear();
    missingAt.clear();
    for (std::size_t j = 0; j < rates.size(); ++j)
      if (rowSources[i] < 0 || columnSources[j] < 0) {
        missing.push_back(rates[j]);
        missingAt.push_back(j);
      }
    if (missing.empty()) continue;
    std::vector<CrystalPlan> plans =
        PlanCrystals(settings, channel, {crystals[i]}, missing, format);
    for (std::size_t k = 0; k < missing.size(); ++k) {
      BaudCheck& check = plans.front().ByRate[k];
      std::optional<LinkCheck> link;
      if (linked) {
        Links both = LinksAt(settings, channel, &crystals[i], missing[k], input, format);
        const SpeedMode speed = BetterLink(both, check.Speed);
        link = std::move(both[static_cast<int>(speed)]);
        if (link && speed != check.Speed) check = link->Own;
      }
      row[missingAt[k]] = CrystalCellOf(check);
      if (link) GradeByLink(row[missingAt[k]], *link, format);
      links[i][missingAt[k]] = std::move(link);
      checks[i][missingAt[k]] = std::move(check);
    }
  }
  grid.Name = "各晶振在各波特率下较好速度的误差率";
  grid.Header = rates;
  grid.AccessibleHeader.clear();
  grid.AccessibleHeader.reserve(rates.size());
  for (const std::string& rate : rates) grid.AccessibleHeader.push_back(rate + " Bps 较好速度");
  grid.RowHeaderCaption = "晶振频率(Mhz)";
  const int rateColumn = IndexOf(rates, input.Rate);
  grid.MarkedHeader = rateColumn;
  // The box's crystal that is no number has its row, which the first line
  // of the note explains.
  const bool rejected = !rejectedNote_.empty();
  const int rejectedRow = rejected ? IndexOf(crystals, input.Crystal) : -1;
  std::string failed, notGraded;
  grid.RowHeaders.clear();
  grid.AccessibleRowHeaders.clear();
  grid.RowHeaders.reserve(crystals.size());
  grid.AccessibleRowHeaders.reserve(crystals.size());
  tables_.CrystalSpeeds.assign(crystals.size(), {});
  for (std::size_t i = 0; i < crystals.size(); ++i) {
    grid.RowHeaders.push_back(Plain(crystals[i], crystals[i] == input.Crystal));
    grid.AccessibleRowHeaders.push_back(crystals[i] + " MHz");
    tables_.CrystalSpeeds[i].reserve(rates.size());
    for (const BaudCheck& check : checks[i]) {
      tables_.CrystalSpeeds[i].push_back(check.Speed);
      if (failed.empty() && int(i) != rejectedRow) failed = FailedReason(check);
      if (notGraded.empty()) notGraded = NotGradedReason(check);
    }
  }
  const std::string crystalNote =
      rejected ? "晶振频率框中的“" + OneLine(input.Crystal) + "”不是可用的数字，它的行无法计算"
               : std::string();
  grid.Note = Note(crystalNote, failed, notGraded, input);
  grid.CurrentRow = IndexOf(crystals, input.Crystal);
  grid.CurrentColumn =
      KeptColumn(input.CrystalsColumn.value_or(std::max(0, rateColumn)), int(rates.size()));

  crystalRates_ = rates;
  crystals_ = std::move(crystals);
}

std::string BaudPlanner::ToolTip(int table, int row, int column) const {
  if (row < 0 || column < 0) return {};
  if (table == kRatesTable) {
    if (row >= int(rateRows_.size()) || column == kRateColumn || column >= kRatesColumns) return {};
    const int speed = column >= kFirstDoubleColumn ? 1 : 0;
    const RateRow& rates = rateRows_[row];
    if (rates.Links[speed]) return LinkToolTip(*rates.Links[speed], format_);
    return VerdictToolTip(rates.BySpeed[speed], format_);
  }
  if (row >= int(crystalChecks_.size()) || column >= int(crystalChecks_[row].size())) return {};
  if (crystalLinks_[row][column]) return LinkToolTip(*crystalLinks_[row][column], format_);
  return VerdictToolTip(crystalChecks_[row][column], format_);
}

BaudPlannerTables PlanBaudTables(const UsartSettings& settings, int channel,
                                 const BaudPlannerInput& input, const NumberFormat& format) {
  return BaudPlanner().Refresh(settings, channel, input, format);
}

BaudPlannerPick PickBaudCell(const BaudPlannerTables& tables, int table, int row, int column) {
  BaudPlannerPick pick;
  if (table == kRatesTable) {
    // The pick is still empty here, so a stale or negative row applies nothing.
    if (row < 0 || row >= int(tables.Rates.Rows.size())) return pick;
    pick.Rate = tables.Rates.Rows[row][kRateColumn].Text;
    // Columns 1 to 3 give normal speed and 4 to 6 double. A column outside the table still applies
    // the rate but leaves the speed unset.
    if (column == kRateColumn)
      pick.DoubleSpeed = tables.RateSpeeds[row] == SpeedMode::Double;
    else if (column > kRateColumn && column < kRatesColumns)
      pick.DoubleSpeed = column >= kFirstDoubleColumn;
  } else {
    if (row < 0 || row >= int(tables.Crystals.Rows.size())) return pick;
    pick.Crystal = tables.Crystals.RowHeaders[row].Text;
    // kRowHeader is -1 and fails this test, which leaves the crystal as the only thing picked.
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
