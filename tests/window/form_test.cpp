#include "window/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "preview/request.h"
#include "settings/item_lists.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/window/examples.h"
#include "tests/window/replay.h"
#include "tests/window/shown_form.h"

namespace {

using headless::Of;
using Strings = std::vector<std::string>;

bool Contains(const Strings& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class FormTest : public testing::Test, public ShownForm {};

TEST_F(FormTest, StartUpShowsTheDefaultChoices) {
  struct ComboRow {
    ui::ComboBox* combo;
    int index;
    std::string text;
  };
  const ComboRow combos[] = {
      {form.ComboBox1, 5, "9600"}, {form.ComboBox2, 10, "7.3728"}, {form.ComboBox3, 1, "ATMega16"},
      {form.ComboBox4, 3, "8位"},  {form.ComboBox5, 0, "禁止"},    {form.ComboBox6, 5, "9600"},
      {form.ComboBox7, 3, "8位"},  {form.ComboBox8, 0, "禁止"},
  };
  for (const ComboRow& r : combos) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(r.combo->ItemIndex(), r.index);
    EXPECT_EQ(r.combo->Text(), r.text);
  }
  for (ui::CheckBox* box : AllCheckBoxes(form)) {
    SCOPED_TRACE(Of(box).Caption());
    EXPECT_EQ(box->Checked(), box == form.CheckBox3);
    EXPECT_EQ(box->Enabled(), box != form.CheckBox4 && box != form.CheckBox20);
  }
  EXPECT_TRUE(form.Memo1->Lines().empty());
  EXPECT_TRUE(form.LabeledEdit1->Text().empty());
  EXPECT_TRUE(form.LabeledEdit2->Text().empty());
  EXPECT_FALSE(form.BitBtn2->Enabled());
  EXPECT_EQ(window.Title(), "Torvane V1.0");
  EXPECT_EQ(window.OuterWidth(), 457);
  EXPECT_EQ(settings, Defaults());
}

TEST_F(FormTest, ItemListsAndCaptionsAreTheDesigned) {
  // The designed lists themselves are checked where they live (settings).
  const Strings baud(kBaudItems.begin(), kBaudItems.end());
  const Strings parity(kParityItems.begin(), kParityItems.end());
  const Strings charSize{"5位", "6位", "7位", "8位", "9位"};
  EXPECT_EQ(form.ComboBox3->Items(),
            (Strings{"ATMega8", "ATMega16", "ATMega32", "ATMega64", "ATMega128"}));
  EXPECT_EQ(form.ComboBox2->Items(), Strings(kCrystalItems.begin(), kCrystalItems.end()));
  for (int c : {0, 1}) {
    SCOPED_TRACE(c);
    const UsartControls& ch = form.Usart[c];
    EXPECT_EQ(ch.Baud->Items(), baud);
    EXPECT_EQ(ch.Parity->Items(), parity);
    EXPECT_EQ(ch.CharSize->Items(), charSize);
    EXPECT_EQ(Of(ch.Uart).Caption(), c == 0 ? "UART0" : "UART1");
    const std::pair<ui::CheckBox*, std::string> captions[] = {
        {ch.DoubleSpeed, "倍速U2X"},
        {ch.TwoStopBits, "2位停止位"},
        {ch.Receiver, "Enable RX"},
        {ch.Transmitter, "EnableTX"},
        {ch.MultiProcessor, "Multi-Processer Comms Mode"},
        {ch.Synchro, "Synchro"},
        {ch.RisingEdge, "Rising Edge"},
        {ch.RxComplete, "RX Complete Interrupt"},
        {ch.TxComplete, "TX Complete Interrupt"},
        {ch.DataRegisterEmpty, "Data Register Empty Interrupt"},
    };
    for (const auto& [box, caption] : captions) EXPECT_EQ(Of(box).Caption(), caption);
    EXPECT_EQ(Of(ch.Ubrr).Caption(), "UBRR");
    ASSERT_EQ(Of(ch.Baud).MenuItems().size(), 1u);
    EXPECT_EQ(Of(ch.PlannerItem).Caption(), "波特率表…");
  }
  EXPECT_EQ(Of(form.GroupBox1).Caption(), "UART0");
  EXPECT_EQ(Of(form.GroupBox2).Caption(), "UART1");
  EXPECT_EQ(Of(form.GroupBox3).Caption(), "处理器信息");
  EXPECT_EQ(Of(form.BitBtn1).Caption(), "代码预览");
  EXPECT_EQ(Of(form.BitBtn2).Caption(), "生成文件");
  EXPECT_EQ(Of(form.Label4).Caption(), "Brisolde");
  EXPECT_EQ(Of(form.CopyAvrGcc).Caption(), "复制为 avr-gcc 代码");
  EXPECT_EQ(Of(form.CopyAvrGcc).Shortcut(), "Ctrl+Shift+C");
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
      ShownForm shown;
      TForm1& f = shown.form;
      const UsartSettings& s = shown.settings;
      const auto channel = [&](int ch) {
        const UsartControls& u = f.Usart[ch];
        return std::array{u.Synchro, u.RisingEdge, u.MultiProcessor};
      };
      const auto boxes = channel(c);
      for (Box b : r.clicks) Of(boxes[b]).Click();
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
    ShownForm shown;
    ui::CheckBox* box = shown.form.*r.box;
    const bool initially = box->Checked();
    UsartSettings expected = shown.settings;
    Of(box).Click();
    EXPECT_NE(box->Checked(), initially);
    r.ticked(expected);
    EXPECT_EQ(shown.settings, expected);
    Of(box).Click();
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
      {"5 bits on channel 0", [](TForm1& f) { Of(f.ComboBox4).Pick(0); },
       [](UsartSettings& s) { s.RegC[0] = 0x80; }},
      {"9 bits on channel 1", [](TForm1& f) { Of(f.ComboBox7).Pick(4); },
       [](UsartSettings& s) { s.RegB[1] = 0x04; }},
      {"typed character size is index -1: 1,0,0", [](TForm1& f) { Of(f.ComboBox4).Type("x"); },
       [](UsartSettings& s) { s.RegB[0] = 0x04, s.RegC[0] = 0x80; }},
      {"even parity on channel 0", [](TForm1& f) { Of(f.ComboBox5).Pick(2); },
       [](UsartSettings& s) { s.RegC[0] = 0xA6; }},
      {"typed parity leaves the parity bits",
       [](TForm1& f) { Of(f.ComboBox5).Pick(2), Of(f.ComboBox5).Type("x"); },
       [](UsartSettings& s) { s.RegC[0] = 0xA6; }},
      {"reserved parity on channel 1", [](TForm1& f) { Of(f.ComboBox8).Pick(1); },
       [](UsartSettings& s) { s.RegC[1] = 0x16; }},
      {"picked baud rate on channel 1", [](TForm1& f) { Of(f.ComboBox6).Pick(14); },
       [](UsartSettings& s) { s.BaudRate[1] = 115200; }},
      {"typed baud rate 0 is stored", [](TForm1& f) { Of(f.ComboBox1).Type("0"); },
       [](UsartSettings& s) { s.BaudRate[0] = 0; }},
      {"typed baud rate that is no item", [](TForm1& f) { Of(f.ComboBox1).Type("1234"); },
       [](UsartSettings& s) { s.BaudRate[0] = 1234; }},
      {"picked crystal", [](TForm1& f) { Of(f.ComboBox2).Pick(18); },
       [](UsartSettings& s) { s.CrystalMHz = 16; }},
      {"typed crystal", [](TForm1& f) { Of(f.ComboBox2).Type(".5"); },
       [](UsartSettings& s) { s.CrystalMHz = 0.5; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ShownForm shown;
    EXPECT_TRUE(shown.BoxesDuring([&] { r.act(shown.form); }).empty());
    UsartSettings expected = Defaults();
    r.expect(expected);
    EXPECT_EQ(shown.settings, expected);
  }
}

TEST_F(FormTest, ARejectedNumberShowsTheErrorAndTheSettingKeepsItsValue) {
  struct Row {
    const char* name;
    ui::ComboBox* combo;
    std::function<void()> type;
    std::string shown, message;
  };
  const Row rows[] = {
      {"text in a baud box", form.ComboBox1, [&] { Of(form.ComboBox1).Type("q"); }, "q",
       "'q' is not a valid integer value."},
      {"baud text deleted", form.ComboBox6, [&] { Of(form.ComboBox6).Type(""); }, "",
       "'' is not a valid integer value."},
      {"text in the crystal box", form.ComboBox2, [&] { Of(form.ComboBox2).Type("z"); }, "z",
       "'z' is not a valid floating point value."},
      // Shown as typed, not as markup.
      {"markup pasted into a baud box", form.ComboBox6,
       [&] { Of(form.ComboBox6).Paste("<b>9600</b>"); }, "<b>9600</b>",
       "'<b>9600</b>' is not a valid integer value."},
      {"an entity pasted into the crystal box", form.ComboBox2,
       [&] { Of(form.ComboBox2).Paste("&lt;"); }, "&lt;",
       "'&lt;' is not a valid floating point value."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(BoxesDuring(r.type), Strings{r.message});
    EXPECT_EQ(r.combo->Text(), r.shown);  // the box goes on showing the text
  }
  EXPECT_EQ(settings, Defaults());

  // The next preview computes with the rates and crystal set before.
  EXPECT_TRUE(BoxesDuring([&] { Of(form.BitBtn1).Press(); }).empty());
  EXPECT_EQ(form.Memo1->Lines(), kExample1);
  EXPECT_EQ(form.LabeledEdit1->Text(), "47");
}

TEST_F(FormTest, ThePreviewButtonWritesWorkedExample1) {
  EXPECT_TRUE(BoxesDuring([&] { Of(form.BitBtn1).Press(); }).empty());
  EXPECT_EQ(form.Memo1->Lines(), kExample1);
  EXPECT_EQ(form.LabeledEdit1->Text(), "47");
  EXPECT_EQ(form.LabeledEdit2->Text(), "");
  EXPECT_EQ(settings.Ubrr[0], 47);
  // A second press replaces the preview rather than adding to it.
  Of(form.BitBtn1).Press();
  EXPECT_EQ(form.Memo1->Lines(), kExample1);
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
      {"UART box", [](const UsartControls& u) { Of(u.Uart).Click(); },
       [](PreviewRequest& r, int c) { r.UartTicked[c] = !r.UartTicked[c]; }},
      {"character size", [](const UsartControls& u) { Of(u.CharSize).Pick(1); },
       [](PreviewRequest& r, int c) { r.CharSizeText[c] = "6位"; }},
      {"typed character size", [](const UsartControls& u) { Of(u.CharSize).Type("x"); },
       [](PreviewRequest& r, int c) { r.CharSizeText[c] = "x"; }},
      {"parity", [](const UsartControls& u) { Of(u.Parity).Pick(3); },
       [](PreviewRequest& r, int c) { r.ParityText[c] = "奇校验"; }},
      {"synchronous", [](const UsartControls& u) { Of(u.Synchro).Click(); },
       [](PreviewRequest& r, int c) { r.Synchro[c] = true; }},
      {"multi-processor", [](const UsartControls& u) { Of(u.MultiProcessor).Click(); },
       [](PreviewRequest& r, int c) { r.MultiProcessor[c] = true; }},
      {"rx complete", [](const UsartControls& u) { Of(u.RxComplete).Click(); },
       [](PreviewRequest& r, int c) { r.RxCompleteInterrupt[c] = true; }},
      {"tx complete", [](const UsartControls& u) { Of(u.TxComplete).Click(); },
       [](PreviewRequest& r, int c) { r.TxCompleteInterrupt[c] = true; }},
      {"data register empty", [](const UsartControls& u) { Of(u.DataRegisterEmpty).Click(); },
       [](PreviewRequest& r, int c) { r.DataRegisterEmptyInterrupt[c] = true; }},
      // Boxes that only the record reflects leave the request's own fields alone.
      {"double speed", [](const UsartControls& u) { Of(u.DoubleSpeed).Click(); },
       [](PreviewRequest&, int) {}},
      {"two stop bits", [](const UsartControls& u) { Of(u.TwoStopBits).Click(); },
       [](PreviewRequest&, int) {}},
      {"baud rate", [](const UsartControls& u) { Of(u.Baud).Pick(0); },
       [](PreviewRequest&, int) {}},
  };
  for (int c : {0, 1}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "channel " << c << ": " << r.name);
      ShownForm shown;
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
  Of(form.ComboBox3).Pick(4);  // ATMega128 ticks both UART boxes
  const UsartControls& u0 = form.Usart[0];
  const UsartControls& u1 = form.Usart[1];
  Of(u0.CharSize).Pick(2);
  Of(u1.CharSize).Pick(4);
  Of(u0.Parity).Pick(2);
  Of(u1.Parity).Type("x");
  Of(u0.Synchro).Click();
  Of(u1.MultiProcessor).Click();
  Of(u0.RxComplete).Click();
  Of(u1.TxComplete).Click();
  Of(u1.DataRegisterEmpty).Click();
  Of(u0.Uart).Click();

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
  EXPECT_TRUE(BoxesDuring([&] { Of(form.BitBtn1).Press(); }).empty());
  const Strings lines = form.Memo1->Lines();
  EXPECT_TRUE(Contains(lines, "void Uart1_Init(void)"));
  EXPECT_FALSE(Contains(lines, "void Uart0_Init(void)"));
  EXPECT_TRUE(Contains(lines, "//字符长度：9位"));
  EXPECT_TRUE(Contains(lines, "//奇偶校验：x"));
  EXPECT_EQ(form.LabeledEdit1->Text(), "");
  EXPECT_EQ(form.LabeledEdit2->Text(), "47");
}

TEST_F(FormTest, AFailingPreviewShowsTheErrorAndKeepsTheHeader) {
  Of(form.BitBtn1).Press();
  Of(form.ComboBox1).Type("0");
  EXPECT_EQ(BoxesDuring([&] { Of(form.BitBtn1).Press(); }),
            Strings{"Floating point division by zero."});
  EXPECT_EQ(form.Memo1->Lines(), Strings(kExample1.begin(), kExample1.begin() + 6));
  EXPECT_EQ(form.LabeledEdit1->Text(), "47");  // the failing channel's field keeps its text
  // The window goes on: a valid rate previews again.
  Of(form.ComboBox1).Pick(5);
  EXPECT_TRUE(BoxesDuring([&] { Of(form.BitBtn1).Press(); }).empty());
  EXPECT_EQ(form.Memo1->Lines(), kExample1);
}

TEST_F(FormTest, ChangingTheMcuFamilyBothWays) {
  Of(form.BitBtn1).Press();  // a preview on show, and a UBRR text
  Of(form.CheckBox13).Click();
  Of(form.ComboBox6).Pick(14);

  Of(form.ComboBox3).Pick(4);  // ATMega128
  EXPECT_TRUE(form.Memo1->Lines().empty());
  EXPECT_TRUE(form.CheckBox3->Checked());
  EXPECT_TRUE(form.CheckBox10->Checked());
  EXPECT_EQ(settings.RegC[0], 0x06);
  EXPECT_EQ(settings.RegC[1], 0x06);
  EXPECT_EQ(window.OuterWidth(), 673);
  EXPECT_EQ(form.GroupBox2->Bounds().Left, 224);
  EXPECT_EQ(form.LabeledEdit1->Text(), "47");

  Of(form.ComboBox3).Pick(3);  // ATMega64: the same family
  EXPECT_EQ(window.OuterWidth(), 673);
  EXPECT_EQ(form.GroupBox2->Bounds().Left, 224);

  Of(form.CheckBox3).Click();  // the user unticks UART0
  Of(form.BitBtn1).Press();
  Of(form.ComboBox3).Pick(0);  // ATMega8
  EXPECT_TRUE(form.Memo1->Lines().empty());
  EXPECT_TRUE(form.CheckBox3->Checked());
  EXPECT_FALSE(form.CheckBox10->Checked());
  EXPECT_EQ(settings.RegC[0], 0x86);
  EXPECT_EQ(window.OuterWidth(), 457);
  EXPECT_EQ(form.GroupBox2->Bounds().Left, 528);
  EXPECT_EQ(form.LabeledEdit1->Text(), "47");
  EXPECT_EQ(form.LabeledEdit2->Text(), " 7");  // 7.3728 MHz / 8 / 1 / 115200 - 1
  // Channel 1 keeps its choices out of view.
  EXPECT_TRUE(form.CheckBox13->Checked());
  EXPECT_EQ(form.ComboBox6->Text(), "115200");
  EXPECT_EQ(settings.BaudRate[1], 115200);
  EXPECT_EQ(settings.SpeedDivisor[1], 1);
  EXPECT_EQ(settings.RegA[1], 0x02);
}

TEST_F(FormTest, TypingInTheMcuBoxFollowsTheText) {
  Of(form.ComboBox3).Type("atmega12");  // completes to ATMega128
  EXPECT_EQ(form.ComboBox3->Text(), "ATMega128");
  EXPECT_EQ(window.OuterWidth(), 673);
  EXPECT_EQ(settings.RegC[0] & 0x80, 0);
  Of(form.ComboBox3).Type("ATMega64 ");  // a trailing blank is no item
  EXPECT_EQ(window.OuterWidth(), 457);
  EXPECT_EQ(settings.RegC[0] & 0x80, 0x80);
}

const double kCrystalValues[] = {1.0,     1.8432, 2.0,  2.4576,  3.2768, 3.6864, 4.0,
                                 4.6080,  4.9152, 6.0,  7.3728,  8.0,    9.2160, 10.0,
                                 11.0592, 12.0,   14.0, 14.7456, 16.0};

// The designed crystal items with another decimal symbol.
Strings CrystalItemsWith(char separator) {
  Strings items{"1.0000",  "1.8432",  "2.0000",  "2.4576",  "3.2768", "3.6864", "4.0000",
                "4.6080",  "4.9152",  "6.0000",  "7.3728",  "8.0000", "9.2160", "10.0000",
                "11.0592", "12.0000", "14.0000", "14.7456", "16.0000"};
  for (std::string& item : items) std::replace(item.begin(), item.end(), '.', separator);
  return items;
}

// A user whose decimal symbol is ",", as in German or French regional settings.
class CommaLocale : public testing::Test {
 protected:
  const NumberFormat comma = NumberFormatFor(",");
};

TEST_F(CommaLocale, EveryCrystalItemIsAcceptedAndStartUpShowsTheDefault) {
  ShownForm shown{comma};
  TForm1& f = shown.form;
  EXPECT_EQ(f.ComboBox2->Items(), CrystalItemsWith(','));
  EXPECT_EQ(f.ComboBox2->Text(), "7,3728");
  EXPECT_EQ(f.ComboBox2->ItemIndex(), 10);
  EXPECT_EQ(shown.settings, Defaults());
  for (int i = 0; i < int(std::size(kCrystalValues)); ++i) {
    SCOPED_TRACE(f.ComboBox2->Items()[i]);
    EXPECT_TRUE(shown.BoxesDuring([&] { Of(f.ComboBox2).Pick(i); }).empty());
    EXPECT_EQ(shown.settings.CrystalMHz, kCrystalValues[i]);
  }
  EXPECT_TRUE(shown
                  .BoxesDuring([&] {
                    Of(f.ComboBox2).Pick(10);
                    Of(f.BitBtn1).Press();
                  })
                  .empty());
  EXPECT_EQ(f.LabeledEdit1->Text(), "47");
}

// Typed text keeps the one rule: the user's symbol, and only it.
TEST_F(CommaLocale, TypedCrystalTextFollowsTheUsersSymbol) {
  ShownForm shown{comma};
  TForm1& f = shown.form;
  EXPECT_TRUE(shown.BoxesDuring([&] { Of(f.ComboBox2).Paste("7,5"); }).empty());
  EXPECT_EQ(shown.settings.CrystalMHz, 7.5);
  EXPECT_EQ(shown.BoxesDuring([&] { Of(f.ComboBox2).Paste("7.3728"); }),
            Strings{"'7.3728' is not a valid floating point value."});
  EXPECT_EQ(shown.settings.CrystalMHz, 7.5);
}

// Random clicks, picks, typing and previews: after every step the boxes and the record
// agree as the interlock and the record's invariants say.
TEST(Replay, RandomInputKeepsTheBoxesAndTheRecordConsistent) {
  ShownForm shown;
  TForm1& f = shown.form;
  const UsartSettings& s = shown.settings;
  const Strings texts{"x",  "1",       "96",        "0",        "12a", "9位",
                      "偶", "ATMega6", "atmega128", "ATMEGA64", "7.3", "$1F"};
  const int charSize[][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}};
  const int noCharSize[3] = {1, 0, 0};
  const int parity[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  const auto check = [&] {
    const bool dual = IsDualUsartMcu(f.ComboBox3->Text());
    EXPECT_EQ(s.RegC[0] & 0x80, dual ? 0 : 0x80);
    EXPECT_EQ(shown.window.OuterWidth(), dual ? 673 : 457);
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
        EXPECT_EQ(s.BaudRate[c], std::stoi(ch.Baud->Text()));
      }
    }
  };

  // A baud rate of 0 makes a preview fail.
  const Strings errors = shown.BoxesDuring([&] {
    ReplayRandomInput(AllCheckBoxes(f), AllComboBoxes(f), texts, f.BitBtn1, 20240611, 300, check);
  });
  EXPECT_FALSE(errors.empty());  // rejected texts and failed previews came up on the way
}

}  // namespace
