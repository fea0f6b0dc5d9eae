#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <iostream>

#include "platform/qt/planner_view.h"
#include "settings/baud_verdict.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "window/baud_verdict_text.h"
#include "window/form.h"

using namespace Qt::StringLiterals;

// Numbers from exact rational arithmetic (tests/tools/exact_reference.py,
// section "Baud planner"): 16 MHz, 8N1.

namespace {

constexpr int k16MHz = 18;   // crystal list index of "16.0000"
constexpr int k115200 = 14;  // baud list index
constexpr int k9600 = 5;
constexpr int kNormalUbrr = 1;  // "波特率" columns
constexpr int kDoubleUbrr = 4;
constexpr int kDoubleError = 6;
constexpr int kRateColumn = 0;
constexpr int k43000 = 10;  // marginal at 7.3728 MHz

// Right-clicks the box's edit field and picks the planner's item from the menu.
qtui::PlannerView* OpenFromMenu(TForm1& form, int channel) {
  QLineEdit* edit = W(form.Usart[channel].Baud)->lineEdit();
  const QPoint at(10, edit->height() / 2);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
  QCoreApplication::sendEvent(edit, &click);
  QMenu* menu = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr;
  }));
  if (!menu) return nullptr;
  const QList<QAction*> actions = menu->actions();
  EXPECT_GT(actions.size(), 3);  // Qt's own items stay
  EXPECT_EQ(actions.back()->text(), u"波特率表…"_s);
  actions.back()->trigger();
  menu->close();
  qtui::PlannerView* planner = W(form.BaudPlannerView(channel));
  EXPECT_TRUE(planner && QTest::qWaitFor([&] { return planner->isVisible(); }));
  return planner;
}

int RowOf(const QTableWidget* table, const QString& first) {
  for (int row = 0; row < table->rowCount(); ++row)
    if (table->item(row, 0)->text() == first) return row;
  return -1;
}

QStringList RowTexts(const QTableWidget* table, int row) {
  QStringList texts;
  for (int column = 0; column < table->columnCount(); ++column)
    texts << table->item(row, column)->text();
  return texts;
}

// As a platform delivers a double-click: press, release, press, double-click,
// release. QTest's own leaves out the second press, which the item views need.
void DoubleClick(QTableWidget* table, int row, int column) {
  table->scrollToItem(table->item(row, column));
  QWidget* viewport = table->viewport();
  const QPoint at = table->visualItemRect(table->item(row, column)).center();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
  QTest::mousePress(viewport, Qt::LeftButton, {}, at);
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &twice);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

void SelectRows(QTableWidget* table, std::initializer_list<int> rows) {
  table->clearSelection();
  for (int row : rows)
    table->selectionModel()->select(table->model()->index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

TEST(BaudPlanner, TheMenuItemOpensOneNonModalDialogPerChannel) {
  Shown shown;
  TForm1& f = shown.form;
  qtui::PlannerView* planner = OpenFromMenu(f, 0);
  ASSERT_TRUE(planner);
  EXPECT_EQ(planner->windowTitle(), u"波特率表 - UART0"_s);
  EXPECT_FALSE(planner->isModal());
  EXPECT_EQ(planner->Tabs->tabText(0), u"波特率"_s);
  EXPECT_EQ(planner->Tabs->tabText(1), u"晶振"_s);
  EXPECT_EQ(OpenFromMenu(f, 0), planner);  // the one dialog again

  PickItem(W(f.ComboBox3), 4);  // ATMega128 shows UART1
  qtui::PlannerView* second = OpenFromMenu(f, 1);
  ASSERT_TRUE(second);
  EXPECT_NE(second, planner);
  EXPECT_EQ(second->windowTitle(), u"波特率表 - UART1"_s);

  PickItem(W(f.ComboBox3), 1);  // ATMega16: one USART
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.BaudPlannerView(1) == nullptr; }));
  EXPECT_TRUE(planner->isVisible());

  QTest::keyClick(planner->Tables[0], Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.BaudPlannerView(0) == nullptr; }));
}

