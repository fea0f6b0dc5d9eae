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
#include <set>

#include "platform/qt/application.h"
#include "settings/item_lists.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "tests/window/examples.h"

namespace {

// The record's defaults, as tabled for the settings record.
UsartSettings Defaults() {
  UsartSettings s{};
  s.CrystalMHz = 7.3728;
  s.BaudRate = {9600, 9600};
  s.SpeedDivisor = {2, 2};
  s.RegC = {0x86, 0x06};
  return s;
}

int OuterWidth(const TForm1& form) {
  const QMargins frame = Window(form).FrameMargins();
  return Window(form).width() + frame.left() + frame.right();
}

QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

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

TEST(StartUp, NothingRunsBeforeTheFirstShowAndTheRecordHoldsTheDefaultsAfterIt) {
  UsartSettings settings{};
  TestToolkit toolkit;
  TForm1 form(toolkit, settings);
  EXPECT_EQ(settings, UsartSettings{});
  EXPECT_TRUE(CloseBoxesDuring([&] { Window(form).show(); }).empty());
  EXPECT_EQ(settings, Defaults());
  // Hiding and showing again (as restoring does) sets nothing up again.
  W(form.ComboBox1)->setCurrentIndex(0);
  Window(form).hide();
  Window(form).show();
  EXPECT_EQ(W(form.ComboBox1)->currentText(), "300");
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

TEST_F(FormTest, TheLayoutsShowTheirPanelsWhole) {
  struct Row {
    const char* name;
    McuFamily family;
    int outer, memo, groupBox3, groupBox2, bitBtn1, bitBtn2, label4;
    bool uart1Shown;
  };
  const Row rows[] = {
      {"two USARTs", McuFamily::TwoUsart, 673, 440, 440, 224, 464, 560, 168, true},
      {"one USART", McuFamily::OneUsart, 457, 224, 224, 528, 248, 344, 72, false},
  };
  const QPoint origin = Window(form).pos();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    form.ApplyLayout(r.family);
    EXPECT_EQ(OuterWidth(form), r.outer);
    EXPECT_EQ(Window(form).height(), 421);
    EXPECT_EQ(Window(form).minimumSize(), Window(form).size());
    EXPECT_EQ(Window(form).maximumSize(), Window(form).size());
    EXPECT_EQ(Window(form).pos(), origin);  // grows and shrinks on the right
    EXPECT_EQ(Window(form).frameGeometry().width(), r.outer);
    // Applying the layout in force changes nothing.
    const QRect geometry = Window(form).geometry();
    form.ApplyLayout(r.family);
    EXPECT_EQ(Window(form).geometry(), geometry);
    EXPECT_EQ(W(form.Memo1)->x(), r.memo);
    EXPECT_EQ(W(form.GroupBox3)->x(), r.groupBox3);
    EXPECT_EQ(W(form.GroupBox2)->x(), r.groupBox2);
    EXPECT_EQ(W(form.BitBtn1)->x(), r.bitBtn1);
    EXPECT_EQ(W(form.BitBtn2)->x(), r.bitBtn2);
    EXPECT_EQ(W(form.Label4)->x(), r.label4);
    for (QWidget* w :
         {static_cast<QWidget*>(W(form.GroupBox1)), static_cast<QWidget*>(W(form.GroupBox3)),
          static_cast<QWidget*>(W(form.Memo1)), static_cast<QWidget*>(W(form.BitBtn1)),
          static_cast<QWidget*>(W(form.BitBtn2)), static_cast<QWidget*>(W(form.Label4))})
      EXPECT_TRUE(Window(form).rect().contains(w->geometry())) << w->metaObject()->className();
    EXPECT_EQ(Window(form).rect().contains(W(form.GroupBox2)->geometry()), r.uart1Shown);
    EXPECT_EQ(Window(form).rect().intersects(W(form.GroupBox2)->geometry()), r.uart1Shown);
  }
}

// Every control's rectangle, relative to its parent, in both layouts: the
// designed geometry with the layout's seven values.
TEST_F(FormTest, EveryControlHasItsDesignedRectangleInBothLayouts) {
  TForm1& f = form;
  struct Row {
    const char* name;
    QWidget* control;
    QWidget* parent;
    int oneLeft, twoLeft, top, width, height;
  };
  // clang-format off
  const Row rows[] = {
      {"Memo1",        W(f.Memo1),     &Window(f),          224, 440,  96, 217, 281},
      {"BitBtn1",      W(f.BitBtn1),   &Window(f),          248, 464, 384,  73,  25},
      {"GroupBox1",    W(f.GroupBox1), &Window(f),            8,   8,   8, 209, 369},
      {"BitBtn2",      W(f.BitBtn2),   &Window(f),          344, 560, 384,  73,  25},
      {"GroupBox3",    W(f.GroupBox3), &Window(f),          224, 440,   8, 217,  81},
      {"GroupBox2",    W(f.GroupBox2), &Window(f),          528, 224,   8, 209, 369},
      {"Label4",       W(f.Label4),    &Window(f),           72, 168, 392, 105,  17},
      {"Label5",       W(f.Label5),    W(f.GroupBox3),  16,  16,  24,  73,  17},
      {"Label3",       W(f.Label3),    W(f.GroupBox3), 112, 112,  24,  89,  17},
      {"ComboBox3",    W(f.ComboBox3), W(f.GroupBox3),  16,  16,  40,  89,  21},
      {"ComboBox2",    W(f.ComboBox2), W(f.GroupBox3), 112, 112,  40,  89,  21},
  };
  struct PanelRow {
    const char* names[2];
    QWidget* controls[2];
    int left, top, width[2], height;
  };
  const PanelRow panelRows[] = {
      {{"CheckBox3", "CheckBox10"},     {W(f.CheckBox3), W(f.CheckBox10)},       16,  24, {57, 57},   25},
      {{"Label2", "Label7"},            {W(f.Label2), W(f.Label7)},              16,  56, {81, 81},   17},
      {{"ComboBox1", "ComboBox6"},      {W(f.ComboBox1), W(f.ComboBox6)},        16,  72, {81, 81},   21},
      {{"LabeledEdit1", "LabeledEdit2"},{W(f.LabeledEdit1), W(f.LabeledEdit2)}, 104,  72, {89, 89},   21},
      {{"UBRR caption 0", "UBRR caption 1"},
       {W(f.LabeledEdit1)->EditLabel, W(f.LabeledEdit2)->EditLabel},           104,  56, {31, 31},   13},
      {{"Label1", "Label9"},            {W(f.Label1), W(f.Label9)},              16, 104, {81, 81},   17},
      {{"Label6", "Label8"},            {W(f.Label6), W(f.Label8)},             104, 104, {65, 65},   17},
      {{"ComboBox5", "ComboBox8"},      {W(f.ComboBox5), W(f.ComboBox8)},        16, 120, {81, 81},   21},
      {{"ComboBox4", "ComboBox7"},      {W(f.ComboBox4), W(f.ComboBox7)},       104, 120, {89, 89},   21},
      {{"CheckBox1", "CheckBox13"},     {W(f.CheckBox1), W(f.CheckBox13)},       16, 152, {73, 73},   25},
      {{"CheckBox2", "CheckBox12"},     {W(f.CheckBox2), W(f.CheckBox12)},      104, 152, {81, 81},   25},
      {{"CheckBox5", "CheckBox14"},     {W(f.CheckBox5), W(f.CheckBox14)},       16, 176, {81, 81},   25},
      {{"CheckBox7", "CheckBox16"},     {W(f.CheckBox7), W(f.CheckBox16)},      104, 176, {89, 89},   25},
      {{"CheckBox6", "CheckBox15"},     {W(f.CheckBox6), W(f.CheckBox15)},       16, 216, {177, 177}, 25},
      {{"CheckBox21", "CheckBox22"},    {W(f.CheckBox21), W(f.CheckBox22)},      16, 240, {73, 81},   25},
      {{"CheckBox4", "CheckBox20"},     {W(f.CheckBox4), W(f.CheckBox20)},      104, 240, {81, 81},   25},
      {{"CheckBox9", "CheckBox18"},     {W(f.CheckBox9), W(f.CheckBox18)},       16, 280, {145, 145}, 25},
      {{"CheckBox11", "CheckBox19"},    {W(f.CheckBox11), W(f.CheckBox19)},      16, 304, {161, 161}, 25},
      {{"CheckBox8", "CheckBox17"},     {W(f.CheckBox8), W(f.CheckBox17)},       16, 328, {185, 185}, 25},
  };
  // clang-format on
  for (McuFamily family : {McuFamily::TwoUsart, McuFamily::OneUsart}) {
    const bool two = family == McuFamily::TwoUsart;
    f.ApplyLayout(family);
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << r.name << (two ? ", two USARTs" : ", one USART"));
      EXPECT_EQ(r.control->parentWidget(), r.parent);
      EXPECT_EQ(r.control->geometry(),
                QRect(two ? r.twoLeft : r.oneLeft, r.top, r.width, r.height));
    }
    for (const PanelRow& r : panelRows) {
      for (int c : {0, 1}) {
        SCOPED_TRACE(testing::Message() << r.names[c] << (two ? ", two USARTs" : ", one USART"));
        EXPECT_EQ(r.controls[c]->parentWidget(), c == 0 ? W(f.GroupBox1) : W(f.GroupBox2));
        EXPECT_EQ(r.controls[c]->geometry(), QRect(r.left, r.top, r.width[c], r.height));
      }
    }
  }
  // The UBRR fields are read-only, under their caption.
  for (const UsartControls& u : f.Usart) {
    EXPECT_TRUE(W(u.Ubrr)->isReadOnly());
    EXPECT_EQ(W(u.Ubrr)->EditLabel->text(), "UBRR");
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

TEST_F(FormTest, TabOrderFollowsTheDesignAndStartsAtThePane) {
  TForm1& f = form;
  const std::vector<QWidget*> expected{
      W(f.Memo1),      W(f.BitBtn1),      W(f.CheckBox3),  W(f.CheckBox2),    W(f.CheckBox1),
      W(f.CheckBox5),  W(f.CheckBox6),    W(f.CheckBox7),  W(f.CheckBox8),    W(f.CheckBox9),
      W(f.CheckBox11), W(f.ComboBox1),    W(f.ComboBox4),  W(f.LabeledEdit1), W(f.ComboBox5),
      W(f.CheckBox4),  W(f.CheckBox21),   W(f.BitBtn2),    W(f.ComboBox3),    W(f.ComboBox2),
      W(f.CheckBox10), W(f.CheckBox12),   W(f.CheckBox13), W(f.CheckBox14),   W(f.CheckBox15),
      W(f.CheckBox16), W(f.CheckBox17),   W(f.CheckBox18), W(f.CheckBox19),   W(f.ComboBox6),
      W(f.ComboBox7),  W(f.LabeledEdit2), W(f.ComboBox8),  W(f.CheckBox20),   W(f.CheckBox22)};
  const std::set<QWidget*> named(expected.begin(), expected.end());
  std::vector<QWidget*> chain{W(f.Memo1)};
  for (QWidget* w = W(f.Memo1)->nextInFocusChain(); w != W(f.Memo1); w = w->nextInFocusChain())
    if (named.count(w)) chain.push_back(w);
  EXPECT_EQ(chain, expected);

  Window(form).activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window(form)));
  EXPECT_EQ(QApplication::focusWidget(), W(f.Memo1));
}

