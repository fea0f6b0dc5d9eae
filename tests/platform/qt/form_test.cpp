#include "window/form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <tuple>

#include "platform/qt/application.h"
#include "settings/item_lists.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "tests/window/examples.h"

namespace {

class FormTest : public testing::Test, public Shown {};

std::vector<qtui::CheckBox*> AllCheckBoxes(TForm1& f) {
  return {W(f.CheckBox1),  W(f.CheckBox2),  W(f.CheckBox3),  W(f.CheckBox4),  W(f.CheckBox5),
          W(f.CheckBox6),  W(f.CheckBox7),  W(f.CheckBox8),  W(f.CheckBox9),  W(f.CheckBox10),
          W(f.CheckBox11), W(f.CheckBox12), W(f.CheckBox13), W(f.CheckBox14), W(f.CheckBox15),
          W(f.CheckBox16), W(f.CheckBox17), W(f.CheckBox18), W(f.CheckBox19), W(f.CheckBox20),
          W(f.CheckBox21), W(f.CheckBox22)};
}

std::vector<qtui::ComboBox*> AllComboBoxes(TForm1& f) {
  return {W(f.ComboBox1), W(f.ComboBox2), W(f.ComboBox3), W(f.ComboBox4),
          W(f.ComboBox5), W(f.ComboBox6), W(f.ComboBox7), W(f.ComboBox8)};
}

// Every caption is readable: the font's text fits the control as designed.
TEST_F(FormTest, EveryCaptionFitsItsControl) {
  std::vector<QWidget*> controls;
  for (QCheckBox* box : AllCheckBoxes(form)) controls.push_back(box);
  for (QLabel* label : Window(form).findChildren<QLabel*>()) controls.push_back(label);
  controls.push_back(W(form.BitBtn1));
  controls.push_back(W(form.BitBtn2));
  for (QWidget* control : controls) {
    const QString caption = control->property("text").toString();
    SCOPED_TRACE(caption.toStdString());
    EXPECT_LE(control->fontMetrics().horizontalAdvance(caption), CaptionRoom(control));
    EXPECT_LE(control->fontMetrics().height(), control->height());
  }
  for (qtui::ComboBox* combo : AllComboBoxes(form)) {
    for (int i = 0; i < combo->count(); ++i) {
      SCOPED_TRACE(combo->itemText(i).toStdString());
      EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)),
                combo->lineEdit()->width());
    }
  }
}

// The layouts' rectangles are the contract's (tests/contract); on Qt the
// window also keeps a fixed size and its place, growing on the right.
TEST_F(FormTest, EachLayoutFixesTheWindowsSizeAndKeepsItsPlace) {
  const QPoint origin = Window(form).pos();
  for (const auto& [family, outer, uart1Shown] :
       {std::tuple{McuFamily::TwoUsart, 673, true}, std::tuple{McuFamily::OneUsart, 457, false}}) {
    SCOPED_TRACE(outer);
    form.ApplyLayout(family);
    EXPECT_EQ(Window(form).minimumSize(), Window(form).size());
    EXPECT_EQ(Window(form).maximumSize(), Window(form).size());
    EXPECT_EQ(Window(form).pos(), origin);
    EXPECT_EQ(Window(form).frameGeometry().width(), outer);
    // Applying the layout in force changes nothing.
    const QRect geometry = Window(form).geometry();
    form.ApplyLayout(family);
    EXPECT_EQ(Window(form).geometry(), geometry);
    EXPECT_EQ(Window(form).rect().intersects(W(form.GroupBox2)->geometry()), uart1Shown);
  }
}

// The UBRR fields are read-only, under their own caption: a QLabel of
// their own on Qt, at the designed rectangle in both layouts.
TEST_F(FormTest, TheUbrrFieldsAreReadOnlyUnderTheirCaptions) {
  for (McuFamily family : {McuFamily::TwoUsart, McuFamily::OneUsart}) {
    form.ApplyLayout(family);
    for (const UsartControls& u : form.Usart) {
      EXPECT_TRUE(W(u.Ubrr)->isReadOnly());
      EXPECT_EQ(W(u.Ubrr)->EditLabel->text(), "UBRR");
      EXPECT_EQ(W(u.Ubrr)->EditLabel->parentWidget(), W(u.Ubrr)->parentWidget());
      EXPECT_EQ(W(u.Ubrr)->EditLabel->geometry(), QRect(104, 56, 31, 13));
    }
  }
}

// The pane: read-only but selectable, lines wrapped at its width, both
// scroll bars always there.
TEST_F(FormTest, ThePaneIsAReadOnlyWrappingPaneWithBothScrollBars) {
  qtui::Memo* memo = W(form.Memo1);
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_TRUE(memo->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_TRUE(memo->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  EXPECT_FALSE(memo->textInteractionFlags() & Qt::TextEditable);
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(memo->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(memo->verticalScrollBar()->isVisible());

  // Typing into it changes nothing; a long line wraps into more than one row.
  Click(W(form.BitBtn1));
  memo->setFocus();
  QTest::keyClicks(memo, "typed");
  EXPECT_EQ(memo->Lines(), kExample1);
  const QTextBlock header = memo->document()->firstBlock();
  EXPECT_GT(header.layout()->lineCount(), 1);  // 70 dashes are wider than the pane
}

TEST_F(FormTest, TheWindowIsCentredAndCannotBeResizedOrMaximised) {
  const QRect desktop = Window(form).screen()->virtualGeometry();
  const QMargins frame = Window(form).FrameMargins();
  const int outerHeight = Window(form).height() + frame.top() + frame.bottom();
  EXPECT_EQ(Window(form).pos(), QPoint(desktop.x() + (desktop.width() - 457) / 2,
                                       desktop.y() + (desktop.height() - outerHeight) / 2));
  const Qt::WindowFlags flags = Window(form).windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(Window(form).minimumSize(), Window(form).maximumSize());
}

}  // namespace
