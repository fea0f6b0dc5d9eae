/*
 * Shows the baud-rate tables of one UART channel and puts a chosen cell back into the main
 * window's boxes. Refresh reads the boxes' lists and texts, lets PlanRates and PlanCrystals do the
 * arithmetic and rebuilds both tables from the results. The speeds behind the crystal table's
 * cells are kept beside it, as ApplyCell needs them later. Applying a cell runs window handlers
 * that can refresh the tables, so everything wanted from them is read first. The TForm1 functions
 * at the end open the dialogs and refresh or close them.
 */
#include "window/baud_planner_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "settings/baud_planner.h"
#include "settings/number_text.h"
#include "window/application.h"
#include "window/baud_verdict_view.h"
#include "window/form.h"

using namespace Qt::StringLiterals;

namespace {

// "波特率" columns: the rate, then UBRR, real rate and error per speed.
constexpr int kRateColumn = 0;
// Columns 1 to 3 hold the normal speed and 4 to 6 the double speed. The header labels, the
// captions and ApplyCell all rest on this layout, so they have to change together.
constexpr int kFirstNormalColumn = 1;
constexpr int kFirstDoubleColumn = 4;
constexpr int kSpeedColumns = 3;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// The list, and the box's text after it when it is no item of the list.
QStringList WithCurrent(QStringList items, const QString& current) {
  // After this the current text is certain to be in the list, so looking up its row cannot give
  // -1.
  if (!items.contains(current)) items << current;
  return items;
}

std::vector<std::string> Utf8(const QStringList& texts) {
  std::vector<std::string> result;
  for (const QString& text : texts) result.push_back(text.toStdString());
  return result;
}

// The verdict's look: a tinted background, or grey digits when nothing is graded.
QTableWidgetItem* Cell(const QString& text, const BaudCheck& check, const NumberFormat& format) {
  auto* item = new QTableWidgetItem(text);
  item->setToolTip(VerdictToolTip(check, format));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A check that is neither NotApplicable nor given a valid background keeps the table's own
  // colours.
  if (check.Verdict == BaudVerdict::NotApplicable) {
    item->setForeground(QApplication::palette().brush(QPalette::Disabled, QPalette::Text));
  } else if (const QColor background = VerdictBackground(check.Verdict); background.isValid()) {
    item->setBackground(background);
    item->setForeground(QColor(Qt::black));  // dark on the light tint, whatever the theme
  }
  return item;
}

// Bold marks the row or column that matches the window's present rate or crystal.
QTableWidgetItem* Plain(const QString& text, bool marked) {
  auto* item = new QTableWidgetItem(text);
  QFont font = item->font();
  font.setBold(marked);
  item->setFont(font);
  return item;
}

// Why the table's numbers carry no verdict, or nothing.
QString NotGradedReason(const BaudCheck& check) {
  return check.Verdict == BaudVerdict::NotApplicable ? VerdictConclusion(check) : QString();
}

// An empty note is hidden altogether, so it takes no room in the page's layout.
void ShowNote(QLabel* note, const QString& text) {
  note->setText(text);
  note->setVisible(!text.isEmpty());
}

QTableWidget* NewTable() {
  auto* table = new QTableWidget;
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Tab leaves the table; the arrow keys move inside it.
  table->setTabKeyNavigation(false);
  table->verticalHeader()->setVisible(false);
  table->setWordWrap(false);
  return table;
}

// Selects the row alone; selectRow would toggle it while Ctrl is held.
void MarkCurrent(QTableWidget* table, int row, int column) {
  // Sets the current cell, from which the arrow keys and Return work, together with the selection,
  // so the two start on the same row.
  const QModelIndex index = table->model()->index(row, column);
  table->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QLabel* NewNote() {
  auto* note = new QLabel;
  note->setWordWrap(true);
  note->setVisible(false);
  return note;
}

}  // namespace

BaudPlannerDialog::BaudPlannerDialog(TForm1& form, const UsartSettings& settings, int channel)
    : QDialog(&form), form_(form), settings_(settings), channel_(channel) {
  setObjectName(channel == 0 ? u"BaudPlanner0"_s : u"BaudPlanner1"_s);
  setWindowTitle(channel == 0 ? u"波特率表 - UART0"_s : u"波特率表 - UART1"_s);
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_WindowPropagation);  // the window's font, with its Chinese glyphs
  setModal(false);

  Tabs = new QTabWidget;
  Rates = NewTable();
  Crystals = NewTable();
  RatesNote = NewNote();
  CrystalsNote = NewNote();

