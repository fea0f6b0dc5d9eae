#include "platform/qt/planner_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <set>
#include <vector>

#include "platform/qt/application.h"
#include "platform/qt/controls.h"
#include "window/placement.h"
#include "window/planner_cell_colors.h"

using namespace Qt::StringLiterals;

namespace qtui {

namespace {

ui::Color U(const QColor& color) {
  return {static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
          static_cast<std::uint8_t>(color.blue())};
}

// A tinted cell keeps its tint when selected: the selection is a frame
// around it, so the verdict stays in view. A mark is drawn at the cell's
// left, away from the right-aligned digits.
class VerdictDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem cell(option);
    const bool tinted = index.data(Qt::BackgroundRole).isValid();
    const bool selected = option.state & QStyle::State_Selected;
    if (tinted) cell.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, cell, index);
    const QString mark = index.data(PlannerView::kMarkRole).toString();
    painter->save();
    if (!mark.isEmpty()) {
      const QVariant foreground = index.data(Qt::ForegroundRole);
      painter->setPen(foreground.isValid() ? foreground.value<QBrush>().color()
                                           : option.palette.color(QPalette::Text));
      painter->drawText(option.rect.adjusted(kMarkMargin, 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter, mark);
    }
    if (tinted && selected) {
      QPen frame(option.palette.color(QPalette::Active, QPalette::Highlight), 2);
      frame.setJoinStyle(Qt::MiterJoin);
      painter->setPen(frame);
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString mark = index.data(PlannerView::kMarkRole).toString();
    if (!mark.isEmpty())
      size.rwidth() += option.fontMetrics.horizontalAdvance(mark) + 2 * kMarkMargin;
    return size;
  }

 private:
  static constexpr int kMarkMargin = 4;
};

// A cell asks the owner for its tooltip when one is to be shown.
class CellItem : public QTableWidgetItem {
 public:
  CellItem(const QString& text, const PlannerView* dialog, int table)
      : QTableWidgetItem(text), dialog_(dialog), table_(table) {}

  QVariant data(int role) const override {
    if (role != Qt::ToolTipRole || !dialog_ || !dialog_->OnToolTip)
      return QTableWidgetItem::data(role);
    const QString tip = Q(dialog_->OnToolTip(table_, row(), column()));
    return tip.isEmpty() ? QVariant() : QVariant(tip);
  }