TEST(BaudPlanner, FollowsTheCrystalTheFrameAndTheRate) {
  Shown shown;
  TForm1& f = shown.form;
  qtui::PlannerView* planner = OpenFromMenu(f, 0);
  ASSERT_TRUE(planner);
  const int row = RowOf(planner->Tables[0], u"115200"_s);
  ASSERT_GE(row, 0);
  EXPECT_EQ(planner->Tables[0]->rowCount(), W(f.ComboBox1)->count());
  EXPECT_EQ(planner->Tables[0]->currentRow(), k9600);  // the box's rate

  PickItem(W(f.ComboBox2), k16MHz);
  EXPECT_EQ(RowTexts(planner->Tables[0], row),
            (QStringList{u"115200"_s, u"8"_s, u"111111"_s, u"-3.549"_s, u"16"_s, u"117647"_s,
                         u"2.124"_s}));
  const QColor marginal = qtui::Q(*VerdictBackground(BaudVerdict::Marginal));
  EXPECT_EQ(planner->Tables[0]->item(row, kNormalUbrr)->background().color(), marginal);
  EXPECT_EQ(planner->Tables[0]->item(row, kDoubleError)->background().color(), marginal);
  // A table out of view is brought up to date when its page comes into view.
  planner->Tabs->setCurrentIndex(1);
  EXPECT_EQ(planner->Tables[1]->currentRow(), k16MHz);
  EXPECT_EQ(planner->Tables[1]->item(k16MHz, k115200)->text(), u"2.124 ×2"_s);
  EXPECT_EQ(planner->Tables[1]->item(k16MHz, k9600)->text(), u"0.156"_s);
  EXPECT_EQ(planner->Tables[1]->verticalHeaderItem(k16MHz)->text(), u"16.0000"_s);
  planner->Tabs->setCurrentIndex(0);
  EXPECT_FALSE(planner->Notes[0]->isVisibleTo(planner));

  Click(W(f.CheckBox21));  // synchronous: the numbers stay, ungraded
  const QString why = u"同步模式 (UMSEL=1)，接收端由 XCK 取时钟，不计波特率误差"_s;
  EXPECT_TRUE(planner->Notes[0]->text().startsWith(why + u'\n'));
  EXPECT_TRUE(planner->Notes[0]->isVisibleTo(planner));
  planner->Tabs->setCurrentIndex(1);
  EXPECT_EQ(planner->Notes[1]->text(), planner->Notes[0]->text());
  EXPECT_EQ(planner->Tables[0]->item(row, kNormalUbrr)->text(), u"8"_s);
  EXPECT_EQ(planner->Tables[0]->item(row, kNormalUbrr)->background().style(), Qt::NoBrush);
  EXPECT_EQ(planner->Tables[1]->item(k16MHz, k115200)->text(), u"-3.549"_s);

  planner->Tabs->setCurrentIndex(0);
  TypeOver(W(f.ComboBox1), u"250000"_s);  // a rate that is no item gets its own row
  EXPECT_EQ(planner->Tables[0]->rowCount(), W(f.ComboBox1)->count() + 1);
  EXPECT_EQ(planner->Tables[0]->currentRow(), W(f.ComboBox1)->count());
  EXPECT_EQ(planner->Tables[0]->item(W(f.ComboBox1)->count(), kNormalUbrr)->text(), u"3"_s);
}

