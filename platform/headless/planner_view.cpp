#include "platform/headless/planner_view.h"

#include <utility>

namespace headless {

void PlannerView::Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals) {
  tables_ = {rates, crystals};
  ++shows_;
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
  if (closed_ || !OnPick) return;
  // The owner's handlers may close this window.
  const auto pick = OnPick;
  app_.Dispatch([&] { pick(table, row, column); });
}

void PlannerView::MoveTo(int table, int row, int column) {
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

std::string PlannerView::ToolTip(int table, int row, int column) const {
  return closed_ || !OnToolTip ? std::string() : OnToolTip(table, row, column);
}

void PlannerView::CopyRows(int table, const std::vector<int>& rows) {
  if (!closed_ && OnCopyRows) toolkit_.SetClipboardText(OnCopyRows(table, rows));
}

}  // namespace headless
