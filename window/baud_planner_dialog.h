#pragma once

#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <vector>

#include "settings/baud_verdict.h"
#include "settings/usart_settings.h"

class TForm1;

// The baud-rate planner of one channel: "波特率" lists every rate of the baud
// box at both speeds, "晶振" every crystal of the crystal box against every
// rate at the better speed. It reads the window's record and boxes and
// follows them (Refresh); applying a row goes through the window's own
// handlers. Non-modal; Escape closes it, and closing deletes it.
class BaudPlannerDialog : public QDialog {
  Q_OBJECT

 public:
  BaudPlannerDialog(TForm1& form, const UsartSettings& settings, int channel);

  QTabWidget* Tabs;
  QTableWidget* Rates;     // "波特率"
  QTableWidget* Crystals;  // "晶振"
  QLabel* RatesNote;       // why the numbers are not graded; hidden when they are
  QLabel* CrystalsNote;

  // Recomputes both tables from the record and the boxes' lists and texts.
  void Refresh();
  // As a double-click on the cell: the rate (and on "晶振" the crystal) into
  // its box, then the speed's tick, each running the window's handler.
  void ApplyCell(QTableWidget* table, int row, int column);
  // The selected rows of the table as tab-separated lines after a header line.
  QString SelectedRowsText(QTableWidget* table) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillRates(const QStringList& rates, const QString& current);
  void FillCrystals(const QStringList& crystals, const QString& current, const QStringList& rates,
                    const QString& currentRate);
  void PlaceSpeedCaptions();

  TForm1& form_;
  const UsartSettings& settings_;
  const int channel_;
  QWidget* speedCaptions_;  // "正常速度" and "倍速U2X" above their columns
  QLabel* normalCaption_;
  QLabel* doubleCaption_;
  // Per "晶振" column the rate, per cell the better speed.
  std::vector<std::vector<SpeedMode>> crystalSpeeds_;
};