// An emptied baud box: its row's cells have no text, the note says why, so
// the double-speed columns stay in view.
TEST(BaudPlanner, AnEmptiedBaudBoxKeepsEveryColumnInView) {
  Shown shown;
  TForm1& f = shown.form;
  qtui::PlannerView* planner = OpenFromMenu(f, 0);
  ASSERT_TRUE(planner);
  QTableWidget* rates = planner->Tables[0];
  const auto boxes = CloseBoxesDuring([&] {
    TypeOver(W(f.ComboBox1), QString());
    QTest::keyClick(W(f.ComboBox1), Qt::Key_Backspace);
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"'' is not a valid integer value."_s);
  const int typed = rates->rowCount() - 1;
  ASSERT_EQ(typed, W(f.ComboBox1)->count());
  EXPECT_EQ(rates->item(typed, kNormalUbrr)->text(), u""_s);
  EXPECT_TRUE(planner->Notes[0]->text().contains(u"无法计算：'' is not a valid integer value"_s))
      << planner->Notes[0]->text().toStdString();
  const QHeaderView* header = rates->horizontalHeader();
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return header->sectionViewportPosition(kDoubleError) >= 0 &&
           header->sectionViewportPosition(kDoubleError) + header->sectionSize(kDoubleError) <=
               rates->viewport()->width();
  })) << header->sectionViewportPosition(kDoubleError)
      << " + " << header->sectionSize(kDoubleError) << " > " << rates->viewport()->width();
}

// The same steps once through the planner and once as the user's own pick and
// click: the boxes, the record and the verdict must agree.
TEST(BaudPlanner, ApplyingDoesWhatTheUsersPickAndClickDo) {
  Shown byPlanner, byHand;
  qtui::PlannerView* planner = OpenFromMenu(byPlanner.form, 0);
  ASSERT_TRUE(planner);
  const auto same = [&] {
    EXPECT_EQ(W(byPlanner.form.ComboBox1)->currentText(), W(byHand.form.ComboBox1)->currentText());
    EXPECT_EQ(W(byPlanner.form.ComboBox1)->currentIndex(),
              W(byHand.form.ComboBox1)->currentIndex());
    EXPECT_EQ(W(byPlanner.form.ComboBox2)->currentText(), W(byHand.form.ComboBox2)->currentText());
    EXPECT_EQ(W(byPlanner.form.CheckBox1)->isChecked(), W(byHand.form.CheckBox1)->isChecked());
    EXPECT_EQ(W(byPlanner.form.ComboBox1)->toolTip(), W(byHand.form.ComboBox1)->toolTip());
    EXPECT_EQ(byPlanner.settings, byHand.settings);
  };

  // "波特率", 115200 at double speed, by double-click.
  DoubleClick(planner->Tables[0], k115200, kDoubleUbrr);
  PickItem(W(byHand.form.ComboBox1), k115200);
  Click(W(byHand.form.CheckBox1));
  EXPECT_EQ(byPlanner.settings.BaudRate[0], 115200);
  EXPECT_EQ(byPlanner.settings.SpeedDivisor[0], 1);
  EXPECT_EQ(byPlanner.settings.RegA[0] & U2X, U2X);
  same();

  // 9600 at normal speed, by Return.
  planner->Tables[0]->setCurrentCell(k9600, kNormalUbrr);
  QTest::keyClick(planner->Tables[0], Qt::Key_Return);
  PickItem(W(byHand.form.ComboBox1), k9600);
  Click(W(byHand.form.CheckBox1));
  EXPECT_EQ(byPlanner.settings.SpeedDivisor[0], 2);
  same();

  // "晶振": 16 MHz at 115200 sets the crystal, the rate and double speed.
  planner->Tabs->setCurrentIndex(1);
  DoubleClick(planner->Tables[1], k16MHz, k115200);
  PickItem(W(byHand.form.ComboBox2), k16MHz);
  PickItem(W(byHand.form.ComboBox1), k115200);
  Click(W(byHand.form.CheckBox1));
  EXPECT_EQ(byPlanner.settings.CrystalMHz, 16.0);
  same();
}

