#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <array>

#include "window/components.h"

namespace qtui {

// The planner's window on Qt: a tab per table, each a table of cells tinted
// by their verdict under a note (hidden when there is none), with captions
// spanning column runs and, on "晶振", the crystals as row headers that stay
// in view; above the tabs, the link's two ends, and a third tab "诊断" for a
// seen rate's diagnosis. Non-modal; Escape closes it, and closing deletes it. It opens
// with the focus in the table, sized to the shown tab's content and, on X11,
// beside its owner; a change of tab fits it to the new tab.
class PlannerView : public QDialog, public ui::PlannerView {
  Q_OBJECT

 public:
  PlannerView(QWidget* owner, const QString& title);
  ~PlannerView() override;

  QTabWidget* Tabs;
  std::array<QTableWidget*, 2> Tables;  // "波特率", "晶振"
  std::array<QLabel*, 2> Notes;
  // The link: this end's clock source and its tolerance, the other end and a
  // rate with its tolerance, a reset to unknown, and what they assume.
  QComboBox* ClockSource;
  QLineEdit* ClockTolerance;
  QComboBox* OtherEnd;
  QLineEdit* PeerRate;
  QLineEdit* PeerTolerance;
  QPushButton* ResetLink;
  QLabel* LinkNote;
  // "诊断": the seen rate and what it tells.
  QLineEdit* Seen;
  QLabel* DiagnosisText;

  // Where the cell's mark and tint are kept for drawing.
  static constexpr int kMarkRole = Qt::UserRole + 1;

  void Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals,
            const std::array<bool, 2>& changed) override;
  void BringToFront() override;
  void Close() override { close(); }
  void ShowLink(const ui::PlannerLinkControls& controls) override;
  void ShowDiagnosis(const ui::PlannerDiagnosis& page) override;

  // The text Ctrl+C puts on the clipboard for the table's selected rows.
  QString SelectedRowsText(int table) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Fill(int table, const ui::PlannerTable& content);
  void PlaceSpanCaptions();
  void Pick(int table, int row, int column);
  // The link controls' picks as they stand, to the owner.
  void LinkChanged();
  // Sizes the window for the shown tab's content within the room it has:
  // first beside the owner where the platform lets us place it, later on the
  // side it is on.
  void FitToContent(bool place);
  // Tells the owner once, however the window went: closed, rejected, deleted.
  void NotifyClosed();

  QWidget* spanCaptions_;  // over the first table's column runs
  std::vector<std::pair<QLabel*, ui::PlannerTable::Span>> captions_;
  QString cornerCaption_;                  // over the "晶振" row headers
  std::array<ui::PlannerTable, 2> shown_;  // what each table was last filled with
  ui::PlannerLinkControls link_;
  bool sized_ = false, focused_ = false, filling_ = false;
};

}  // namespace qtui