// The designed crystal items with another decimal symbol.
QStringList CrystalItemsWith(QChar separator) {
  QStringList items;
  for (std::string_view item : kCrystalItems)
    items << QString::fromUtf8(item.data(), qsizetype(item.size())).replace('.', separator);
  return items;
}

// The regional settings change while the window is open: the list follows
// the new symbol, the shown item with it, a typed text stays as typed, and
// nothing reaches the settings.
TEST(RegionalSettings, TheCrystalListFollowsAChangeWhileRunning) {
  Shown shown;
  TForm1& f = shown.form;
  EXPECT_EQ(Items(W(f.ComboBox2)), CrystalItemsWith('.'));

  f.SetNumberFormat(NumberFormatFor(","));
  EXPECT_EQ(Items(W(f.ComboBox2)), CrystalItemsWith(','));
  EXPECT_EQ(W(f.ComboBox2)->currentText(), "7,3728");
  EXPECT_EQ(shown.settings, Defaults());
  EXPECT_TRUE(CloseBoxesDuring([&] { PickItem(W(f.ComboBox2), 14); }).empty());
  EXPECT_EQ(shown.settings.CrystalMHz, 11.0592);
  EXPECT_TRUE(CloseBoxesDuring([&] { Paste(W(f.ComboBox2), "12,5"); }).empty());

  // The application passes a change of the regional settings on to the
  // window, which rereads the symbol (the tests' C locale has ".").
  QEvent back(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &back);
  EXPECT_EQ(f.Format(), NumberFormat{});
  EXPECT_EQ(Items(W(f.ComboBox2)), CrystalItemsWith('.'));
  EXPECT_EQ(W(f.ComboBox2)->currentText(), "12,5");
  EXPECT_EQ(shown.settings.CrystalMHz, 12.5);
  EXPECT_TRUE(CloseBoxesDuring([&] { PickItem(W(f.ComboBox2), 14); }).empty());
  EXPECT_EQ(shown.settings.CrystalMHz, 11.0592);
}

}  // namespace
