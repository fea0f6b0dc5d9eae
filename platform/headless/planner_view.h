#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/headless/application.h"
#include "window/components.h"

namespace headless {

// The planner's window: keeps the tables it was last shown and counts the
// shows, for a test that reads them; a test picks, copies and closes as the
// user would.
class PlannerView : public ui::PlannerView {
 public:
  PlannerView(Application& app, ui::Toolkit& toolkit, std::string title)
      : app_(app), toolkit_(toolkit), title_(std::move(title)) {}

  void Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals,
            const std::array<bool, 2>& changed) override;
  void BringToFront() override { visible_ = !closed_; }
  void Close() override;
  void ShowLink(const ui::PlannerLinkControls& controls) override { link_ = controls; }
  void ShowDiagnosis(const ui::PlannerDiagnosis& page) override { diagnosis_ = page; }

  const std::string& Title() const { return title_; }
  // The link controls and the "诊断" page as last shown.
  const ui::PlannerLinkControls& Link() const { return link_; }
  const ui::PlannerDiagnosis& Diagnosis() const { return diagnosis_; }
  // The user sets the link controls to the pick, as picking items and typing
  // into the boxes would.
  void ChooseLink(const ui::PlannerLinkPick& pick);
  // The user types the seen rate on the "诊断" page.
  void TypeSeen(const std::string& seen);
  // Table 0 ("波特率") or 1 ("晶振") as last shown, in view or not.
  const ui::PlannerTable& Table(int table) const { return tables_.at(table); }
  // The user reads a table: on its page, so as it stands now.
  const ui::PlannerTable& Read(int table) {
    TurnTo(table);
    return Table(table);
  }
  // The page in view: 0 and 1 the tables, 2 "诊断"; it opens on 0.
  int Page() const { return page_; }
  // The user clicks a page's tab. Acting on a table's cells turns to its
  // page first, as a user must.
  void TurnTo(int page);
  int Shows() const { return shows_; }
  bool Visible() const { return visible_; }
  bool Closed() const { return closed_; }

  // A double-click, or Return, on a cell.
  void Pick(int table, int row, int column);
  // The user moves a table's current cell (arrow keys, a click).
  void MoveTo(int table, int row, int column);
  // Ctrl+C with rows selected: their text goes to the clipboard.
  void CopyRows(int table, const std::vector<int>& rows);
  // The pointer rests on a cell: the tooltip it shows.
  std::string ToolTip(int table, int row, int column);

 private:
  Application& app_;
  ui::Toolkit& toolkit_;
  std::string title_;
  std::vector<ui::PlannerTable> tables_{2};
  ui::PlannerLinkControls link_;
  ui::PlannerDiagnosis diagnosis_;
  int shows_ = 0;
  int page_ = 0;
  bool visible_ = false, closed_ = false;
};

inline PlannerView& Of(ui::PlannerView* view) { return dynamic_cast<PlannerView&>(*view); }

}  // namespace headless