  Rates->setColumnCount(kFirstDoubleColumn + kSpeedColumns);
  Rates->setHorizontalHeaderLabels({u"波特率(Bps)"_s, u"UBRR"_s, u"实际波特率"_s, u"误差率"_s,
                                    u"UBRR"_s, u"实际波特率"_s, u"误差率"_s});
  // The captions get no layout: PlaceSpeedCaptions sets their geometry by hand to match the
  // table's columns.
  speedCaptions_ = new QWidget;
  normalCaption_ = new QLabel(u"正常速度"_s, speedCaptions_);
  doubleCaption_ = new QLabel(u"倍速U2X"_s, speedCaptions_);
  for (QLabel* caption : {normalCaption_, doubleCaption_}) {
    caption->setAlignment(Qt::AlignCenter);
    caption->setFrameShape(QFrame::StyledPanel);
  }
  // Without a layout the holder has no size of its own to offer, so its height is taken from a
  // caption.
  speedCaptions_->setFixedHeight(normalCaption_->sizeHint().height());

  auto* ratesPage = new QWidget;
  auto* ratesLayout = new QVBoxLayout(ratesPage);
  ratesLayout->addWidget(RatesNote);
  ratesLayout->addWidget(speedCaptions_);
  // No gap, so the captions sit directly on the table's header.
  ratesLayout->setSpacing(0);
  ratesLayout->addWidget(Rates);
  auto* crystalsPage = new QWidget;
  auto* crystalsLayout = new QVBoxLayout(crystalsPage);
  crystalsLayout->addWidget(CrystalsNote);
  crystalsLayout->addWidget(Crystals);
  Tabs->addTab(ratesPage, u"波特率"_s);
  Tabs->addTab(crystalsPage, u"晶振"_s);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Tabs);

  // Resizing a column, a change of the header's geometry and horizontal scrolling each move the
  // columns, and the captions have to follow.
  const auto place = [this] { PlaceSpeedCaptions(); };
  connect(Rates->horizontalHeader(), &QHeaderView::sectionResized, this, place);
  connect(Rates->horizontalHeader(), &QHeaderView::geometriesChanged, this, place);
  connect(Rates->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
  for (QTableWidget* table : {Rates, Crystals}) {
    // The filter sees the table's keys before the table does, which lets it replace the built-in
    // Copy and Return handling.
    table->installEventFilter(this);
    connect(table, &QTableWidget::cellDoubleClicked, this,
            [this, table](int row, int column) { ApplyCell(table, row, column); });
  }

  // A typed text that the window's handler rejects changes no record, yet
  // it is the box's text, so it gets its row.
  for (const QComboBox* box :
       {static_cast<QComboBox*>(form.Usart[channel].Baud), static_cast<QComboBox*>(form.ComboBox2)})
    connect(box->lineEdit(), &QLineEdit::textChanged, this, [this] { Refresh(); });

  // Comes after the tables, notes and captions have been created, since it fills or moves all of
  // them.
  Refresh();
  resize(720, 520);
}

void BaudPlannerDialog::Refresh() {
  const ctl::ComboBox* baud = form_.Usart[channel_].Baud;
  const QString rate = baud->currentText();
  const QString crystal = form_.ComboBox2->currentText();
  FillRates(WithCurrent(Items(baud), rate), rate);
  // The rate list goes in without the typed text: a rate that is no item of the box gets a row in
  // the first table but no column in this one.
  FillCrystals(WithCurrent(Items(form_.ComboBox2), crystal), crystal, Items(baud), rate);
}

void BaudPlannerDialog::FillRates(const QStringList& rates, const QString& current) {
  // Row n is labelled from rates[n] and filled from plans[n], so the plans must come back in the
  // order of the rates.
  const std::vector<RatePlan> plans = PlanRates(settings_, channel_, Utf8(rates), form_.Format());
  Rates->setRowCount(int(plans.size()));
  QString reason;
  for (int row = 0; row < int(plans.size()); ++row) {
    // setItem gives the item to the table, which deletes the one it replaces; a refresh therefore
    // needs no clearing first.
    Rates->setItem(row, kRateColumn, Plain(rates[row], rates[row] == current));
    for (const BaudCheck& check : plans[row].BySpeed) {
      // The block is picked by the check's own speed, not by its place in BySpeed.
      const int first = check.Speed == SpeedMode::Double ? kFirstDoubleColumn : kFirstNormalColumn;
      // Three texts in either case, because the loop below reads kSpeedColumns of them. A failed
      // check puts its message in the UBRR column and leaves the other two empty.
      QStringList texts;
      if (check.Result)
        texts << Text(DecimalText(check.Result->Ubrr)) << QString::number(check.Result->ActualBaud)
              << Text(check.Result->ErrorText).trimmed();
      else
        texts << Text(check.FailureMessage) << QString() << QString();
      for (int i = 0; i < kSpeedColumns; ++i)
        Rates->setItem(row, first + i, Cell(texts[i], check, form_.Format()));
      // The first reason found is kept and shown once above the table.
      if (reason.isEmpty()) reason = NotGradedReason(check);
    }
  }
  ShowNote(RatesNote, reason);
  Rates->resizeColumnsToContents();
  const int currentRow = int(rates.indexOf(current));
  // Each refresh drops the user's selection and goes back to the row of the window's rate.
  MarkCurrent(Rates, currentRow, kRateColumn);
  // The columns may have new widths now, so the captions are placed last.
  PlaceSpeedCaptions();
}

