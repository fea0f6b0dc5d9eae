#include "platform/headless/planner_view.h"

#include <utility>

namespace headless {

void PlannerView::Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals,
                       const std::array<bool, 2>& changed) {
  // Row by row, as a drawn view sets only the cells that changed; every
  // other field as given (the tests compare the whole table with a fresh
  // build's).
  const auto take = [](ui::PlannerTable& shown, const ui::PlannerTable& table) {
    std::vector<std::vector<ui::PlannerCell>> rows = std::move(shown.Rows);
    rows.resize(table.Rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
      if (rows[row] != table.Rows[row]) rows[row] = table.Rows[row];
    shown.Name = table.Name;
    shown.Header = table.Header;
    shown.AccessibleHeader = table.AccessibleHeader;
    shown.MarkedHeader = table.MarkedHeader;
    shown.RowHeaders = table.RowHeaders;
    shown.AccessibleRowHeaders = table.AccessibleRowHeaders;
    shown.RowHeaderCaption = table.RowHeaderCaption;
    shown.Spans = table.Spans;
    shown.Rows = std::move(rows);
    shown.Note = table.Note;
    shown.CurrentRow = table.CurrentRow;
    shown.CurrentColumn = table.CurrentColumn;
  };
  if (changed[0]) take(tables_[0], rates);
  if (changed[1]) take(tables_[1], crystals);
  ++shows_;
}

void PlannerView::TurnTo(int page) {
  if (closed_ || page == page_) return;
  page_ = page;
  if (!OnPageChange) return;
  const auto change = OnPageChange;
  app_.Dispatch([&] { change(page); });
}

void PlannerView::Close() {
  if (closed_) return;
  closed_ = true;
  visible_ = false;
  if (!OnClose) return;
  const auto closed = std::move(OnClose);
  OnClose = nullptr;
  closed();
}

void PlannerView::Pick(int table, int row, int column) {
  TurnTo(table);
  if (closed_ || !OnPick) return;
  // The owner's handlers may close this window.
  const auto pick = OnPick;
  app_.Dispatch([&] { pick(table, row, column); });
}

void PlannerView::MoveTo(int table, int row, int column) {
  TurnTo(table);
  if (closed_ || !OnCurrentChange) return;
  app_.Dispatch([&] { OnCurrentChange(table, row, column); });
}

void PlannerView::ChooseLink(const ui::PlannerLinkPick& pick) {
  if (closed_ || !OnLinkChange) return;
  const auto change = OnLinkChange;
  app_.Dispatch([&] { change(pick); });
}

void PlannerView::TypeSeen(const std::string& seen) {
  diagnosis_.Seen = seen;
  if (closed_ || !OnSeenChange) return;
  const auto change = OnSeenChange;
  app_.Dispatch([&] { change(seen); });
}

std::string PlannerView::ToolTip(int table, int row, int column) {
  TurnTo(table);
  return closed_ || !OnToolTip ? std::string() : OnToolTip(table, row, column);
}

void PlannerView::CopyRows(int table, const std::vector<int>& rows) {
  TurnTo(table);
  if (!closed_ && OnCopyRows) toolkit_.SetClipboardText(OnCopyRows(table, rows));
}

}  // namespace headless
