#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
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
