// The pane's "复制为 avr-gcc 代码" item and its shortcut.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <functional>
#include <string>

#include "preview/generator.h"
#include "preview/request.h"
#include "settings/options.h"
#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "tests/preview/request_for.h"
#include "tests/window/examples.h"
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
    Window(form).activateWindow();
    QGuiApplication::clipboard()->setText(kBefore);
  }

  Untouched Snapshot() const {
    return {W(form.Memo1)->LineTexts(), W(form.LabeledEdit1)->text(), W(form.LabeledEdit2)->text(),
            settings};
  }

  QString Clipboard() const { return QGuiApplication::clipboard()->text(); }

  // A right click on the pane: its context menu, open.
  QMenu* OpenPaneMenu() {
    QWidget* viewport = W(form.Memo1)->viewport();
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
    const QPoint item = menu->actionGeometry(W(form.CopyAvrGcc)).center();
    return CloseBoxesDuring([&] { QTest::mouseClick(menu, Qt::LeftButton, {}, item); });
  }

  // The shortcut, with the focus in the pane.
  void PressShortcut() {
    Window(form).activateWindow();                            // an error box may have had it
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window(form)));  // shortcuts go to the active window
    W(form.Memo1)->setFocus();
    QTest::keyClick(W(form.Memo1), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  }
};

TEST_F(AvrGccCopyTest, ThePaneMenuIsQtsOwnWithTheCopyItemBelow) {
  QMenu* menu = OpenPaneMenu();
  ASSERT_NE(menu, nullptr);
  QStringList names;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) names << action->objectName();
  EXPECT_EQ(names, (QStringList{"edit-copy", "select-all", ""}));
  EXPECT_EQ(menu->actions().back(), W(form.CopyAvrGcc));
  EXPECT_EQ(W(form.CopyAvrGcc)->text(), "复制为 avr-gcc 代码");
  EXPECT_EQ(W(form.CopyAvrGcc)->shortcut(), QKeySequence("Ctrl+Shift+C"));
  menu->close();
}

TEST_F(AvrGccCopyTest, GreyedAndCopyingNothingUntilAPreview) {
  EXPECT_FALSE(W(form.CopyAvrGcc)->isEnabled());
  PressShortcut();
  EXPECT_EQ(Clipboard(), kBefore);

  Click(W(form.BitBtn1));
  EXPECT_TRUE(W(form.CopyAvrGcc)->isEnabled());
  const Untouched before = Snapshot();
  PressShortcut();
  EXPECT_EQ(Clipboard().toStdString(), kExample1AvrGcc);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(AvrGccCopyTest, ShortcutElsewhereCopiesNothing) {
  Click(W(form.BitBtn1));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window(form)));
  W(form.ComboBox1)->setFocus();
  QTest::keyClick(W(form.ComboBox1), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Clipboard(), kBefore);
}