TEST(BaudPlanner, CtrlCCopiesTheSelectedRowsInTheWindowsDecimalSymbol) {
  Shown shown;
  TForm1& f = shown.form;
  qtui::PlannerView* planner = OpenFromMenu(f, 0);
  ASSERT_TRUE(planner);
  PickItem(W(f.ComboBox2), k16MHz);
  f.SetNumberFormat(NumberFormatFor(","));  // as a change of the regional settings

  SelectRows(planner->Tables[0], {k9600, k115200});
  QApplication::clipboard()->clear();
  QTest::keyClick(planner->Tables[0], Qt::Key_C, Qt::ControlModifier);
  const QString expected =
      u"波特率(Bps)\tUBRR\t实际波特率\t误差率\tUBRR 倍速U2X\t实际波特率 倍速U2X\t误差率 倍速U2X\n"
      u"9600\t103\t9615\t0,156\t207\t9615\t0,156\n"
      u"115200\t8\t111111\t-3,549\t16\t117647\t2,124\n"_s;
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::clipboard()->text() == expected; }))
      << QApplication::clipboard()->text().toStdString();

  planner->Tabs->setCurrentIndex(1);
  SelectRows(planner->Tables[1], {k16MHz});
  QTest::keyClick(planner->Tables[1], Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    return lines.size() == 3 && lines[0].startsWith(u"晶振频率(Mhz)\t300\t600\t"_s) &&
           lines[1].startsWith(u"16,0000\t0,000\t0,000 ×2\t0,000\t0,000 ×2\t"_s) &&
           lines[1].endsWith(u"\t2,124 ×2"_s);
  })) << QApplication::clipboard()->text().toStdString();
}

// The menu a right-click opens, from the keyboard: the Menu key and
// Shift+F10 on the focused baud box.
TEST(BaudPlanner, TheMenuKeyAndShiftF10OpenTheBaudBoxsMenu) {
  Shown shown;
  qtui::ComboBox* box = W(shown.form.ComboBox1);
  box->setFocus();
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
    SCOPED_TRACE(key);
    QTest::keyClick(box, key, modifiers);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu != nullptr;
    }));
    EXPECT_GT(menu->actions().size(), 3);  // Qt's own items stay
    EXPECT_EQ(menu->actions().back()->text(), u"波特率表…"_s);
    menu->close();
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  }
}

// Opened, the planner has the focus in its table on the box's rate; the
// user's column stays through a refresh, and Return applies the rate with
// the column's speed, on the rate column the better one.
TEST(BaudPlanner, KeysFromOpeningToApplying) {
  Shown shown;
  TForm1& f = shown.form;
  qtui::PlannerView* planner = OpenFromMenu(f, 0);
  ASSERT_TRUE(planner);
  QTableWidget* rates = planner->Tables[0];
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == rates; }));
  EXPECT_EQ(rates->currentRow(), k9600);
  EXPECT_EQ(rates->currentColumn(), kRateColumn);

  for (int i = 0; i < kDoubleUbrr; ++i) QTest::keyClick(rates, Qt::Key_Right);
  ASSERT_EQ(rates->currentColumn(), kDoubleUbrr);
  PickItem(W(f.ComboBox5), 2);  // parity: the tables are filled anew
  EXPECT_EQ(rates->currentColumn(), kDoubleUbrr);
  EXPECT_EQ(rates->currentRow(), k9600);
  QTest::keyClick(rates, Qt::Key_Down);
  QTest::keyClick(rates, Qt::Key_Return);
  EXPECT_EQ(W(f.ComboBox1)->currentText(), u"14400"_s);
  EXPECT_TRUE(W(f.CheckBox1)->isChecked());
  EXPECT_EQ(rates->currentColumn(), kDoubleUbrr);

  // At 16 MHz 115200 is better at double speed, 9600 ties and stays normal.
  PickItem(W(f.ComboBox2), k16MHz);
  for (int i = 0; i < kDoubleUbrr; ++i) QTest::keyClick(rates, Qt::Key_Left);
  rates->setCurrentCell(k9600, kRateColumn);
  QTest::keyClick(rates, Qt::Key_Return);
  EXPECT_EQ(W(f.ComboBox1)->currentText(), u"9600"_s);
  EXPECT_FALSE(W(f.CheckBox1)->isChecked());
  rates->setCurrentCell(k115200, kRateColumn);
  QTest::keyClick(rates, Qt::Key_Return);
  EXPECT_EQ(W(f.ComboBox1)->currentText(), u"115200"_s);
  EXPECT_TRUE(W(f.CheckBox1)->isChecked());
}

