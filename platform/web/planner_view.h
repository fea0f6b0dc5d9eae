#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/web/application.h"
#include "platform/web/dom.h"
#include "window/components.h"

namespace web {

class Form;

// The planner's window, drawn in the page beside the form: a title bar with
// a close button, the link's two ends, tabs for the two tables and the "诊断"
// page. Non-modal;
// Escape closes it. A cell is picked by a double-click or Return; the arrow
// keys move the current cell.
class PlannerView : public ui::PlannerView {
 public:
  PlannerView(Application& app, ui::Toolkit& toolkit, Form& owner, const std::string& title);

  void Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals,
            const std::array<bool, 2>& changed) override;
  void ShowLink(const ui::PlannerLinkControls& controls) override;
  void ShowDiagnosis(const ui::PlannerDiagnosis& page) override;
  void BringToFront() override;
  void Close() override;

 private:
  void Fill(int table, const ui::PlannerTable& content);
  void Build(int table, const ui::PlannerTable& content);
  void ShowTab(int tab);
  void FocusCurrent(int table);
  // Marks the table's current cell, and gives it the focus where asked.
  void MarkCurrent(int table, bool focus);
  // The table's cell at row and column, null for none.
  val CellAt(int table, int row, int column) const;
  void KeyDown(int table, val event);
  void BuildLink();
  // The link controls' picks as they stand, to the owner.
  void LinkChanged();

  Application& app_;
  ui::Toolkit& toolkit_;
  val window_ = val::undefined(), tabs_ = val::undefined();
  std::array<val, 3> pages_{val::undefined(), val::undefined(), val::undefined()};
  std::array<ui::PlannerTable, 2> content_;  // what each table was last filled with
  // Each table's elements, to change in place: the table, its row of
  // column headers, its body, its note (null for none).
  struct Grid {
    bool built = false;
    val table = val::undefined(), header = val::undefined(), body = val::undefined();
    val note = val::null();
  };
  std::array<Grid, 2> grids_;
  std::array<std::array<int, 2>, 2> current_{};  // row, column of each table
  val marked_ = val::null();                     // the cell marked current, null for none
  val seen_ = val::undefined(), diagnosis_ = val::undefined();
  std::vector<std::string> diagnosisLines_;  // as last shown
  bool diagnosisShown_ = false;
  // The link: this end's clock source and its tolerance, the other end and a
  // rate with its tolerance, a reset to unknown, and what they assume.
  val clockSource_ = val::undefined(), clockTolerance_ = val::undefined();
  val otherEnd_ = val::undefined(), peerRate_ = val::undefined();
  val peerTolerance_ = val::undefined(), resetLink_ = val::undefined();
  val linkNote_ = val::undefined();
  ui::PlannerLinkControls link_;
  bool linkShown_ = false;
  int tab_ = 0;
  bool closed_ = false;
};

}  // namespace web
