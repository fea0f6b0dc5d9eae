// The window's planners: one view per channel, fed from the window's boxes
// and record; a pick in one goes back through the boxes' own handlers.

#include "window/form_planner.h"

#include <string>
#include <vector>

#include "settings/usart_settings.h"
#include "window/baud_planner_model.h"
#include "window/form.h"
#include "window/link_choice.h"

void TForm1::SetLinkPick(int channel, const ui::PlannerLinkPick& pick) {
  linkPicks_[channel] = pick;
  RefreshBaudViews(channel);
}

void TForm1::SetSeenRate(int channel, const std::string& seen) {
  seenRates_[channel] = seen;
  if (planners_[channel].View)
    planners_[channel].View->ShowDiagnosis(
        DiagnosisOf(ComboBox3->Text(), settings_, channel, seen, format_));
}

BaudPlannerInput TForm1::BaudPlannerSource(int channel) const {
  const ui::ComboBox& baud = *Usart[channel].Baud;
  const LinkAssumption link = LinkAssumptionOf(linkPicks_[channel], format_);
  return {baud.Items(),
          baud.Text(),
          ComboBox2->Items(),
          ComboBox2->Text(),
          planners_[channel].RatesColumn,
          planners_[channel].CrystalsColumn,
          link.Clock,
          link.Other};
}

BaudPlannerTables TForm1::BaudPlannerContent(int channel) const {
  return PlanBaudTables(settings_, channel, BaudPlannerSource(channel), format_);
}

void TForm1::ShowBaudPlanner(int channel) {
  ChannelPlanner& planner = planners_[channel];
  if (!planner.View) {
    planner.RatesColumn = kRateColumn;
    planner.CrystalsColumn.reset();
    planner.Page = kRatesTable;
    planner.Model = {};
    planner.View =
        &Toolkit.NewPlannerView(*Window, channel == 0 ? "波特率表 - UART0" : "波特率表 - UART1");
    planner.View->OnPick = [this, channel](int table, int row, int column) {
      ApplyPlannerCell(channel, table, row, column);
    };
    planner.View->OnCopyRows = [this, channel](int table, const std::vector<int>& rows) {
      return BaudRowsText(planners_[channel].Model.Tables(), table, rows);
    };
    planner.View->OnToolTip = [this, channel](int table, int row, int column) {
      return planners_[channel].Model.ToolTip(table, row, column);
    };
    planner.View->OnCurrentChange = [this, channel](int table, int, int column) {
      if (table == kRatesTable)
        planners_[channel].RatesColumn = column;
      else
        planners_[channel].CrystalsColumn = column;
    };
    planner.View->OnLinkChange = [this, channel](const ui::PlannerLinkPick& pick) {
      SetLinkPick(channel, pick);
    };
    planner.View->OnSeenChange = [this, channel](const std::string& seen) {
      SetSeenRate(channel, seen);
    };
    planner.View->OnPageChange = [this, channel](int page) {
      planners_[channel].Page = page;
      RefreshBaudPlanner(channel);
    };
    planner.View->OnClose = [this, channel] { planners_[channel].View = nullptr; };
    RefreshBaudPlanner(channel);  // closes it again where the channel is out of view
  }
  if (planner.View) planner.View->BringToFront();
}

void TForm1::RefreshBaudPlanner(int channel) {
  ChannelPlanner& planner = planners_[channel];
  if (!planner.View) return;
  if (channel == 1 && !IsDualUsartMcu(ComboBox3->Text())) {
    planner.View->Close();  // the channel is out of view
    return;
  }
  BaudPlannerInput input = BaudPlannerSource(channel);
  input.InView = {planner.Page == kRatesTable, planner.Page == kCrystalsTable};
  const BaudPlannerTables& shown = planner.Model.Refresh(settings_, channel, input, format_);
  // The column shown is the one the user is on from now, in each table built.
  if (shown.Built[kRatesTable]) planner.RatesColumn = shown.Rates.CurrentColumn;
  if (shown.Built[kCrystalsTable]) planner.CrystalsColumn = shown.Crystals.CurrentColumn;
  planner.View->Show(shown.Rates, shown.Crystals, shown.Built);
  planner.View->ShowLink(LinkControlsOf(linkPicks_[channel], format_));
  planner.View->ShowDiagnosis(
      DiagnosisOf(ComboBox3->Text(), settings_, channel, seenRates_[channel], format_));
}

void TForm1::RefreshBaudPlanners() {
  RefreshBaudPlanner(0);
  RefreshBaudPlanner(1);
}

void TForm1::ApplyPlannerCell(int channel, int table, int row, int column) {
  // Read before the first handler runs: each one refreshes the planner.
  const BaudPlannerPick pick = PickBaudCell(planners_[channel].Model.Tables(), table, row, column);
  // As the user's pick: the text, then the box's change handler. A failure
  // puts the text back, and what is after it does not happen.
  const auto choose = [](ui::ComboBox& box, const std::string& text) {
    const std::string before = box.Text();
    box.SetText(text);
    try {
      if (box.OnChange) box.OnChange(text);
    } catch (...) {
      box.SetText(before);
      throw;
    }
  };
  if (pick.Crystal) choose(*ComboBox2, *pick.Crystal);
  if (pick.Rate) choose(*Usart[channel].Baud, *pick.Rate);
  // Runs its click handler on a change.
  if (pick.DoubleSpeed) Usart[channel].DoubleSpeed->SetChecked(*pick.DoubleSpeed);
}