// Sized to the table: rows at the font's height, every row in view from the
// first, no empty room beside the columns.
TEST(BaudPlanner, SizedToItsContent) {
  Shown shown;
  qtui::PlannerView* planner = OpenFromMenu(shown.form, 0);
  ASSERT_TRUE(planner);
  QTableWidget* rates = planner->Tables[0];
  const int rowHeight = rates->rowHeight(0);
  EXPECT_LE(rowHeight, rates->fontMetrics().height() + 8);
  EXPECT_EQ(rates->rowViewportPosition(0), 0);
  const int last = rates->rowCount() - 1;
  EXPECT_LE(rates->rowViewportPosition(last) + rowHeight, rates->viewport()->height());
  EXPECT_GE(rates->viewport()->width(), rates->horizontalHeader()->length());
  EXPECT_LT(rates->viewport()->width() - rates->horizontalHeader()->length(), 20);
  EXPECT_LT(planner->width() - rates->width(), 60);

  // The wider tab widens the window, the narrower one narrows it again.
  const int narrow = planner->width();
  planner->Tabs->setCurrentIndex(1);
  EXPECT_GT(planner->width(), narrow);
  planner->Tabs->setCurrentIndex(0);
  EXPECT_EQ(planner->width(), narrow);
}

// A selected tinted cell keeps its tint, its mark and its digits' colour.
TEST(BaudPlanner, ASelectedTintedCellKeepsItsTint) {
  Shown shown;
  qtui::PlannerView* planner = OpenFromMenu(shown.form, 0);
  ASSERT_TRUE(planner);
  QTableWidget* rates = planner->Tables[0];
  rates->setCurrentCell(k43000, kNormalUbrr);
  ASSERT_TRUE(rates->item(k43000, kNormalUbrr)->isSelected());
  EXPECT_EQ(rates->item(k43000, kNormalUbrr)->data(qtui::PlannerView::kMarkRole).toString(),
            u"▲"_s);
  const QRect cell = rates->visualItemRect(rates->item(k43000, kNormalUbrr));
  const QImage shot = rates->viewport()->grab(cell).toImage();
  const QColor tint = qtui::Q(*VerdictBackground(BaudVerdict::Marginal));
  int tinted = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) tinted += shot.pixelColor(x, y) == tint;
  EXPECT_GT(tinted, shot.width() * shot.height() / 2);
}