 private:
  const PlannerView* dialog_;
  int table_;
};

// A header's item, or a cell's with the dialog and table that give its tooltip.
QTableWidgetItem* Item(const ui::PlannerCell& cell, const QPalette& colours,
                       const PlannerView* dialog = nullptr, int table = 0) {
  QTableWidgetItem* item =
      dialog ? new CellItem(Q(cell.Text), dialog, table) : new QTableWidgetItem(Q(cell.Text));
  if (cell.Bold) {
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
  }
  if (!cell.Description.empty()) item->setData(Qt::AccessibleDescriptionRole, Q(cell.Description));
  if (!cell.Mark.empty()) item->setData(PlannerView::kMarkRole, Q(cell.Mark));
  if (cell.RightAligned) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Only what differs from the theme is set, so a plain cell follows it.
  const ui::Color text = U(colours.color(QPalette::Active, QPalette::Text));
  const PlannerCellColors look =
      CellColors(cell.Tint, text, U(colours.color(QPalette::Active, QPalette::Base)));
  if (look.Tinted) item->setBackground(Q(look.Background));
  if (look.Tinted || look.Text != text) item->setForeground(Q(look.Text));
  return item;
}

QTableWidgetItem* HeaderItem(const std::string& text, const std::vector<std::string>& accessible,
                             int index, bool bold, const QPalette& colours) {
  ui::PlannerCell header;
  header.Text = text;
  header.Bold = bold;
  QTableWidgetItem* item = Item(header, colours);
  if (index < int(accessible.size())) item->setData(Qt::AccessibleTextRole, Q(accessible[index]));
  return item;
}

QTableWidget* NewTable(QObject* parent) {
  auto* table = new QTableWidget;
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Tab leaves the table; the arrow keys move inside it.
  table->setTabKeyNavigation(false);
  table->verticalHeader()->setVisible(false);
  table->setWordWrap(false);
  table->setItemDelegate(new VerdictDelegate(parent));
  // Rows at the font's own height (Fill), not the style's roomy default;
  // the table asks for the room its content takes.
  QHeaderView* rows = table->verticalHeader();
  rows->setMinimumSectionSize(1);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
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

// Only X11 lets a program place its windows; elsewhere the compositor does.
bool PlacesItsWindows() { return QGuiApplication::platformName() == u"xcb"_s; }

ui::Rect R(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

PlannerView::PlannerView(QWidget* owner, const QString& title) : QDialog(owner) {
  setWindowTitle(title);
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_WindowPropagation);  // the window's font, with its Chinese glyphs
  setModal(false);
  if (owner) setFont(owner->font());  // rows are sized by it before the first show

  Tabs = new QTabWidget;
  Tables = {NewTable(this), NewTable(this)};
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

  // "诊断": the rate a terminal reads the device's text at, and its reading.
  Seen = new QLineEdit;
  Seen->setAccessibleName(u"终端能正确读出文字时的波特率(Bps)"_s);
  DiagnosisText = new QLabel;
  DiagnosisText->setWordWrap(true);
  DiagnosisText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  DiagnosisText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Room for a reading's lines, wrapped, before the window is fitted to it.
  DiagnosisText->setMinimumHeight(7 * DiagnosisText->fontMetrics().lineSpacing());
  auto* diagnosisPage = new QWidget;
  auto* diagnosisLayout = new QVBoxLayout(diagnosisPage);
  auto* seenRow = new QHBoxLayout;
  auto* seenCaption = new QLabel(u"终端能正确读出文字时的波特率(Bps)："_s);
  seenCaption->setBuddy(Seen);
  seenRow->addWidget(seenCaption);
  seenRow->addWidget(Seen, 1);
  diagnosisLayout->addLayout(seenRow);
  diagnosisLayout->addWidget(DiagnosisText, 1);
  Tabs->addTab(diagnosisPage, u"诊断"_s);
  for (int t = 0; t < Tabs->count(); ++t) Tabs->widget(t)->setAccessibleName(Tabs->tabText(t));

  // The link's two ends, over every tab. They never widen the window: the
  // tables do.
  ClockSource = new QComboBox;
  ClockSource->setAccessibleName(u"本端时钟源"_s);
  ClockTolerance = new QLineEdit;
  ClockTolerance->setAccessibleName(u"本端时钟误差"_s);
  OtherEnd = new QComboBox;
  OtherEnd->setAccessibleName(u"对端"_s);
  PeerRate = new QLineEdit;
  PeerRate->setAccessibleName(u"对端波特率(Bps)"_s);
  PeerTolerance = new QLineEdit;
  PeerTolerance->setAccessibleName(u"对端误差"_s);
  ResetLink = new QPushButton(u"重置"_s);
  ResetLink->setAutoDefault(false);  // Return in a box is no click on it
  ResetLink->setAccessibleDescription(u"对端恢复为未知，按单端判断"_s);
  for (QLineEdit* edit : {ClockTolerance, PeerRate, PeerTolerance}) edit->setMaximumWidth(90);
  LinkNote = NewNote();
  auto* linkPanel = new QWidget;
  auto* link = new QGridLayout(linkPanel);
  link->setContentsMargins(0, 0, 0, 0);
  link->addWidget(new QLabel(u"本端时钟"_s), 0, 0);
  link->addWidget(ClockSource, 0, 1);
  link->addWidget(new QLabel(u"误差"_s), 0, 2);
  link->addWidget(ClockTolerance, 0, 3);
  link->addWidget(new QLabel(u"对端"_s), 1, 0);
  link->addWidget(OtherEnd, 1, 1);
  link->addWidget(new QLabel(u"误差"_s), 1, 2);
  link->addWidget(PeerTolerance, 1, 3);
  link->addWidget(new QLabel(u"波特率"_s), 1, 4);
  link->addWidget(PeerRate, 1, 5);
  link->addWidget(ResetLink, 0, 5);
  link->setColumnStretch(6, 1);
  linkPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  LinkNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(linkPanel);
  layout->addWidget(LinkNote);
  layout->addWidget(Tabs);

  for (QComboBox* list : {ClockSource, OtherEnd})
    connect(list, &QComboBox::activated, this, [this] { LinkChanged(); });
  for (QLineEdit* edit : {ClockTolerance, PeerRate, PeerTolerance})
    connect(edit, &QLineEdit::textEdited, this, [this] { LinkChanged(); });
  connect(ResetLink, &QPushButton::clicked, this, [this] {
    ClockSource->setCurrentIndex(0);
    OtherEnd->setCurrentIndex(0);
    LinkChanged();
  });
  connect(Seen, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!OnSeenChange) return;
    const std::string seen = text.toStdString();
    Application::Dispatch(parentWidget(), [&] { OnSeenChange(seen); });
  });

