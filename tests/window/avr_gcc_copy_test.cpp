// The pane's "复制为 avr-gcc 代码" item and its shortcut.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <string>

#include "preview/generator.h"
#include "preview/request.h"
#include "settings/usart_settings.h"
#include "tests/window/examples.h"
#include "tests/window/helpers.h"
#include "window/form.h"

namespace {

const QString kBefore = "on the clipboard before";

// What the copy must leave alone.
struct Untouched {
  QStringList lines;
  QString ubrr0, ubrr1;
  UsartSettings settings;
  bool operator==(const Untouched&) const = default;
};

void PrintTo(const Untouched& u, std::ostream* os) {
  *os << u.lines.join('\n').toStdString() << "\nUBRR fields '" << u.ubrr0.toStdString() << "' '"
      << u.ubrr1.toStdString() << "', Ubrr " << u.settings.Ubrr[0] << " " << u.settings.Ubrr[1];
}

class AvrGccCopyTest : public testing::Test, public Shown {
 protected:
  AvrGccCopyTest() {
    form.activateWindow();
    QGuiApplication::clipboard()->setText(kBefore);
  }

  Untouched Snapshot() const {
    return {form.Memo1->Lines(), form.LabeledEdit1->text(), form.LabeledEdit2->text(), settings};
  }

  QString Clipboard() const { return QGuiApplication::clipboard()->text(); }

  // A right click on the pane: its context menu, open.
  QMenu* OpenPaneMenu() {
    QWidget* viewport = form.Memo1->viewport();
    const QPoint at(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

  // Picks the item from the pane's menu with the mouse, closing any error box.
  std::vector<SeenBox> CopyFromMenu() {
    QMenu* menu = OpenPaneMenu();
    if (!menu) {
      ADD_FAILURE() << "no context menu";
      return {};
    }
    const QPoint item = menu->actionGeometry(form.CopyAvrGcc).center();
    return CloseBoxesDuring([&] { QTest::mouseClick(menu, Qt::LeftButton, {}, item); });
  }
};

TEST_F(AvrGccCopyTest, ThePaneMenuIsQtsOwnWithTheCopyItemBelow) {
  QMenu* menu = OpenPaneMenu();
  ASSERT_NE(menu, nullptr);
  QStringList names;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) names << action->objectName();
  EXPECT_EQ(names, (QStringList{"edit-copy", "select-all", ""}));
  EXPECT_EQ(menu->actions().back(), form.CopyAvrGcc);
  EXPECT_EQ(form.CopyAvrGcc->text(), "复制为 avr-gcc 代码");
  EXPECT_EQ(form.CopyAvrGcc->shortcut(), QKeySequence("Ctrl+Shift+C"));
  menu->close();
}

TEST_F(AvrGccCopyTest, ShortcutInThePaneCopiesTheStartUpChoices) {
  const Untouched before = Snapshot();              // an empty pane and empty fields
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));  // shortcuts go to the active window
  form.Memo1->setFocus();
  QTest::keyClick(form.Memo1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Clipboard(), kExample1AvrGcc);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(AvrGccCopyTest, ShortcutElsewhereCopiesNothing) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.ComboBox1->setFocus();
  QTest::keyClick(form.ComboBox1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Clipboard(), kBefore);
}

TEST_F(AvrGccCopyTest, MenuItemCopiesTheGeneratorsTextAndLeavesPaneFieldsAndRecord) {
  PickItem(form.ComboBox3, 4);  // ATMega128
  Click(form.CheckBox9);        // channel 0 receive
  Click(form.CheckBox19);       // channel 1 transmit
  Click(form.CheckBox17);       // channel 1 data register empty
  Click(form.BitBtn1);
  // After the preview, a rate whose UBRR differs: computing on the record
  // would change its Ubrr and a field.
  PickItem(form.ComboBox1, 9);  // 38400
  PickItem(form.ComboBox8, 2);  // 偶校验
  const Untouched before = Snapshot();
  ASSERT_EQ(before.settings.Ubrr, (ChannelPair{47, 47}));

  EXPECT_TRUE(CopyFromMenu().empty());

  UsartSettings scratch = before.settings;
  const PreviewRequest request{.McuText = "ATMega128",
                               .UartTicked = {true, true},
                               .CharSizeText = {"8位", "8位"},
                               .ParityText = {"禁止", "偶校验"},
                               .RxCompleteInterrupt = {true, false},
                               .TxCompleteInterrupt = {false, true},
                               .DataRegisterEmptyInterrupt = {false, true}};
  TextSink expected;
  GeneratePreview(request, scratch, expected, CodeStyle::AvrGcc);
  ASSERT_EQ(scratch.Ubrr, (ChannelPair{11, 47}));  // 7.3728 MHz / 16 / 38400 - 1
  EXPECT_EQ(Clipboard(), QString::fromStdString(expected.Text));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(AvrGccCopyTest, AFailingCalculationShowsTheErrorAndCopiesNothing) {
  Click(form.BitBtn1);
  TypeOver(form.ComboBox1, "0");
  const Untouched before = Snapshot();

  const std::vector<SeenBox> boxes = CopyFromMenu();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].text, "Floating point division by zero.");
  EXPECT_EQ(Clipboard(), kBefore);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
