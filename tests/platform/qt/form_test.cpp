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
#include <tuple>

#include "platform/qt/application.h"
#include "preview/request.h"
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

std::vector<ctl::CheckBox*> AllCheckBoxes(TForm1& f) {
  return {W(f.CheckBox1),  W(f.CheckBox2),  W(f.CheckBox3),  W(f.CheckBox4),  W(f.CheckBox5),
          W(f.CheckBox6),  W(f.CheckBox7),  W(f.CheckBox8),  W(f.CheckBox9),  W(f.CheckBox10),
          W(f.CheckBox11), W(f.CheckBox12), W(f.CheckBox13), W(f.CheckBox14), W(f.CheckBox15),
          W(f.CheckBox16), W(f.CheckBox17), W(f.CheckBox18), W(f.CheckBox19), W(f.CheckBox20),
          W(f.CheckBox21), W(f.CheckBox22)};
}

std::vector<ctl::ComboBox*> AllComboBoxes(TForm1& f) {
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

TEST_F(FormTest, StartUpShowsTheDefaultChoices) {
  struct ComboRow {
    ctl::ComboBox* combo;
    int index;
    QString text;
  };
  const ComboRow combos[] = {
      {W(form.ComboBox1), 5, "9600"},     {W(form.ComboBox2), 10, "7.3728"},
      {W(form.ComboBox3), 1, "ATMega16"}, {W(form.ComboBox4), 3, "8位"},
      {W(form.ComboBox5), 0, "禁止"},     {W(form.ComboBox6), 5, "9600"},
      {W(form.ComboBox7), 3, "8位"},      {W(form.ComboBox8), 0, "禁止"},
  };
  for (const ComboRow& r : combos) {
    SCOPED_TRACE(r.text.toStdString());
    EXPECT_EQ(r.combo->ItemIndex(), r.index);
    EXPECT_EQ(r.combo->currentText(), r.text);
  }
  for (ctl::CheckBox* box : AllCheckBoxes(form)) {
    SCOPED_TRACE(box->text().toStdString());
    EXPECT_EQ(box->Checked(), box == W(form.CheckBox3));
    EXPECT_EQ(box->Enabled(), box != W(form.CheckBox4) && box != W(form.CheckBox20));
  }
  EXPECT_TRUE(W(form.Memo1)->Lines().empty());
  EXPECT_TRUE(W(form.Memo1)->toPlainText().isEmpty());
  EXPECT_TRUE(W(form.LabeledEdit1)->text().isEmpty());
  EXPECT_TRUE(W(form.LabeledEdit2)->text().isEmpty());
  EXPECT_FALSE(W(form.BitBtn2)->Enabled());
  EXPECT_EQ(Window(form).windowTitle(), "Torvane V1.0");
  EXPECT_EQ(OuterWidth(form), 457);
  EXPECT_EQ(settings, Defaults());
}

TEST_F(FormTest, ItemListsAndCaptionsAreTheDesigned) {
  const QStringList baud{"300",   "600",   "1200",  "2400",  "4800",  "9600",  "14400", "19200",
                         "28800", "38400", "43000", "56000", "57600", "76800", "115200"};
  const QStringList parity{"禁止", "保留", "偶校验", "奇校验"};
  const QStringList charSize{"5位", "6位", "7位", "8位", "9位"};
  EXPECT_EQ(Items(W(form.ComboBox3)),
            QStringList({"ATMega8", "ATMega16", "ATMega32", "ATMega64", "ATMega128"}));
  EXPECT_EQ(Items(W(form.ComboBox2)),
            QStringList({"1.0000", "1.8432", "2.0000", "2.4576", "3.2768", "3.6864", "4.0000",
                         "4.6080", "4.9152", "6.0000", "7.3728", "8.0000", "9.2160", "10.0000",
                         "11.0592", "12.0000", "14.0000", "14.7456", "16.0000"}));
  for (int c : {0, 1}) {
    SCOPED_TRACE(c);
    const UsartControls& ch = form.Usart[c];
    EXPECT_EQ(Items(W(ch.Baud)), baud);
    EXPECT_EQ(Items(W(ch.Parity)), parity);
    EXPECT_EQ(Items(W(ch.CharSize)), charSize);
    EXPECT_EQ(W(ch.Uart)->text(), c == 0 ? "UART0" : "UART1");
    const std::pair<QAbstractButton*, QString> captions[] = {
        {W(ch.DoubleSpeed), "倍速U2X"},
        {W(ch.TwoStopBits), "2位停止位"},
        {W(ch.Receiver), "Enable RX"},
        {W(ch.Transmitter), "EnableTX"},
        {W(ch.MultiProcessor), "Multi-Processer Comms Mode"},
        {W(ch.Synchro), "Synchro"},
        {W(ch.RisingEdge), "Rising Edge"},
        {W(ch.RxComplete), "RX Complete Interrupt"},
        {W(ch.TxComplete), "TX Complete Interrupt"},
        {W(ch.DataRegisterEmpty), "Data Register Empty Interrupt"},
    };
    for (const auto& [box, caption] : captions) EXPECT_EQ(box->text(), caption);
    EXPECT_EQ(W(ch.Ubrr)->EditLabel->text(), "UBRR");
    EXPECT_TRUE(W(ch.Ubrr)->isReadOnly());
  }
  EXPECT_EQ(W(form.GroupBox1)->title(), "UART0");
  EXPECT_EQ(W(form.GroupBox2)->title(), "UART1");
  EXPECT_EQ(W(form.GroupBox3)->title(), "处理器信息");
  EXPECT_EQ(W(form.BitBtn1)->text(), "代码预览");
  EXPECT_EQ(W(form.BitBtn2)->text(), "生成文件");
  EXPECT_EQ(W(form.Label4)->text(), "Brisolde");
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
  for (ctl::ComboBox* combo : AllComboBoxes(form)) {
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
}

// The pane: read-only but selectable, lines wrapped at its width, both
// scroll bars always there.
TEST_F(FormTest, ThePaneIsAReadOnlyWrappingPaneWithBothScrollBars) {
  ctl::Memo* memo = W(form.Memo1);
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

// The synchronous-mode interlock, on each channel, from the start-up state.
TEST(Interlock, SynchroKeepsRisingEdgeAndMultiProcessorConsistent) {
  enum Box { S, R, M };
  struct Row {
    const char* name;
    std::vector<Box> clicks;
    bool synchro, risingTicked, risingEnabled, multiTicked, multiEnabled;
    int umsel, ucpol, mpcm;
  };
  // clang-format off
  const Row rows[] = {
      //                                                 clicks        S      R tick R on  M tick M on  UMSEL UCPOL MPCM
      {"ticking Synchro with multi-processor ticked",   {M, S},       true,  false, true,  false, false, 1, 0, 0},
      {"ticking Synchro with multi-processor unticked", {S},          true,  false, true,  false, false, 1, 0, 0},
      {"rising edge while synchronous",                 {S, R},       true,  true,  true,  false, false, 1, 1, 0},
      {"unticking Synchro with rising edge ticked",     {S, R, S},    false, false, false, false, true,  0, 0, 0},
      {"multi-processor ticked again after synchronous",{M, S, S, M}, false, false, false, true,  true,  0, 0, 1},
      {"disabled rising edge ignores the click",        {R},          false, false, false, false, true,  0, 0, 0},
      {"disabled multi-processor ignores the click",    {S, M},       true,  false, true,  false, false, 1, 0, 0},
  };
  // clang-format on
  for (int c : {0, 1}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "channel " << c << ": " << r.name);
      Shown shown;
      TForm1& f = shown.form;
      const UsartSettings& s = shown.settings;
      const auto channel = [&](int ch) {
        const UsartControls& u = f.Usart[ch];
        return std::array{u.Synchro, u.RisingEdge, u.MultiProcessor};
      };
      const auto boxes = channel(c);
      for (Box b : r.clicks) Click(boxes[b]);
      EXPECT_EQ(boxes[S]->Checked(), r.synchro);
      EXPECT_EQ(boxes[R]->Checked(), r.risingTicked);
      EXPECT_EQ(boxes[R]->Enabled(), r.risingEnabled);
      EXPECT_EQ(boxes[M]->Checked(), r.multiTicked);
      EXPECT_EQ(boxes[M]->Enabled(), r.multiEnabled);
      EXPECT_EQ((s.RegC[c] & 0x40) != 0, r.umsel);
      EXPECT_EQ((s.RegC[c] & 0x01) != 0, r.ucpol);
      EXPECT_EQ((s.RegA[c] & 0x01) != 0, r.mpcm);
      // The other channel's boxes and fields are untouched.
      const int o = 1 - c;
      const auto others = channel(o);
      EXPECT_FALSE(others[S]->Checked() || others[R]->Checked() || others[M]->Checked());
      EXPECT_FALSE(others[R]->Enabled());
      EXPECT_TRUE(others[M]->Enabled());
      const UsartSettings d = Defaults();
      EXPECT_EQ(s.RegA[o], d.RegA[o]);
      EXPECT_EQ(s.RegB[o], d.RegB[o]);
      EXPECT_EQ(s.RegC[o], d.RegC[o]);
    }
  }
}

// Apart from the interlock, each control changes only its own bits or field,
// on its own channel; unticking gives the record back.
TEST(Options, EachCheckBoxActsOnItsOwnSettingOnly) {
  struct Row {
    const char* name;
    ui::CheckBox* TForm1::*box;
    std::function<void(UsartSettings&)> ticked;
  };
  const Row rows[] = {
      {"double speed 0", &TForm1::CheckBox1,
       [](UsartSettings& s) { s.RegA[0] |= 0x02, s.SpeedDivisor[0] = 1; }},
      {"double speed 1", &TForm1::CheckBox13,
       [](UsartSettings& s) { s.RegA[1] |= 0x02, s.SpeedDivisor[1] = 1; }},
      {"two stop bits 0", &TForm1::CheckBox2, [](UsartSettings& s) { s.RegC[0] |= 0x08; }},
      {"two stop bits 1", &TForm1::CheckBox12, [](UsartSettings& s) { s.RegC[1] |= 0x08; }},
      {"receiver 0", &TForm1::CheckBox5, [](UsartSettings& s) { s.RegB[0] |= 0x10; }},
      {"receiver 1", &TForm1::CheckBox14, [](UsartSettings& s) { s.RegB[1] |= 0x10; }},
      {"transmitter 0", &TForm1::CheckBox7, [](UsartSettings& s) { s.RegB[0] |= 0x08; }},
      {"transmitter 1", &TForm1::CheckBox16, [](UsartSettings& s) { s.RegB[1] |= 0x08; }},
      {"multi-processor 0", &TForm1::CheckBox6, [](UsartSettings& s) { s.RegA[0] |= 0x01; }},
      {"multi-processor 1", &TForm1::CheckBox15, [](UsartSettings& s) { s.RegA[1] |= 0x01; }},
      {"synchronous 0", &TForm1::CheckBox21, [](UsartSettings& s) { s.RegC[0] |= 0x40; }},
      {"synchronous 1", &TForm1::CheckBox22, [](UsartSettings& s) { s.RegC[1] |= 0x40; }},
      {"rx complete 0", &TForm1::CheckBox9, [](UsartSettings& s) { s.RegB[0] |= 0x80; }},
      {"rx complete 1", &TForm1::CheckBox18, [](UsartSettings& s) { s.RegB[1] |= 0x80; }},
      {"tx complete 0", &TForm1::CheckBox11, [](UsartSettings& s) { s.RegB[0] |= 0x40; }},
      {"tx complete 1", &TForm1::CheckBox19, [](UsartSettings& s) { s.RegB[1] |= 0x40; }},
      {"data register empty 0", &TForm1::CheckBox8, [](UsartSettings& s) { s.RegB[0] |= 0x20; }},
      {"data register empty 1", &TForm1::CheckBox17, [](UsartSettings& s) { s.RegB[1] |= 0x20; }},
      {"UART0 has no handler", &TForm1::CheckBox3, [](UsartSettings&) {}},
      {"UART1 has no handler", &TForm1::CheckBox10, [](UsartSettings&) {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Shown shown;
    ui::CheckBox* box = shown.form.*r.box;
    const bool initially = box->Checked();
    UsartSettings expected = shown.settings;
    Click(box);
    EXPECT_NE(box->Checked(), initially);
    r.ticked(expected);
    EXPECT_EQ(shown.settings, expected);
    Click(box);
    EXPECT_EQ(shown.settings, Defaults());
  }
}

TEST(Options, EachComboBoxActsOnItsOwnSettingOnly) {
  struct Row {
    const char* name;
    std::function<void(TForm1&)> act;
    std::function<void(UsartSettings&)> expect;
  };
  const Row rows[] = {
      {"5 bits on channel 0", [](TForm1& f) { PickItem(W(f.ComboBox4), 0); },
       [](UsartSettings& s) { s.RegC[0] = 0x80; }},
      {"9 bits on channel 1", [](TForm1& f) { PickItem(W(f.ComboBox7), 4); },
       [](UsartSettings& s) { s.RegB[1] = 0x04; }},
      {"typed character size is index -1: 1,0,0", [](TForm1& f) { TypeOver(W(f.ComboBox4), "x"); },
       [](UsartSettings& s) { s.RegB[0] = 0x04, s.RegC[0] = 0x80; }},
      {"even parity on channel 0", [](TForm1& f) { PickItem(W(f.ComboBox5), 2); },
       [](UsartSettings& s) { s.RegC[0] = 0xA6; }},
      {"typed parity leaves the parity bits",
       [](TForm1& f) { PickItem(W(f.ComboBox5), 2), TypeOver(W(f.ComboBox5), "x"); },
       [](UsartSettings& s) { s.RegC[0] = 0xA6; }},
      {"reserved parity on channel 1", [](TForm1& f) { PickItem(W(f.ComboBox8), 1); },
       [](UsartSettings& s) { s.RegC[1] = 0x16; }},
      {"picked baud rate on channel 1", [](TForm1& f) { PickItem(W(f.ComboBox6), 14); },
       [](UsartSettings& s) { s.BaudRate[1] = 115200; }},
      {"typed baud rate 0 is stored", [](TForm1& f) { TypeOver(W(f.ComboBox1), "0"); },
       [](UsartSettings& s) { s.BaudRate[0] = 0; }},
      {"typed baud rate that is no item", [](TForm1& f) { TypeOver(W(f.ComboBox1), "1234"); },
       [](UsartSettings& s) { s.BaudRate[0] = 1234; }},
      {"picked crystal", [](TForm1& f) { PickItem(W(f.ComboBox2), 18); },
       [](UsartSettings& s) { s.CrystalMHz = 16; }},
      {"typed crystal", [](TForm1& f) { TypeOver(W(f.ComboBox2), ".5"); },
       [](UsartSettings& s) { s.CrystalMHz = 0.5; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Shown shown;
    EXPECT_TRUE(CloseBoxesDuring([&] { r.act(shown.form); }).empty());
    UsartSettings expected = Defaults();
    r.expect(expected);
    EXPECT_EQ(shown.settings, expected);
  }
}

TEST_F(FormTest, ARejectedNumberShowsTheErrorAndTheSettingKeepsItsValue) {
  struct Row {
    const char* name;
    ctl::ComboBox* combo;
    std::function<void()> type;
    QString shown, message;
  };
  const Row rows[] = {
      {"text in a baud box", W(form.ComboBox1), [&] { TypeOver(W(form.ComboBox1), "q"); }, "q",
       "'q' is not a valid integer value."},
      {"baud text deleted", W(form.ComboBox6),
       [&] {
         QTest::keyClick(W(form.ComboBox6), Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(W(form.ComboBox6), Qt::Key_Delete);
       },
       "", "'' is not a valid integer value."},
      {"text in the crystal box", W(form.ComboBox2), [&] { TypeOver(W(form.ComboBox2), "z"); }, "z",
       "'z' is not a valid floating point value."},
      // Shown as typed, not as markup.
      {"markup pasted into a baud box", W(form.ComboBox6),
       [&] { Paste(W(form.ComboBox6), "<b>9600</b>"); }, "<b>9600</b>",
       "'<b>9600</b>' is not a valid integer value."},
      {"an entity pasted into the crystal box", W(form.ComboBox2),
       [&] { Paste(W(form.ComboBox2), "&lt;"); }, "&lt;",
       "'&lt;' is not a valid floating point value."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto boxes = CloseBoxesDuring(r.type);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, QCoreApplication::applicationName());
    EXPECT_EQ(boxes[0].text, r.message);
    EXPECT_EQ(boxes[0].format, Qt::PlainText);
    EXPECT_EQ(r.combo->currentText(), r.shown);  // the box goes on showing the text
  }
  EXPECT_EQ(settings, Defaults());

  // The next preview computes with the rates and crystal set before.
  EXPECT_TRUE(CloseBoxesDuring([&] { Click(W(form.BitBtn1)); }).empty());
  EXPECT_EQ(W(form.Memo1)->Lines(), kExample1);
  EXPECT_EQ(W(form.LabeledEdit1)->text(), "47");
}

TEST_F(FormTest, ThePreviewButtonWritesWorkedExample1) {
  EXPECT_TRUE(CloseBoxesDuring([&] { Click(W(form.BitBtn1)); }).empty());
  EXPECT_EQ(W(form.Memo1)->Lines(), kExample1);
  EXPECT_EQ(W(form.LabeledEdit1)->text(), "47");
  EXPECT_EQ(W(form.LabeledEdit2)->text(), "");
  EXPECT_EQ(settings.Ubrr[0], 47);
  // A second press replaces the preview rather than adding to it.
  Click(W(form.BitBtn1));
  EXPECT_EQ(W(form.Memo1)->Lines(), kExample1);
}

// The request's fields, compared as one value.
auto Fields(const PreviewRequest& r) {
  return std::tie(r.McuText, r.UartTicked, r.CharSizeText, r.ParityText, r.Synchro,
                  r.MultiProcessor, r.RxCompleteInterrupt, r.TxCompleteInterrupt,
                  r.DataRegisterEmptyInterrupt, r.Format);
}

// Each field of the request, on each channel, comes from its own control: a
// change of one control changes that field of that channel and nothing else.
TEST(PreviewRequestMapping, EachFieldOnEachChannelIsFedByItsOwnControl) {
  struct Row {
    const char* name;
    std::function<void(const UsartControls&)> act;
    std::function<void(PreviewRequest&, int channel)> expect;
  };
  const Row rows[] = {
      {"UART box", [](const UsartControls& u) { Click(u.Uart); },
       [](PreviewRequest& r, int c) { r.UartTicked[c] = !r.UartTicked[c]; }},
      {"character size", [](const UsartControls& u) { PickItem(u.CharSize, 1); },
       [](PreviewRequest& r, int c) { r.CharSizeText[c] = "6位"; }},
      {"typed character size", [](const UsartControls& u) { TypeOver(u.CharSize, "x"); },
       [](PreviewRequest& r, int c) { r.CharSizeText[c] = "x"; }},
      {"parity", [](const UsartControls& u) { PickItem(u.Parity, 3); },
       [](PreviewRequest& r, int c) { r.ParityText[c] = "奇校验"; }},
      {"synchronous", [](const UsartControls& u) { Click(u.Synchro); },
       [](PreviewRequest& r, int c) { r.Synchro[c] = true; }},
      {"multi-processor", [](const UsartControls& u) { Click(u.MultiProcessor); },
       [](PreviewRequest& r, int c) { r.MultiProcessor[c] = true; }},
      {"rx complete", [](const UsartControls& u) { Click(u.RxComplete); },
       [](PreviewRequest& r, int c) { r.RxCompleteInterrupt[c] = true; }},
      {"tx complete", [](const UsartControls& u) { Click(u.TxComplete); },
       [](PreviewRequest& r, int c) { r.TxCompleteInterrupt[c] = true; }},
      {"data register empty", [](const UsartControls& u) { Click(u.DataRegisterEmpty); },
       [](PreviewRequest& r, int c) { r.DataRegisterEmptyInterrupt[c] = true; }},
      // Boxes that only the record reflects leave the request's own fields alone.
      {"double speed", [](const UsartControls& u) { Click(u.DoubleSpeed); },
       [](PreviewRequest&, int) {}},
      {"two stop bits", [](const UsartControls& u) { Click(u.TwoStopBits); },
       [](PreviewRequest&, int) {}},
      {"baud rate", [](const UsartControls& u) { PickItem(u.Baud, 0); },
       [](PreviewRequest&, int) {}},
  };
  for (int c : {0, 1}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "channel " << c << ": " << r.name);
      Shown shown;
      PreviewRequest expected = shown.form.BuildPreviewRequest();
      r.act(shown.form.Usart[c]);
      r.expect(expected, c);
      const PreviewRequest request = shown.form.BuildPreviewRequest();
      EXPECT_EQ(Fields(request), Fields(expected));
      EXPECT_EQ(request.Format, shown.form.Format());
    }
  }
}

// Every field at once, with different choices on the two channels, read by
// the preview button into the preview of a two-USART MCU.
TEST_F(FormTest, ThePreviewButtonReadsBothChannelsChoices) {
  PickItem(W(form.ComboBox3), 4);  // ATMega128 ticks both UART boxes
  const UsartControls& u0 = form.Usart[0];
  const UsartControls& u1 = form.Usart[1];
  PickItem(u0.CharSize, 2);
  PickItem(u1.CharSize, 4);
  PickItem(u0.Parity, 2);
  TypeOver(u1.Parity, "x");
  Click(u0.Synchro);
  Click(u1.MultiProcessor);
  Click(u0.RxComplete);
  Click(u1.TxComplete);
  Click(u1.DataRegisterEmpty);
  Click(u0.Uart);

  const PreviewRequest request = form.BuildPreviewRequest();
  EXPECT_EQ(request.McuText, "ATMega128");
  EXPECT_EQ(request.UartTicked, (std::array{false, true}));
  EXPECT_EQ(request.CharSizeText, (std::array<std::string, 2>{"7位", "9位"}));
  EXPECT_EQ(request.ParityText, (std::array<std::string, 2>{"偶校验", "x"}));
  EXPECT_EQ(request.Synchro, (std::array{true, false}));
  EXPECT_EQ(request.MultiProcessor, (std::array{false, true}));
  EXPECT_EQ(request.RxCompleteInterrupt, (std::array{true, false}));
  EXPECT_EQ(request.TxCompleteInterrupt, (std::array{false, true}));
  EXPECT_EQ(request.DataRegisterEmptyInterrupt, (std::array{false, true}));

  // Only UART1 is ticked, so the preview writes channel 1 alone, with its texts.
  EXPECT_TRUE(CloseBoxesDuring([&] { Click(W(form.BitBtn1)); }).empty());
  const QStringList lines = W(form.Memo1)->LineTexts();
  EXPECT_TRUE(lines.contains("void Uart1_Init(void)"));
  EXPECT_FALSE(lines.contains("void Uart0_Init(void)"));
  EXPECT_TRUE(lines.contains("//字符长度：9位"));
  EXPECT_TRUE(lines.contains("//奇偶校验：x"));
  EXPECT_EQ(W(form.LabeledEdit1)->text(), "");
  EXPECT_EQ(W(form.LabeledEdit2)->text(), "47");
}

TEST_F(FormTest, AFailingPreviewShowsTheErrorAndKeepsTheHeader) {
  Click(W(form.BitBtn1));
  TypeOver(W(form.ComboBox1), "0");
  const auto boxes = CloseBoxesDuring([&] { Click(W(form.BitBtn1)); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].text, "Floating point division by zero.");
  EXPECT_EQ(W(form.Memo1)->Lines(),
            std::vector<std::string>(kExample1.begin(), kExample1.begin() + 6));
  EXPECT_EQ(W(form.LabeledEdit1)->text(), "47");  // the failing channel's field keeps its text
  // The window goes on: a valid rate previews again.
  PickItem(W(form.ComboBox1), 5);
  EXPECT_TRUE(CloseBoxesDuring([&] { Click(W(form.BitBtn1)); }).empty());
  EXPECT_EQ(W(form.Memo1)->Lines(), kExample1);
}

TEST_F(FormTest, ChangingTheMcuFamilyBothWays) {
  Click(W(form.BitBtn1));  // a preview on show, and a UBRR text
  Click(W(form.CheckBox13));
  PickItem(W(form.ComboBox6), 14);
  const QPoint origin = Window(form).pos();

  PickItem(W(form.ComboBox3), 4);  // ATMega128
  EXPECT_TRUE(W(form.Memo1)->Lines().empty());
  EXPECT_TRUE(W(form.CheckBox3)->Checked());
  EXPECT_TRUE(W(form.CheckBox10)->Checked());
  EXPECT_EQ(settings.RegC[0], 0x06);
  EXPECT_EQ(settings.RegC[1], 0x06);
  EXPECT_EQ(OuterWidth(form), 673);
  EXPECT_EQ(W(form.GroupBox2)->x(), 224);
  EXPECT_EQ(Window(form).pos(), origin);
  EXPECT_EQ(W(form.LabeledEdit1)->text(), "47");

  const QRect twoUsart = Window(form).geometry();
  PickItem(W(form.ComboBox3), 3);  // ATMega64: the same family
  EXPECT_EQ(Window(form).geometry(), twoUsart);

  Click(W(form.CheckBox3));  // the user unticks UART0
  Click(W(form.BitBtn1));
  PickItem(W(form.ComboBox3), 0);  // ATMega8
  EXPECT_TRUE(W(form.Memo1)->Lines().empty());
  EXPECT_TRUE(W(form.CheckBox3)->Checked());
  EXPECT_FALSE(W(form.CheckBox10)->Checked());
  EXPECT_EQ(settings.RegC[0], 0x86);
  EXPECT_EQ(OuterWidth(form), 457);
  EXPECT_EQ(W(form.GroupBox2)->x(), 528);
  EXPECT_EQ(Window(form).pos(), origin);
  EXPECT_EQ(W(form.LabeledEdit1)->text(), "47");
  EXPECT_EQ(W(form.LabeledEdit2)->text(), " 7");  // 7.3728 MHz / 8 / 1 / 115200 - 1
  // Channel 1 keeps its choices out of view.
  EXPECT_TRUE(W(form.CheckBox13)->Checked());
  EXPECT_EQ(W(form.ComboBox6)->currentText(), "115200");
  EXPECT_EQ(settings.BaudRate[1], 115200);
  EXPECT_EQ(settings.SpeedDivisor[1], 1);
  EXPECT_EQ(settings.RegA[1], 0x02);
}

TEST_F(FormTest, TypingInTheMcuBoxFollowsTheText) {
  TypeOver(W(form.ComboBox3), "atmega12");  // completes to ATMega128
  EXPECT_EQ(W(form.ComboBox3)->currentText(), "ATMega128");
  EXPECT_EQ(OuterWidth(form), 673);
  EXPECT_EQ(settings.RegC[0] & 0x80, 0);
  TypeOver(W(form.ComboBox3), "ATMega64 ");  // a trailing blank is no item
  EXPECT_EQ(OuterWidth(form), 457);
  EXPECT_EQ(settings.RegC[0] & 0x80, 0x80);
}

const double kCrystalValues[] = {1.0,     1.8432, 2.0,  2.4576,  3.2768, 3.6864, 4.0,
                                 4.6080,  4.9152, 6.0,  7.3728,  8.0,    9.2160, 10.0,
                                 11.0592, 12.0,   14.0, 14.7456, 16.0};

// The designed crystal items with another decimal symbol.
QStringList CrystalItemsWith(QChar separator) {
  QStringList items{"1.0000",  "1.8432",  "2.0000",  "2.4576",  "3.2768", "3.6864", "4.0000",
                    "4.6080",  "4.9152",  "6.0000",  "7.3728",  "8.0000", "9.2160", "10.0000",
                    "11.0592", "12.0000", "14.0000", "14.7456", "16.0000"};
  for (QString& item : items) item.replace('.', separator);
  return items;
}

// A user whose decimal symbol is ",", as in German or French regional settings.
class CommaLocale : public testing::Test {
 protected:
  const NumberFormat comma = NumberFormatFor(",");
};

TEST_F(CommaLocale, EveryCrystalItemIsAcceptedAndStartUpShowsTheDefault) {
  Shown shown{comma};
  TForm1& f = shown.form;
  EXPECT_EQ(Items(W(f.ComboBox2)), CrystalItemsWith(','));
  EXPECT_EQ(W(f.ComboBox2)->currentText(), "7,3728");
  EXPECT_EQ(W(f.ComboBox2)->ItemIndex(), 10);
  EXPECT_EQ(shown.settings, Defaults());
  for (int i = 0; i < W(f.ComboBox2)->count(); ++i) {
    SCOPED_TRACE(W(f.ComboBox2)->itemText(i).toStdString());
    EXPECT_TRUE(CloseBoxesDuring([&] { PickItem(W(f.ComboBox2), i); }).empty());
    EXPECT_EQ(shown.settings.CrystalMHz, kCrystalValues[i]);
  }
  EXPECT_TRUE(CloseBoxesDuring([&] {
                PickItem(W(f.ComboBox2), 10);
                Click(W(f.BitBtn1));
              }).empty());
  EXPECT_EQ(W(f.LabeledEdit1)->text(), "47");
}

// Typed text keeps the one rule: the user's symbol, and only it.
TEST_F(CommaLocale, TypedCrystalTextFollowsTheUsersSymbol) {
  Shown shown{comma};
  TForm1& f = shown.form;
  EXPECT_TRUE(CloseBoxesDuring([&] { Paste(W(f.ComboBox2), "7,5"); }).empty());
  EXPECT_EQ(shown.settings.CrystalMHz, 7.5);
  const auto boxes = CloseBoxesDuring([&] { Paste(W(f.ComboBox2), "7.3728"); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "'7.3728' is not a valid floating point value.");
  EXPECT_EQ(shown.settings.CrystalMHz, 7.5);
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

// Random clicks, picks, typing and previews: after every step the boxes and the record
// agree as the interlock and the record's invariants say.
TEST(Replay, RandomInputKeepsTheBoxesAndTheRecordConsistent) {
  Shown shown;
  TForm1& f = shown.form;
  const UsartSettings& s = shown.settings;
  const std::vector<ctl::CheckBox*> boxes = AllCheckBoxes(f);
  const std::vector<ctl::ComboBox*> combos = AllComboBoxes(f);
  const QStringList texts{"x",  "1",       "96",        "0",        "12a", "9位",
                          "偶", "ATMega6", "atmega128", "ATMEGA64", "7.3", "$1F"};
  const int charSize[][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}};
  const int noCharSize[3] = {1, 0, 0};
  const int parity[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  const auto check = [&] {
    EXPECT_EQ(s.RegC[0] & 0x80,
              IsDualUsartMcu(W(f.ComboBox3)->currentText().toStdString()) ? 0 : 0x80);
    EXPECT_EQ(OuterWidth(f),
              IsDualUsartMcu(W(f.ComboBox3)->currentText().toStdString()) ? 673 : 457);
    EXPECT_EQ(s.RegC[1] & 0x80, 0);
    for (int c : {0, 1}) {
      const UsartControls& ch = f.Usart[c];
      for (int reg : {s.RegA[c], s.RegB[c], s.RegC[c]}) EXPECT_EQ(reg & ~0xFF, 0);
      EXPECT_EQ(s.RegA[c] & 0xFC, 0);
      EXPECT_EQ(s.RegB[c] & 0x03, 0);
      const bool sync = ch.Synchro->Checked();
      EXPECT_EQ(ch.RisingEdge->Enabled(), sync);
      EXPECT_EQ(ch.MultiProcessor->Enabled(), !sync);
      if (sync) {
        EXPECT_FALSE(ch.MultiProcessor->Checked());
      } else {
        EXPECT_FALSE(ch.RisingEdge->Checked());
      }
      EXPECT_EQ((s.RegC[c] & 0x40) != 0, sync);
      EXPECT_EQ((s.RegC[c] & 0x01) != 0, ch.RisingEdge->Checked());
      EXPECT_EQ((s.RegA[c] & 0x01) != 0, ch.MultiProcessor->Checked());
      EXPECT_EQ((s.RegA[c] & 0x02) != 0, ch.DoubleSpeed->Checked());
      EXPECT_EQ(s.SpeedDivisor[c], ch.DoubleSpeed->Checked() ? 1 : 2);
      EXPECT_EQ((s.RegC[c] & 0x08) != 0, ch.TwoStopBits->Checked());
      EXPECT_EQ((s.RegB[c] & 0x10) != 0, ch.Receiver->Checked());
      EXPECT_EQ((s.RegB[c] & 0x08) != 0, ch.Transmitter->Checked());
      EXPECT_EQ((s.RegB[c] & 0x80) != 0, ch.RxComplete->Checked());
      EXPECT_EQ((s.RegB[c] & 0x40) != 0, ch.TxComplete->Checked());
      EXPECT_EQ((s.RegB[c] & 0x20) != 0, ch.DataRegisterEmpty->Checked());
      const int size = ch.CharSize->ItemIndex();
      const int* bits = size >= 0 ? charSize[size] : noCharSize;
      EXPECT_EQ((s.RegB[c] & 0x04) != 0, bits[0]);
      EXPECT_EQ((s.RegC[c] & 0x04) != 0, bits[1]);
      EXPECT_EQ((s.RegC[c] & 0x02) != 0, bits[2]);
      if (const int p = ch.Parity->ItemIndex(); p >= 0) {
        EXPECT_EQ((s.RegC[c] & 0x20) != 0, parity[p][0]);
        EXPECT_EQ((s.RegC[c] & 0x10) != 0, parity[p][1]);
      }
      if (ch.Baud->ItemIndex() >= 0) {
        EXPECT_EQ(s.BaudRate[c], W(ch.Baud)->currentText().toInt());
      }
    }
  };

  // A baud rate of 0 makes a preview fail.
  const auto errors = ReplayRandomInput(boxes, combos, texts, W(f.BitBtn1), 20240611, 300, check);
  EXPECT_FALSE(errors.empty());  // rejected texts and failed previews came up on the way
}

}  // namespace
