#include "platform/qt/planner_view.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <set>

#include "platform/qt/application.h"
#include "platform/qt/controls.h"
#include "window/baud_verdict_text.h"

using namespace Qt::StringLiterals;

namespace {

QTableWidgetItem* Item(const ui::PlannerCell& cell) {
  auto* item = new QTableWidgetItem(ctl::Q(cell.Text));
  if (cell.Bold) {
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
  }
  if (!cell.ToolTip.empty()) item->setToolTip(ctl::Q(cell.ToolTip));
  if (cell.RightAligned) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The verdict's look: a tinted background, or grey digits when nothing is graded.
  const auto tint = [item](BaudVerdict verdict) {
    item->setBackground(ctl::Q(*VerdictBackground(verdict)));
    item->setForeground(QColor(Qt::black));  // dark on the light tint, whatever the theme
  };
  switch (cell.Tint) {
    case ui::PlannerCell::Look::NotGraded:
      item->setForeground(QApplication::palette().brush(QPalette::Disabled, QPalette::Text));
      break;
    case ui::PlannerCell::Look::Marginal:
      tint(BaudVerdict::Marginal);
      break;
    case ui::PlannerCell::Look::Bad:
      tint(BaudVerdict::Bad);
      break;
    case ui::PlannerCell::Look::Plain:
      break;
  }
  return item;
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

BaudPlannerDialog::BaudPlannerDialog(QWidget* owner, const QString& title) : QDialog(owner) {
  setWindowTitle(title);
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_WindowPropagation);  // the window's font, with its Chinese glyphs
  setModal(false);

  Tabs = new QTabWidget;
  Tables = {NewTable(), NewTable()};
  Notes = {NewNote(), NewNote()};
  spanCaptions_ = new QWidget;

  auto* ratesPage = new QWidget;
  auto* ratesLayout = new QVBoxLayout(ratesPage);
  ratesLayout->addWidget(Notes[0]);
  ratesLayout->addWidget(spanCaptions_);
  ratesLayout->setSpacing(0);
  ratesLayout->addWidget(Tables[0]);
  auto* crystalsPage = new QWidget;
  auto* crystalsLayout = new QVBoxLayout(crystalsPage);
  crystalsLayout->addWidget(Notes[1]);
  crystalsLayout->addWidget(Tables[1]);
  Tabs->addTab(ratesPage, u"波特率"_s);
  Tabs->addTab(crystalsPage, u"晶振"_s);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Tabs);

  const auto place = [this] { PlaceSpanCaptions(); };
  QTableWidget* rates = Tables[0];
  connect(rates->horizontalHeader(), &QHeaderView::sectionResized, this, place);
  connect(rates->horizontalHeader(), &QHeaderView::geometriesChanged, this, place);
  connect(rates->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
  // Escape and reject() close a dialog without a close event.
  connect(this, &QDialog::finished, this, [this] { NotifyClosed(); });
  for (int t : {0, 1}) {
    Tables[t]->installEventFilter(this);
    connect(Tables[t], &QTableWidget::cellDoubleClicked, this,
            [this, t](int row, int column) { Pick(t, row, column); });
  }
}

void BaudPlannerDialog::Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals) {
  if (captions_.empty()) {
    for (const ui::PlannerTable::Span& span : rates.Spans) {
      auto* caption = new QLabel(ctl::Q(span.Caption), spanCaptions_);
      caption->setAlignment(Qt::AlignCenter);
      caption->setFrameShape(QFrame::StyledPanel);
      captions_.emplace_back(caption, span);
      spanCaptions_->setFixedHeight(caption->sizeHint().height());
    }
  }
  Fill(0, rates);
  Fill(1, crystals);
  PlaceSpanCaptions();
  if (!sized_) {
    sized_ = true;
    resize(720, 520);
  }
}

void BaudPlannerDialog::Fill(int t, const ui::PlannerTable& content) {
  QTableWidget* table = Tables[t];
  table->setColumnCount(int(content.Header.size()));
  for (int column = 0; column < int(content.Header.size()); ++column) {
    ui::PlannerCell header;
    header.Text = content.Header[column];
    header.Bold = column == content.MarkedHeader;
    table->setHorizontalHeaderItem(column, Item(header));
  }
  table->setRowCount(int(content.Rows.size()));
  for (int row = 0; row < int(content.Rows.size()); ++row)
    for (int column = 0; column < int(content.Rows[row].size()); ++column)
      table->setItem(row, column, Item(content.Rows[row][column]));
  Notes[t]->setText(ctl::Q(content.Note));
  Notes[t]->setVisible(!content.Note.empty());
  table->resizeColumnsToContents();
  MarkCurrent(table, content.CurrentRow, content.CurrentColumn);
}

void BaudPlannerDialog::PlaceSpanCaptions() {
  const QTableWidget* rates = Tables[0];
  const QHeaderView* header = rates->horizontalHeader();
  const int left = rates->frameWidth();
  for (const auto& [caption, span] : captions_) {
    int width = 0;
    for (int i = span.FirstColumn; i < span.FirstColumn + span.Columns; ++i)
      width += header->sectionSize(i);
    caption->setGeometry(left + header->sectionViewportPosition(span.FirstColumn), 0, width,
                         spanCaptions_->height());
  }
}

void BaudPlannerDialog::BringToFront() {
  show();
  raise();
  activateWindow();
}

void BaudPlannerDialog::Pick(int table, int row, int column) {
  if (!OnPick) return;
  // The owner's handlers may close and delete this window: nothing of it is
  // used after the pick.
  QWidget* owner = parentWidget();
  const auto pick = OnPick;
  Application::Dispatch(owner, [&] { pick(table, row, column); });
}

QString BaudPlannerDialog::SelectedRowsText(int t) const {
  std::vector<int> rows;
  for (const QModelIndex& index : Tables[t]->selectionModel()->selectedRows())
    rows.push_back(index.row());
  return OnCopyRows ? ctl::Q(OnCopyRows(t, rows)) : QString();
}

bool BaudPlannerDialog::eventFilter(QObject* watched, QEvent* event) {
  const int t = watched == Tables[0] ? 0 : watched == Tables[1] ? 1 : -1;
  if (t >= 0 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
      QApplication::clipboard()->setText(SelectedRowsText(t));
      return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      Pick(t, Tables[t]->currentRow(), Tables[t]->currentColumn());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void BaudPlannerDialog::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
  if (event->isAccepted()) NotifyClosed();
}

BaudPlannerDialog::~BaudPlannerDialog() { NotifyClosed(); }

void BaudPlannerDialog::NotifyClosed() {
  if (!OnClose) return;
  const auto closed = std::move(OnClose);
  OnClose = nullptr;
  closed();
}
