#pragma once

#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <array>

#include "window/components.h"

// The planner's window on Qt: a tab per table, each a table of cells tinted
// by their verdict under a note that says why the numbers are not graded
// (hidden when they are), with captions spanning column runs. Non-modal;
// Escape closes it, and closing deletes it.
class BaudPlannerDialog : public QDialog, public ui::PlannerView {
  Q_OBJECT

 public:
  BaudPlannerDialog(QWidget* owner, const QString& title);
  ~BaudPlannerDialog() override;

  QTabWidget* Tabs;
  std::array<QTableWidget*, 2> Tables;  // "波特率", "晶振"
  std::array<QLabel*, 2> Notes;

  void Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals) override;
  void BringToFront() override;
  void Close() override { close(); }

  // The text Ctrl+C puts on the clipboard for the table's selected rows.
  QString SelectedRowsText(int table) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Fill(int table, const ui::PlannerTable& content);
  void PlaceSpanCaptions();
  void Pick(int table, int row, int column);
  // Tells the owner once, however the window went: closed, rejected, deleted.
  void NotifyClosed();

  QWidget* spanCaptions_;  // over the first table's column runs
  std::vector<std::pair<QLabel*, ui::PlannerTable::Span>> captions_;
  bool sized_ = false;
};