void BaudPlannerDialog::FillCrystals(const QStringList& crystals, const QString& current,
                                     const QStringList& rates, const QString& currentRate) {
  const std::vector<CrystalPlan> plans =
      PlanCrystals(settings_, channel_, Utf8(crystals), Utf8(rates), form_.Format());
  // Column 0 holds the crystal, so rate i stands in column i + 1.
  Crystals->setColumnCount(int(rates.size()) + 1);
  Crystals->setHorizontalHeaderItem(0, Plain(u"晶振频率(Mhz)"_s, false));
  for (int i = 0; i < rates.size(); ++i)
    Crystals->setHorizontalHeaderItem(i + 1, Plain(rates[i], rates[i] == currentRate));
  Crystals->setRowCount(int(plans.size()));
  // Empties the speeds of every row before they are appended again; leftovers from the last
  // refresh would shift the column lookup in ApplyCell.
  crystalSpeeds_.assign(plans.size(), {});
  QString reason;
  for (int row = 0; row < int(plans.size()); ++row) {
    Crystals->setItem(row, 0, Plain(crystals[row], crystals[row] == current));
    for (int i = 0; i < int(plans[row].ByRate.size()); ++i) {
      const BaudCheck& check = plans[row].ByRate[i];
      QString text =
          check.Result ? Text(check.Result->ErrorText).trimmed() : Text(check.FailureMessage);
      // The cell shows only the better speed, and this suffix tells that it is the double one.
      if (check.Speed == SpeedMode::Double) text += u" ×2"_s;
      Crystals->setItem(row, i + 1, Cell(text, check, form_.Format()));
      crystalSpeeds_[row].push_back(check.Speed);
      if (reason.isEmpty()) reason = NotGradedReason(check);
    }
  }
  ShowNote(CrystalsNote, reason);
  Crystals->resizeColumnsToContents();
  const int currentRow = int(crystals.indexOf(current));
  // A rate at index 2 gives column 3. A typed rate that is not in the list gives -1 + 1 = 0, the
  // crystal's own column.
  MarkCurrent(Crystals, currentRow, std::max<int>(0, int(rates.indexOf(currentRate)) + 1));
}

void BaudPlannerDialog::PlaceSpeedCaptions() {
  const QHeaderView* header = Rates->horizontalHeader();
  // The captions' holder starts at the table's outer edge, while section positions count from
  // inside its frame. With a frame of 1, a first section at 80 and widths of 50, 90 and 70, the
  // caption starts at 81 and is 210 wide. Scrolling to the right can make the position negative,
  // which moves the caption out to the left.
  const int left = Rates->frameWidth();
  const auto span = [&](QLabel* caption, int first) {
    int width = 0;
    for (int i = first; i < first + kSpeedColumns; ++i) width += header->sectionSize(i);
    caption->setGeometry(left + header->sectionViewportPosition(first), 0, width,
                         speedCaptions_->height());
  };
  span(normalCaption_, kFirstNormalColumn);
  span(doubleCaption_, kFirstDoubleColumn);
}

