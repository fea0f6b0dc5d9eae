#pragma once

#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <array>

#include "window/components.h"

// The planner's window on Qt: a tab per table, each a table of cells tinted
// by their verdict under a note (hidden when there is none), with captions
// spanning column runs and, on "晶振", the crystals as row headers that stay
// in view. Non-modal; Escape closes it, and closing deletes it. It opens
// with the focus in the table, sized to the shown tab's content and, on X11,
// beside its owner; a change of tab fits it to the new tab.
class BaudPlannerDialog : public QDialog, public ui::PlannerView {
  Q_OBJECT

 public:
  BaudPlannerDialog(QWidget* owner, const QString& title);
  ~BaudPlannerDialog() override;

  QTabWidget* Tabs;
  std::array<QTableWidget*, 2> Tables;  // "波特率", "晶振"
  std::array<QLabel*, 2> Notes;

  // Where the cell's mark and tint are kept for drawing.
  static constexpr int kMarkRole = Qt::UserRole + 1;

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
  bool sized_ = false, focused_ = false, filling_ = false;
};