TEST_F(AvrGccCopyTest, CopiesThePreviewedChoicesNotTheCurrentOnes) {
  PickItem(W(form.ComboBox3), 4);  // ATMega128
  Click(W(form.CheckBox9));        // channel 0 receive
  Click(W(form.CheckBox19));       // channel 1 transmit
  Click(W(form.CheckBox17));       // channel 1 data register empty
  PickItem(W(form.ComboBox8), 2);  // 偶校验
  Click(W(form.BitBtn1));
  // Changed after the preview: another rate, parity, ticks, crystal.
  PickItem(W(form.ComboBox1), 7);  // 19200
  PickItem(W(form.ComboBox8), 0);  // 禁止
  Click(W(form.CheckBox9));
  Click(W(form.CheckBox13));        // channel 1 double speed
  Click(W(form.CheckBox10));        // UART1 unticked
  PickItem(W(form.ComboBox2), 18);  // 16 MHz
  const Untouched before = Snapshot();

  EXPECT_TRUE(CopyFromMenu().empty());

  UsartSettings previewed{};
  ResetSettings(previewed);
  SelectMcu(previewed, "ATMega128");
  SetRxCompleteInterrupt(previewed, 0, true);
  SetTxCompleteInterrupt(previewed, 1, true);
  SetDataRegisterEmptyInterrupt(previewed, 1, true);
  SetParity(previewed, 1, 2);
  PreviewRequest request = RequestFor(previewed, "ATMega128");
  request.ParityText[1] = "偶校验";
  TextSink expected;
  GeneratePreview(request, previewed, expected, CodeStyle::AvrGcc);
  ASSERT_EQ(previewed.Ubrr, (ChannelPair{47, 47}));  // 7.3728 MHz / 16 / 9600 - 1
  EXPECT_EQ(Clipboard(), QString::fromStdString(expected.Text));
  EXPECT_TRUE(Clipboard().contains("    UBRR0L  =  0x2F;     //波特率：9600 Bps\n"))
      << Clipboard().toStdString();
  // The register lines are the pane's, word for word.
  for (const QString& line : before.lines) {
    if (line.contains(QLatin1String("  =  0x"))) {
      EXPECT_TRUE(Clipboard().contains(line)) << line.toStdString();
    }
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(AvrGccCopyTest, ACalculationThatFailsSinceThePreviewDoesNotMatter) {
  Click(W(form.BitBtn1));
  TypeOver(W(form.ComboBox1), "0");
  const Untouched before = Snapshot();

  EXPECT_TRUE(CopyFromMenu().empty());
  EXPECT_EQ(Clipboard().toStdString(), kExample1AvrGcc);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(AvrGccCopyTest, GreyedWhenThePaneHasNoSection) {
  const auto greyedAfter = [&](const char* what, const std::function<void()>& action,
                               size_t errorBoxes) {
    SCOPED_TRACE(what);
    Click(W(form.BitBtn1));
    ASSERT_TRUE(W(form.CopyAvrGcc)->isEnabled());
    EXPECT_EQ(CloseBoxesDuring(action).size(), errorBoxes);
    EXPECT_FALSE(W(form.CopyAvrGcc)->isEnabled());
    PressShortcut();
    EXPECT_EQ(Clipboard(), kBefore);
    QMenu* menu = OpenPaneMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->actions().back()->isEnabled());
    menu->close();
  };
  greyedAfter(
      "an MCU change", [&] { PickItem(W(form.ComboBox3), 2); }, 0);
  greyedAfter(
      "a change to a two-USART MCU", [&] { PickItem(W(form.ComboBox3), 3); }, 0);
  greyedAfter(
      "a preview whose first section fails",
      [&] {
        TypeOver(W(form.ComboBox1), "0");
        Click(W(form.BitBtn1));
      },
      1);
  EXPECT_EQ(W(form.Memo1)->Lines().size(), 6);  // the header only
}

TEST_F(AvrGccCopyTest, APreviewThatFailsInItsSecondSectionCopiesTheFirst) {
  PickItem(W(form.ComboBox3), 3);  // ATMega64
  TypeOver(W(form.ComboBox6), "0");
  const std::vector<SeenBox> boxes = CloseBoxesDuring([&] { Click(W(form.BitBtn1)); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Floating point division by zero.");
  ASSERT_TRUE(W(form.CopyAvrGcc)->isEnabled());
  const Untouched before = Snapshot();

  EXPECT_TRUE(CopyFromMenu().empty());

  UsartSettings previewed{};
  ResetSettings(previewed);
  SelectMcu(previewed, "ATMega64");
  PreviewRequest request = RequestFor(previewed, "ATMega64");
  request.UartTicked[1] = false;  // its section failed
  TextSink expected;
  GeneratePreview(request, previewed, expected, CodeStyle::AvrGcc);
  EXPECT_EQ(Clipboard(), QString::fromStdString(expected.Text));
  EXPECT_FALSE(Clipboard().contains("UBRR1L"));
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