// What a screen reader reads of the tables: their names, the speed in the
// headers, the crystals as row headers, the verdict in words on the cells.
TEST(BaudPlanner, TablesAreNamedAndTheirCellsDescribed) {
  Shown shown;
  qtui::PlannerView* planner = OpenFromMenu(shown.form, 0);
  ASSERT_TRUE(planner);
  for (QTableWidget* table : planner->Tables) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(face);
    EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
  }
  const QAbstractItemModel* rates = planner->Tables[0]->model();
  EXPECT_EQ(rates->headerData(kDoubleUbrr, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
            u"UBRR 倍速U2X"_s);
  EXPECT_EQ(rates->headerData(kNormalUbrr, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
            u"UBRR 正常速度"_s);
  EXPECT_EQ(rates->index(k43000, kNormalUbrr).data(Qt::AccessibleDescriptionRole).toString(),
            u"勉强，误差超出推荐范围，仍在最大允许误差内"_s);
  const QAbstractItemModel* crystals = planner->Tables[1]->model();
  EXPECT_EQ(crystals->headerData(k16MHz, Qt::Vertical, Qt::AccessibleTextRole).toString(),
            u"16.0000 MHz"_s);
}

// The link controls over the tables and the "诊断" page: the user's keys
// and clicks in them reach the window, and what it shows comes back.
TEST(BaudPlanner, TheLinkControlsAndTheDiagnosisPageDriveTheWindow) {
  Shown shown;
  TForm1& f = shown.form;
  qtui::PlannerView* planner = OpenFromMenu(f, 0);
  ASSERT_TRUE(planner);
  PickItem(W(f.ComboBox2), k16MHz);
  PickItem(W(f.ComboBox1), k115200);
  Click(W(f.CheckBox1));  // double speed: 2.124 %, beyond the recommended error
  const QString today = W(f.ComboBox1)->toolTip();
  ASSERT_EQ(planner->ClockSource->count(), 5);
  ASSERT_EQ(planner->OtherEnd->count(), 6);
  EXPECT_EQ(planner->OtherEnd->currentIndex(), 0);
  EXPECT_FALSE(planner->ClockTolerance->isEnabled());
  EXPECT_EQ(planner->ClockTolerance->text(), u"100 ppm"_s);
  EXPECT_FALSE(planner->PeerRate->isEnabled());
  EXPECT_FALSE(planner->LinkNote->isVisibleTo(planner));
  EXPECT_FALSE(planner->ResetLink->isEnabled());

  planner->OtherEnd->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(planner->OtherEnd, Qt::Key_Down);  // FT232R
  EXPECT_EQ(f.LinkPick(0).PeerIndex, 3);
  EXPECT_TRUE(W(f.ComboBox1)->toolTip().contains(u"结论：链路可用，最坏情况余量 +1.903%"_s))
      << W(f.ComboBox1)->toolTip().toStdString();
  EXPECT_TRUE(planner->LinkNote->isVisibleTo(planner));
  EXPECT_TRUE(planner->LinkNote->text().contains(u"对端：FT232R"_s));
  EXPECT_TRUE(planner->Notes[0]->text().contains(u"按链路判断"_s));

  // A tolerance of its own: the box takes it, key by key.
  planner->ClockSource->setFocus();
  QTest::keyClick(planner->ClockSource, Qt::Key_End);
  EXPECT_EQ(f.LinkPick(0).ClockIndex, 4);
  EXPECT_TRUE(planner->ClockTolerance->isEnabled());
  planner->ClockTolerance->setFocus();
  planner->ClockTolerance->selectAll();
  QTest::keyClicks(planner->ClockTolerance, u"3%"_s);
  EXPECT_EQ(f.LinkPick(0).ClockTolerance, "3%");
  EXPECT_EQ(planner->ClockTolerance->text(), u"3%"_s);
  EXPECT_TRUE(W(f.ComboBox1)->toolTip().contains(u"本端时钟：误差 ±3% 的时钟"_s));

  QTest::mouseClick(planner->ResetLink, Qt::LeftButton);
  EXPECT_EQ(f.LinkPick(0).PeerIndex, 0);
  EXPECT_EQ(planner->OtherEnd->currentIndex(), 0);
  EXPECT_EQ(W(f.ComboBox1)->toolTip(), today);
  EXPECT_FALSE(planner->LinkNote->isVisibleTo(planner));

  ASSERT_EQ(planner->Tabs->count(), 3);
  EXPECT_EQ(planner->Tabs->tabText(2), u"诊断"_s);
  planner->Tabs->setCurrentIndex(2);
  planner->Seen->setFocus();
  QTest::keyClicks(planner->Seen, u"14400"_s);
  EXPECT_TRUE(planner->DiagnosisText->text().contains(u"推算时钟："_s))
      << planner->DiagnosisText->text().toStdString();
}

}  // namespace
