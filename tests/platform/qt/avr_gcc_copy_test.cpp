// The pane's "复制为 avr-gcc 代码" item and its shortcut.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "tests/platform/qt/helpers.h"
#include "window/form.h"

namespace {

const QString kBefore = "on the clipboard before";

class AvrGccCopyTest : public testing::Test, public Shown {
 protected:
  // GoogleTest builds a new fixture for each test, so the clipboard starts from this known text
  // every time and an unwanted copy shows as a change.
  AvrGccCopyTest() {
    Window(form).activateWindow();
    QGuiApplication::clipboard()->setText(kBefore);
  }

  QString Clipboard() const { return QGuiApplication::clipboard()->text(); }

  // A right click on the pane: its context menu, open.
  QMenu* OpenPaneMenu() {
    QWidget* viewport = W(form.Memo1)->viewport();
    const QPoint at(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    // sendEvent returns once the handler has run, so the menu must still be open at that point.
    // The cast gives null if no popup is active or it is not a QMenu.
    QCoreApplication::sendEvent(viewport, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
};

TEST_F(AvrGccCopyTest, ThePaneMenuIsQtsOwnWithTheCopyItemBelow) {
  QMenu* menu = OpenPaneMenu();
  ASSERT_NE(menu, nullptr);
  QStringList names;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) names << action->objectName();
  // The last name is empty because the copy item has no object name; the next check identifies it
  // by pointer instead.
  EXPECT_EQ(names, (QStringList{"edit-copy", "select-all", ""}));
  EXPECT_EQ(menu->actions().back(), W(form.CopyAvrGcc));
  EXPECT_EQ(W(form.CopyAvrGcc)->text(), "复制为 avr-gcc 代码");
  EXPECT_EQ(W(form.CopyAvrGcc)->shortcut(), QKeySequence("Ctrl+Shift+C"));
  menu->close();
}

TEST_F(AvrGccCopyTest, ShortcutElsewhereCopiesNothing) {
  Click(W(form.BitBtn1));
  // Without an active window the shortcut could not fire at all, and the clipboard check would
  // pass for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window(form)));
  W(form.ComboBox1)->setFocus();
  QTest::keyClick(W(form.ComboBox1), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Clipboard(), kBefore);
}

}  // namespace