  // The crystals head their rows, under their caption in the corner.
  QHeaderView* crystals = Tables[1]->verticalHeader();
  crystals->setVisible(true);
  crystals->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  if (auto* corner = Tables[1]->findChild<QAbstractButton*>()) corner->installEventFilter(this);
  connect(crystals, &QHeaderView::sectionDoubleClicked, this,
          [this](int row) { Pick(1, row, -1); });

  const auto place = [this] { PlaceSpanCaptions(); };
  QTableWidget* rates = Tables[0];
  connect(rates->horizontalHeader(), &QHeaderView::sectionResized, this, place);
  connect(rates->horizontalHeader(), &QHeaderView::geometriesChanged, this, place);
  connect(rates->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
  // Escape and reject() close a dialog without a close event.
  connect(this, &QDialog::finished, this, [this] { NotifyClosed(); });
  connect(Tabs, &QTabWidget::currentChanged, this, [this](int page) {
    // The owner brings the page's table up to date before it is measured.
    if (OnPageChange) Application::Dispatch(parentWidget(), [&] { OnPageChange(page); });
    // A maximised or full-screen window keeps the size it was given: on
    // Wayland a frame of another size ends the connection.
    const bool large = windowHandle() && (windowHandle()->windowStates() &
                                          (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (sized_ && !large) FitToContent(false);
  });
  for (int t : {0, 1}) {
    Tables[t]->installEventFilter(this);
    connect(Tables[t], &QTableWidget::cellDoubleClicked, this,
            [this, t](int row, int column) { Pick(t, row, column); });
    connect(Tables[t]->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, t](const QModelIndex& current) {
              if (filling_ || !current.isValid() || !OnCurrentChange) return;
              Application::Dispatch(parentWidget(),
                                    [&] { OnCurrentChange(t, current.row(), current.column()); });
            });
  }
}

void PlannerView::Show(const ui::PlannerTable& rates, const ui::PlannerTable& crystals,
                       const std::array<bool, 2>& changed) {
  if (captions_.empty()) {
    for (const ui::PlannerTable::Span& span : rates.Spans) {
      auto* caption = new QLabel(Q(span.Caption), spanCaptions_);
      caption->setAlignment(Qt::AlignCenter);
      caption->setFrameShape(QFrame::StyledPanel);
      captions_.emplace_back(caption, span);
      spanCaptions_->setFixedHeight(caption->sizeHint().height());
    }
  }
  if (changed[0]) Fill(0, rates);
  if (changed[1]) Fill(1, crystals);
  PlaceSpanCaptions();
  if (!sized_) {
    sized_ = true;
    FitToContent(true);
  }
  // A note shown or hidden changes the tables' height once laid out: the
  // current row stays in view.
  QMetaObject::invokeMethod(
      this,
      [this] {
        for (QTableWidget* table : Tables)
          if (table->currentIndex().isValid()) table->scrollTo(table->currentIndex());
      },
      Qt::QueuedConnection);
}

namespace {

// Sets what changed only; a box the user is typing in keeps its text.
void SetItems(QComboBox* list, const std::vector<std::string>& items, int index) {
  QStringList texts;
  for (const std::string& item : items) texts << Q(item);
  QStringList shown;
  for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
  if (shown != texts) {
    list->clear();
    list->addItems(texts);
  }
  if (list->currentIndex() != index) list->setCurrentIndex(index);
}

void SetEdit(QLineEdit* edit, const std::string& text, bool editable) {
  if (edit->isEnabled() != editable) edit->setEnabled(editable);
  const QString wanted = Q(text);
  if (!edit->hasFocus() && edit->text() != wanted) edit->setText(wanted);
}

}  // namespace

void PlannerView::ShowLink(const ui::PlannerLinkControls& controls) {
  if (controls == link_ && ClockSource->count() > 0) return;
  link_ = controls;
  SetItems(ClockSource, controls.ClockItems, controls.ClockIndex);
  SetItems(OtherEnd, controls.PeerItems, controls.PeerIndex);
  SetEdit(ClockTolerance, controls.ClockTolerance, controls.ClockToleranceEditable);
  SetEdit(PeerRate, controls.PeerRate, controls.PeerRateEditable);
  SetEdit(PeerTolerance, controls.PeerTolerance, controls.PeerRateEditable);
  ResetLink->setEnabled(controls.Resettable);
  LinkNote->setText(Q(controls.Note));
  LinkNote->setVisible(!controls.Note.empty());
}

void PlannerView::ShowDiagnosis(const ui::PlannerDiagnosis& page) {
  const QString seen = Q(page.Seen);
  if (!Seen->hasFocus() && Seen->text() != seen) Seen->setText(seen);
  QString lines;
  for (const std::string& line : page.Lines) lines += (lines.isEmpty() ? u""_s : u"\n"_s) + Q(line);
  if (DiagnosisText->text() != lines) DiagnosisText->setText(lines);
}

void PlannerView::LinkChanged() {
  if (!OnLinkChange) return;
  const ui::PlannerLinkPick pick{ClockSource->currentIndex(), ClockTolerance->text().toStdString(),
                                 OtherEnd->currentIndex(), PeerRate->text().toStdString(),
                                 PeerTolerance->text().toStdString()};
  Application::Dispatch(parentWidget(), [&] { OnLinkChange(pick); });
}

void PlannerView::Fill(int t, const ui::PlannerTable& content) {
  QTableWidget* table = Tables[t];
  const QPalette& colours = table->palette();
  filling_ = true;
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  const QString name = Q(content.Name);
  if (table->accessibleName() != name) table->setAccessibleName(name);
  // A table of the same shape keeps its items: only the cells and headers
  // that changed are set again, and only their columns are sized anew.
  const ui::PlannerTable& before = shown_[t];
  const bool inPlace = table->columnCount() == int(content.Header.size()) &&
                       table->rowCount() == int(content.Rows.size()) &&
                       before.Rows.size() == content.Rows.size() &&
                       before.Header.size() == content.Header.size() &&
                       before.RowHeaders.size() == content.RowHeaders.size() &&
                       before.AccessibleRowHeaders.size() == content.AccessibleRowHeaders.size();
  std::set<int> resized;
  table->setColumnCount(int(content.Header.size()));
  for (int column = 0; column < int(content.Header.size()); ++column) {
    const bool marked = column == content.MarkedHeader;
    if (inPlace && before.Header[column] == content.Header[column] &&
        (column == before.MarkedHeader) == marked &&
        (column < int(before.AccessibleHeader.size())
             ? column < int(content.AccessibleHeader.size()) &&
                   before.AccessibleHeader[column] == content.AccessibleHeader[column]
             : column >= int(content.AccessibleHeader.size())))
      continue;
    table->setHorizontalHeaderItem(
        column,
        HeaderItem(content.Header[column], content.AccessibleHeader, column, marked, colours));
    resized.insert(column);
  }
  table->setRowCount(int(content.Rows.size()));
  // A table without row headers on screen still names its rows for a
  // screen reader.
  const int headed = int(std::max(content.RowHeaders.size(), content.AccessibleRowHeaders.size()));
  for (int row = 0; row < headed; ++row) {
    const bool shownHeader = row < int(content.RowHeaders.size());
    const bool named = row < int(content.AccessibleRowHeaders.size());
    if (inPlace && (!shownHeader || before.RowHeaders[row] == content.RowHeaders[row]) &&
        (!named || before.AccessibleRowHeaders[row] == content.AccessibleRowHeaders[row]))
      continue;
    QTableWidgetItem* header =
        Item(shownHeader ? content.RowHeaders[row] : ui::PlannerCell{}, colours);
    if (named) header->setData(Qt::AccessibleTextRole, Q(content.AccessibleRowHeaders[row]));
    table->setVerticalHeaderItem(row, header);
  }
  if (!content.RowHeaderCaption.empty()) {
    cornerCaption_ = Q(content.RowHeaderCaption);
    table->verticalHeader()->setMinimumWidth(
        table->verticalHeader()->fontMetrics().horizontalAdvance(cornerCaption_) + 12);
  }
  for (int row = 0; row < int(content.Rows.size()); ++row)
    for (int column = 0; column < int(content.Rows[row].size()); ++column) {
      const ui::PlannerCell& cell = content.Rows[row][column];
      if (inPlace && column < int(before.Rows[row].size()) && before.Rows[row][column] == cell &&
          table->item(row, column))
        continue;
      table->setItem(row, column, Item(cell, colours, this, t));
      resized.insert(column);
    }
  Notes[t]->setText(Q(content.Note));
  Notes[t]->setVisible(!content.Note.empty());
  if (inPlace)
    for (int column : resized) table->resizeColumnToContents(column);
  else
    table->resizeColumnsToContents();
  MarkCurrent(table, content.CurrentRow, content.CurrentColumn);
  shown_[t] = content;
  filling_ = false;
}

void PlannerView::PlaceSpanCaptions() {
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

void PlannerView::FitToContent(bool place) {
  // The tabs ask for the largest page; the shown one is what counts.
  QSize pages;
  for (int t = 0; t < Tabs->count(); ++t) pages = pages.expandedTo(Tabs->widget(t)->sizeHint());
  QSize shown = Tabs->currentWidget()->sizeHint();
  // The diagnosis, whose page asks for little, reads as wide as the rates'
  // table: the link's controls above keep their room.
  if (Tabs->currentWidget() == DiagnosisText->parentWidget())
    shown.setWidth(std::max(shown.width(), Tabs->widget(0)->sizeHint().width()));
  const QSize wanted = sizeHint() - pages + shown;
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!PlacesItsWindows() || !owner || !owner->isVisible()) {
    resize(wanted.boundedTo(desktop.size()));
  } else if (place) {
    // Our frame is not known before the map: the owner's, from the same
    // window manager, stands in for it.
    const QRect ownerFrame = owner->frameGeometry();
    const QMargins frame(owner->geometry().left() - ownerFrame.left(),
                         owner->geometry().top() - ownerFrame.top(),
                         ownerFrame.right() - owner->geometry().right(),
                         ownerFrame.bottom() - owner->geometry().bottom());
    // Never on top of the other channel's planner.
    std::vector<ui::Rect> others;
    for (QWidget* other : QApplication::topLevelWidgets())
      if (other != this && other->isVisible() && qobject_cast<PlannerView*>(other))
        others.push_back(R(other->frameGeometry()));
    const ui::Rect outer =
        PlaceBesideClear(R(ownerFrame), others, wanted.width() + frame.left() + frame.right(),
                         wanted.height() + frame.top() + frame.bottom(), R(desktop));
    resize(outer.Width - frame.left() - frame.right(), outer.Height - frame.top() - frame.bottom());
    move(outer.Left, outer.Top);  // the frame's corner
  } else {
    // Within the room on the side it is on, that side's edge kept.
    const QRect ownerFrame = owner->frameGeometry(), mine = frameGeometry();
    const int extra = mine.width() - width();
    int room = desktop.width() - extra;
    if (mine.left() >= ownerFrame.right()) room = desktop.right() + 1 - mine.left() - extra;
    const bool onTheLeft = mine.right() <= ownerFrame.left();
    if (onTheLeft) room = mine.right() + 1 - desktop.left() - extra;
    const QSize size(std::min(wanted.width(), room),
                     std::min(wanted.height(), desktop.height() - (mine.height() - height())));
    const int right = mine.right();
    resize(size);
    if (onTheLeft) move(right + 1 - size.width() - extra, mine.top());
  }
  // The first row and the current one in view.
  for (QTableWidget* table : Tables) {
    table->verticalScrollBar()->setValue(0);
    table->horizontalScrollBar()->setValue(0);
    if (table->currentIndex().isValid()) table->scrollTo(table->currentIndex());
  }
}

void PlannerView::BringToFront() {
  // weston gives a click on a window to its last child window, so a planner
  // mapped as the main window's child would take every key typed there.
  if (QGuiApplication::platformName().startsWith(u"wayland"_s)) {
    if (!isVisible()) {
      create();
      windowHandle()->setTransientParent(nullptr);
    } else if (!isActiveWindow()) {
      // A Wayland program cannot raise its window, and weston keeps no list
      // of minimised ones: mapped again, it comes to the front.
      hide();
      setWindowState(windowState() & ~Qt::WindowMinimized);
    }
  }
  show();
  raise();
  activateWindow();
  if (!focused_) {
    focused_ = true;
    const int shown = Tabs->currentIndex();
    if (shown == 0 || shown == 1)
      Tables[shown]->setFocus(Qt::OtherFocusReason);
    else
      Seen->setFocus(Qt::OtherFocusReason);
  }
}

void PlannerView::Pick(int table, int row, int column) {
  if (!OnPick) return;
  // The owner's handlers may close and delete this window: nothing of it is
  // used after the pick.
  QWidget* owner = parentWidget();
  const auto pick = OnPick;
  Application::Dispatch(owner, [&] { pick(table, row, column); });
}

QString PlannerView::SelectedRowsText(int t) const {
  std::vector<int> rows;
  for (const QModelIndex& index : Tables[t]->selectionModel()->selectedRows())
    rows.push_back(index.row());
  return OnCopyRows ? Q(OnCopyRows(t, rows)) : QString();
}

bool PlannerView::eventFilter(QObject* watched, QEvent* event) {
  // The corner over the crystals shows their caption, as a header does.
  if (event->type() == QEvent::Paint && watched != Tables[0] && watched != Tables[1]) {
    auto* corner = static_cast<QWidget*>(watched);
    QStyleOptionHeader header;
    header.initFrom(corner);
    header.state |= QStyle::State_Raised;
    header.position = QStyleOptionHeader::OnlyOneSection;
    header.text = cornerCaption_;
    header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QPainter painter(corner);
    corner->style()->drawControl(QStyle::CE_Header, &header, &painter, corner);
    return true;
  }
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

void PlannerView::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
  if (event->isAccepted()) NotifyClosed();
}

PlannerView::~PlannerView() {
  // The tabs go after this object's members: a page they turn to then is
  // nobody's business.
  disconnect(Tabs, nullptr, this, nullptr);
  NotifyClosed();
}

void PlannerView::NotifyClosed() {
  if (!OnClose) return;
  const auto closed = std::move(OnClose);
  OnClose = nullptr;
  closed();
}

}  // namespace qtui