void BaudPlannerDialog::ApplyCell(QTableWidget* table, int row, int column) {
  // The current row is -1 when the table has no current cell, and Return passes that on.
  if (row < 0 || row >= table->rowCount()) return;
  // Read before the first handler runs: each one refreshes these tables.
  std::optional<QString> crystal, rate;
  // An empty optional means that the box or tick is left alone; a pick in the rate column changes
  // no speed.
  std::optional<bool> doubleSpeed;
  if (table == Rates) {
    rate = Rates->item(row, kRateColumn)->text();
    if (column >= kFirstNormalColumn) doubleSpeed = column >= kFirstDoubleColumn;
  } else {
    crystal = Crystals->item(row, 0)->text();
    // A pick in the crystal column applies the crystal alone.
    if (column > 0) {
      rate = Crystals->horizontalHeaderItem(column)->text();
      // The speeds have no entry for the crystal column, hence the - 1.
      doubleSpeed = crystalSpeeds_[row][column - 1] == SpeedMode::Double;
    }
  }
  TForm1& form = form_;  // this dialog may be gone once a handler has run
  // These pointers are fetched now for the same reason: the function below uses only locals and no
  // member of the dialog.
  ctl::ComboBox* baud = form.Usart[channel_].Baud;
  ctl::CheckBox* u2x = form.Usart[channel_].DoubleSpeed;
  Application::Dispatch(&form, [&] {
    // As the user's pick: the text, then the box's change handler. A failure
    // puts the text back, and what is after it does not happen.
    const auto pick = [](ctl::ComboBox* box, const QString& text) {
      const QString before = box->currentText();
      box->SetText(text);
      try {
        if (box->OnChange) box->OnChange();
      } catch (...) {
        box->SetText(before);
        throw;
      }
    };
    // The order matters when one step fails: if the rate is rejected, the crystal applied before
    // it stays, the rate's old text returns and the speed is not touched.
    if (crystal) pick(form.ComboBox2, *crystal);
    if (rate) pick(baud, *rate);
    if (doubleSpeed) u2x->setChecked(*doubleSpeed);  // runs its click handler on a change
  });
}

QString BaudPlannerDialog::SelectedRowsText(QTableWidget* table) const {
  QStringList header;
  for (int column = 0; column < table->columnCount(); ++column) {
    QString name = table->horizontalHeaderItem(column)->text();
    // Both speeds use the same three column names, and the captions above them are not part of the
    // header, so the copied text needs the suffix.
    if (table == Rates && column >= kFirstDoubleColumn) name += u" 倍速U2X"_s;
    header << name;
  }
  // selectedRows need not follow the table's order; the set sorts the rows from top to bottom.
  std::set<int> rows;
  for (const QModelIndex& index : table->selectionModel()->selectedRows()) rows.insert(index.row());
  QStringList lines{header.join(u'\t')};
  for (int row : rows) {
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
      const QTableWidgetItem* item = table->item(row, column);
      // A missing item becomes an empty cell, which keeps the later columns in line with the
      // header.
      cells << (item ? item->text() : QString());
    }
    lines << cells.join(u'\t');
  }
  return lines.join(u'\n') + u'\n';
}

bool BaudPlannerDialog::eventFilter(QObject* watched, QEvent* event) {
  auto* table = qobject_cast<QTableWidget*>(watched);
  if (table && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
      QApplication::clipboard()->setText(SelectedRowsText(table));
      // Returning true ends the event here, so the table's own Copy does not overwrite the
      // clipboard.
      return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, so that one is ignored. With Ctrl,
    // Shift or Alt held the key goes on to the normal handling.
    if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      ApplyCell(table, table->currentRow(), table->currentColumn());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The window's side: the baud boxes' menu item, one dialog per channel, and
// the refresh that follows every change the tables depend on.

void TForm1::AddBaudPlannerItems() {
  for (int c : {0, 1}) {
    QLineEdit* edit = Usart[c].Baud->lineEdit();
    // The action belongs to the edit, not to a menu, so it outlives each menu it is shown in.
    BaudPlannerItems[c] = new QAction(u"波特率表…"_s, edit);
    connect(BaudPlannerItems[c], &QAction::triggered, this,
            [this, c] { Application::Dispatch(this, [this, c] { ShowBaudPlanner(c); }); });
    // Qt's own menu, then ours, as the pane's.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, edit, [this, edit, c](const QPoint& at) {
      QMenu* menu = edit->createStandardContextMenu();
      menu->addSeparator();
      menu->addAction(BaudPlannerItems[c]);
      // popup returns while the menu is still open, so the menu cannot be a local object; it
      // deletes itself on closing, and the next request builds a new one.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(edit->mapToGlobal(at));
    });
  }
}

void TForm1::ShowBaudPlanner(int channel) {
  // A planner that is already open is reused and brought to the front, so a channel never gets a
  // second one from here.
  if (!BaudPlanners[channel])
    BaudPlanners[channel] = new BaudPlannerDialog(*this, settings_, channel);
  BaudPlannerDialog* planner = BaudPlanners[channel];
  planner->show();
  planner->raise();
  planner->activateWindow();
}

void TForm1::RefreshBaudPlanner(int channel) {
  BaudPlannerDialog* planner = BaudPlanners[channel];
  if (!planner) return;
  // Only channel 1 depends on the chosen chip; channel 0 is refreshed whatever the chip is.
  if (channel == 1 && !IsDualUsartMcu(ComboBox3->currentText().toStdString()))
    planner->close();  // the channel is out of view
  else
    planner->Refresh();
}
