#include "window/form.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "devices/device_table.h"
#include "preview/device_code.h"
#include "preview/generator.h"
#include "settings/baud_verdict.h"
#include "settings/item_lists.h"
#include "settings/options.h"
#include "window/baud_verdict_text.h"
#include "window/link_choice.h"
#include "window/site.h"

namespace {

std::vector<std::string> McuItems() {
  std::vector<std::string> items;
  for (const McuModel& model : kMcuModels) items.emplace_back(model.Name);
  return items;
}

template <std::size_t N>
std::vector<std::string> Items(const std::array<std::string_view, N>& list) {
  return {list.begin(), list.end()};
}

// "5位" to "9位": an item's index is its SetCharacterSize index.
std::vector<std::string> CharSizeItems() {
  std::vector<std::string> items;
  for (const CharacterSize& size : kCharacterSizes)
    items.push_back(std::to_string(size.DataBits) + "位");
  return items;
}

// The crystal items in the format's decimal symbol, so that ParseReal, which
// takes only that symbol, accepts every item of the list: "7,3728" where the
// symbol is ",".
std::vector<std::string> CrystalItems(const NumberFormat& format) {
  std::vector<std::string> items;
  for (std::string_view item : kCrystalItems) {
    const std::size_t point = item.find('.');
    items.push_back(std::string(item.substr(0, point)) + format.Decimal +
                    std::string(item.substr(point + 1)));
  }
  return items;
}

// The tab order within a USART panel.
std::vector<ui::Control*> PanelTabOrder(const UsartControls& c) {
  return {c.Uart,
          c.TwoStopBits,
          c.DoubleSpeed,
          c.Receiver,
          c.MultiProcessor,
          c.Transmitter,
          c.DataRegisterEmpty,
          c.RxComplete,
          c.TxComplete,
          c.Baud,
          c.CharSize,
          c.Ubrr,
          c.Parity,
          c.RisingEdge,
          c.Synchro};
}

// The width the window is built with, before FormShow applies a layout.
constexpr int kBuiltClientWidth = 780;

}  // namespace

TForm1::TForm1(ui::Toolkit& toolkit, UsartSettings& settings, std::optional<NumberFormat> format)
    : Toolkit(toolkit),
      Window(toolkit.NewForm(FirstTitle, kBuiltClientWidth, kClientHeight)),
      settings_(settings),
      format_(format ? std::move(*format) : toolkit.SystemNumberFormat()) {
  ui::Form& form = *Window;
  const FormLayout& built = kOneUsartLayout;
  Memo1 = &toolkit.NewMemo(form, {built.PaneLeft, 96, 217, 281});
  BitBtn1 = &toolkit.NewButton(form, "代码预览", {built.PreviewLeft, 384, 73, 25});
  BitBtn1->SetBold(true);

  Memo1->SetAccessibleName("C 初始化代码");
  CopyAvrGcc = &Memo1->AddMenuItem("复制为 avr-gcc 代码", "Ctrl+Shift+C");
  CopyAvrGcc->SetEnabled(false);  // the pane starts empty

  GroupBox1 = &toolkit.NewGroupBox(form, "UART0", {8, 8, 209, 369});
  Usart[0] = BuildUsartPanel(*GroupBox1, "UART0", 73);

  BitBtn2 = &toolkit.NewButton(form, "生成文件", {built.FileLeft, 384, 73, 25});
  BitBtn2->SetEnabled(false);

  GroupBox3 = &toolkit.NewGroupBox(form, "处理器信息", {built.McuPanelLeft, 8, 217, 81});
  Label5 = &toolkit.NewLabel(*GroupBox3, "Target MCU", {16, 24, 73, 17});
  Label3 = &toolkit.NewLabel(*GroupBox3, "晶振频率(Mhz)", {112, 24, 89, 17});
  ComboBox3 = &toolkit.NewComboBox(*GroupBox3, McuItems(), {16, 40, 89, 21});
  ComboBox2 = &toolkit.NewComboBox(*GroupBox3, CrystalItems(format_), {112, 40, 89, 21});
  // Named by the captions above them, which a screen reader does not link.
  ComboBox3->SetAccessibleName("Target MCU");
  ComboBox2->SetAccessibleName("晶振频率(Mhz)");

  GroupBox2 = &toolkit.NewGroupBox(form, "UART1", {built.Uart1PanelLeft, 8, 209, 369});
  Usart[1] = BuildUsartPanel(*GroupBox2, "UART1", 81);
  NameControls();

  Label4 = &toolkit.NewLabel(form, "Brisolde", {built.SiteLinkLeft, 392, 105, 17});
  Label4->SetBold(true);
  Label4->SetCursor(ui::Cursor::PointingHand);

  // Tab order: the window's controls by their order, each panel's within it.
  std::vector<ui::Control*> tabs{Memo1, BitBtn1};
  for (ui::Control* control : PanelTabOrder(Usart[0])) tabs.push_back(control);
  tabs.insert(tabs.end(), {BitBtn2, ComboBox3, ComboBox2});
  for (ui::Control* control : PanelTabOrder(Usart[1])) tabs.push_back(control);
  form.SetTabOrder(tabs);

  Timer1 = &toolkit.NewTimer(form, 1000);

  Wire();
}

TForm1::~TForm1() {
  for (Planner& planner : planners_)
    if (planner.View) {
      planner.View->OnClose = nullptr;
      planner.View->Close();
    }
}

UsartControls TForm1::BuildUsartPanel(ui::GroupBox& panel, const std::string& uartCaption,
                                      int synchroWidth) {
  ui::Toolkit& tk = Toolkit;
  UsartControls c;
  c.Panel = &panel;
  c.Uart = &tk.NewCheckBox(panel, uartCaption, {16, 24, 57, 25});
  c.BaudLabel = &tk.NewLabel(panel, "波特率(Bps)", {16, 56, 81, 17});
  c.Baud = &tk.NewComboBox(panel, Items(kBaudItems), {16, 72, 81, 21});
  c.Ubrr = &tk.NewLabeledEdit(panel, "UBRR", {104, 72, 89, 21});
  c.ParityLabel = &tk.NewLabel(panel, "奇偶校验", {16, 104, 81, 17});
  c.CharSizeLabel = &tk.NewLabel(panel, "字符长度", {104, 104, 65, 17});
  c.Parity = &tk.NewComboBox(panel, Items(kParityItems), {16, 120, 81, 21});
  c.CharSize = &tk.NewComboBox(panel, CharSizeItems(), {104, 120, 89, 21});
  c.DoubleSpeed = &tk.NewCheckBox(panel, "倍速U2X", {16, 152, 73, 25});
  c.TwoStopBits = &tk.NewCheckBox(panel, "2位停止位", {104, 152, 81, 25});
  c.Receiver = &tk.NewCheckBox(panel, "Enable RX", {16, 176, 81, 25});
  c.Transmitter = &tk.NewCheckBox(panel, "EnableTX", {104, 176, 89, 25});
  c.MultiProcessor = &tk.NewCheckBox(panel, "Multi-Processer Comms Mode", {16, 216, 177, 25});
  c.Synchro = &tk.NewCheckBox(panel, "Synchro", {16, 240, synchroWidth, 25});
  c.RisingEdge = &tk.NewCheckBox(panel, "Rising Edge", {104, 240, 81, 25});
  c.RxComplete = &tk.NewCheckBox(panel, "RX Complete Interrupt", {16, 280, 145, 25});
  c.TxComplete = &tk.NewCheckBox(panel, "TX Complete Interrupt", {16, 304, 161, 25});
  c.DataRegisterEmpty = &tk.NewCheckBox(panel, "Data Register Empty Interrupt", {16, 328, 185, 25});
  c.PlannerItem = &c.Baud->AddMenuItem("波特率表…");
  c.Baud->SetAccessibleName("波特率(Bps)");
  c.Ubrr->SetAccessibleName("UBRR");
  c.Parity->SetAccessibleName("奇偶校验");
  c.CharSize->SetAccessibleName("字符长度");
  return c;
}

void TForm1::NameControls() {
  const UsartControls& u0 = Usart[0];
  CheckBox3 = u0.Uart;
  Label2 = u0.BaudLabel;
  ComboBox1 = u0.Baud;
  LabeledEdit1 = u0.Ubrr;
  Label1 = u0.ParityLabel;
  Label6 = u0.CharSizeLabel;
  ComboBox5 = u0.Parity;
  ComboBox4 = u0.CharSize;
  CheckBox1 = u0.DoubleSpeed;
  CheckBox2 = u0.TwoStopBits;
  CheckBox5 = u0.Receiver;
  CheckBox7 = u0.Transmitter;
  CheckBox6 = u0.MultiProcessor;
  CheckBox21 = u0.Synchro;
  CheckBox4 = u0.RisingEdge;
  CheckBox9 = u0.RxComplete;
  CheckBox11 = u0.TxComplete;
  CheckBox8 = u0.DataRegisterEmpty;

  const UsartControls& u1 = Usart[1];
  CheckBox10 = u1.Uart;
  Label7 = u1.BaudLabel;
  ComboBox6 = u1.Baud;
  LabeledEdit2 = u1.Ubrr;
  Label9 = u1.ParityLabel;
  Label8 = u1.CharSizeLabel;
  ComboBox8 = u1.Parity;
  ComboBox7 = u1.CharSize;
  CheckBox13 = u1.DoubleSpeed;
  CheckBox12 = u1.TwoStopBits;
  CheckBox14 = u1.Receiver;
  CheckBox16 = u1.Transmitter;
  CheckBox15 = u1.MultiProcessor;
  CheckBox22 = u1.Synchro;
  CheckBox20 = u1.RisingEdge;
  CheckBox18 = u1.RxComplete;
  CheckBox19 = u1.TxComplete;
  CheckBox17 = u1.DataRegisterEmpty;
}

void TForm1::Wire() {
  using Change = void (TForm1::*)(const std::string&);
  using Click = void (TForm1::*)(bool);
  // Every option control runs the handler named after it: channel 0's, channel 1's.
  const std::pair<ui::ComboBox * UsartControls::*, std::array<Change, 2>> combos[] = {
      {&UsartControls::Baud, {&TForm1::ComboBox1Change, &TForm1::ComboBox6Change}},
      {&UsartControls::CharSize, {&TForm1::ComboBox4Change, &TForm1::ComboBox7Change}},
      {&UsartControls::Parity, {&TForm1::ComboBox5Change, &TForm1::ComboBox8Change}},
  };
  const std::pair<ui::CheckBox * UsartControls::*, std::array<Click, 2>> boxes[] = {
      {&UsartControls::DoubleSpeed, {&TForm1::CheckBox1Click, &TForm1::CheckBox13Click}},
      {&UsartControls::TwoStopBits, {&TForm1::CheckBox2Click, &TForm1::CheckBox12Click}},
      {&UsartControls::Receiver, {&TForm1::CheckBox5Click, &TForm1::CheckBox14Click}},
      {&UsartControls::Transmitter, {&TForm1::CheckBox7Click, &TForm1::CheckBox16Click}},
      {&UsartControls::MultiProcessor, {&TForm1::CheckBox6Click, &TForm1::CheckBox15Click}},
      {&UsartControls::RisingEdge, {&TForm1::CheckBox4Click, &TForm1::CheckBox20Click}},
      {&UsartControls::Synchro, {&TForm1::CheckBox21Click, &TForm1::CheckBox22Click}},
      {&UsartControls::RxComplete, {&TForm1::CheckBox9Click, &TForm1::CheckBox18Click}},
      {&UsartControls::TxComplete, {&TForm1::CheckBox11Click, &TForm1::CheckBox19Click}},
      {&UsartControls::DataRegisterEmpty, {&TForm1::CheckBox8Click, &TForm1::CheckBox17Click}},
  };
  for (int c : {0, 1}) {
    for (const auto& [combo, handlers] : combos)
      (Usart[c].*combo)->OnChange = [this, h = handlers[c]](const std::string& text) {
        (this->*h)(text);
      };
    for (const auto& [box, handlers] : boxes)
      (Usart[c].*box)->OnClick = [this, h = handlers[c]](bool checked) { (this->*h)(checked); };
    Usart[c].PlannerItem->OnClick = [this, c] { ShowBaudPlanner(c); };
    Usart[c].Baud->OnFieldColorChange = [this, c] {
      if (shown_) RefreshBaudVerdict(c);
    };
  }

  ComboBox2->OnChange = [this](const std::string& text) { ComboBox2Change(text); };
  ComboBox3->OnChange = [this](const std::string& text) { ComboBox3Change(text); };

  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  BitBtn1->OnMouseDown = [this] { BitBtn1MouseDown(); };
  BitBtn1->OnMouseUp = [this] { BitBtn1MouseUp(); };

  Label4->OnMouseMove = [this] { Label4MouseMove(); };
  Label4->OnMouseLeave = [this] { Label4MouseLeave(); };
  Label4->OnClick = [this] { Label4Click(); };

  CopyAvrGcc->OnClick = [this] { CopyAvrGccClick(); };
  Timer1->OnTimer = [this] { Timer1Timer(); };

  Window->OnShow = [this] { FormShow(); };
  Window->OnNumberFormatChange = [this](const NumberFormat& format) { SetNumberFormat(format); };
}

void TForm1::SetNumberFormat(const NumberFormat& format) {
  format_ = format;
  ShowCrystalItems();
  if (!shown_) return;
  RefreshBaudVerdicts();  // their numbers use the symbol too
  RefreshBaudPlanners();
}

// Renames the items in place: a shown item follows, a typed text stays, and
// no change handler runs.
void TForm1::ShowCrystalItems() {
  const std::vector<std::string> items = CrystalItems(format_);
  for (int i = 0; i < int(items.size()); ++i) ComboBox2->SetItemText(i, items[i]);
}

void TForm1::FormShow() {
  shown_ = true;
  ApplyLayout(McuFamily::OneUsart);
  // The desktop-centre placement follows this handler, so it centres the
  // one-USART width.

  ComboBox1->SetItemIndex(5);   // 9600
  ComboBox2->SetItemIndex(10);  // 7.3728
  ComboBox3->SetItemIndex(1);   // ATMega16
  ComboBox4->SetItemIndex(3);   // 8位
  ComboBox5->SetItemIndex(0);   // 禁止
  ComboBox6->SetItemIndex(5);
  ComboBox7->SetItemIndex(3);
  ComboBox8->SetItemIndex(0);

  CheckBox3->SetEnabled(true);
  CheckBox4->SetEnabled(false);
  CheckBox6->SetEnabled(true);
  CheckBox15->SetEnabled(true);
  CheckBox20->SetEnabled(false);

  CheckBox1->SetChecked(false);
  CheckBox2->SetChecked(false);
  CheckBox3->SetChecked(true);
  CheckBox4->SetChecked(false);
  CheckBox5->SetChecked(false);
  CheckBox6->SetChecked(false);
  CheckBox7->SetChecked(false);
  CheckBox8->SetChecked(false);
  CheckBox10->SetChecked(false);
  CheckBox15->SetChecked(false);
  CheckBox20->SetChecked(false);

  EmptyPane();

  ResetSettings(settings_);
  RefreshBaudVerdicts();
}

void TForm1::ApplyLayout(McuFamily family) {
  layout_ = &LayoutOf(family);
  // However thick the platform's frame, the panels of the layout stay whole.
  Window->SetOuterWidth(layout_->OuterWidth, layout_->PaneLeft + Memo1->Bounds().Width + 2);
  Memo1->SetLeft(layout_->PaneLeft);
  GroupBox3->SetLeft(layout_->McuPanelLeft);
  GroupBox2->SetLeft(layout_->Uart1PanelLeft);
  BitBtn1->SetLeft(layout_->PreviewLeft);
  BitBtn2->SetLeft(layout_->FileLeft);
  Label4->SetLeft(layout_->SiteLinkLeft);
}

void TForm1::ComboBox1Change(const std::string& text) { BaudChange(0, text); }
void TForm1::ComboBox6Change(const std::string& text) { BaudChange(1, text); }
void TForm1::ComboBox4Change(const std::string&) { CharSizeChange(0); }
void TForm1::ComboBox7Change(const std::string&) { CharSizeChange(1); }
void TForm1::ComboBox5Change(const std::string&) { ParityChange(0); }
void TForm1::ComboBox8Change(const std::string&) { ParityChange(1); }

void TForm1::ComboBox2Change(const std::string& text) {
  try {
    SetCrystalFromText(settings_, text, format_);
  } catch (...) {
    // The verdicts and the planners say that the box's text is no number,
    // and which crystal their numbers use; the box keeps the text.
    RefreshBaudVerdicts();
    RefreshBaudPlanners();
    throw;
  }
  RefreshBaudVerdicts();
  RefreshBaudPlanners();
}

void TForm1::ComboBox3Change(const std::string& mcu) {
  if (IsDualUsartMcu(mcu)) {
    EmptyPane();
    CheckBox3->SetChecked(true);
    CheckBox10->SetChecked(true);
    SelectMcu(settings_, mcu);
    ApplyLayout(McuFamily::TwoUsart);
  } else {
    EmptyPane();
    ApplyLayout(McuFamily::OneUsart);
    SelectMcu(settings_, mcu);
    CheckBox3->SetChecked(true);
    CheckBox10->SetChecked(false);
  }
  RefreshBaudVerdicts();
  RefreshBaudPlanners();
}

void TForm1::CheckBox1Click(bool checked) { DoubleSpeedClick(0, checked); }
void TForm1::CheckBox13Click(bool checked) { DoubleSpeedClick(1, checked); }
void TForm1::CheckBox2Click(bool checked) { SetTwoStopBits(settings_, 0, checked); }
void TForm1::CheckBox12Click(bool checked) { SetTwoStopBits(settings_, 1, checked); }
void TForm1::CheckBox5Click(bool checked) { SetReceiverEnable(settings_, 0, checked); }
void TForm1::CheckBox14Click(bool checked) { SetReceiverEnable(settings_, 1, checked); }
void TForm1::CheckBox7Click(bool checked) { SetTransmitterEnable(settings_, 0, checked); }
void TForm1::CheckBox16Click(bool checked) { SetTransmitterEnable(settings_, 1, checked); }
void TForm1::CheckBox6Click(bool checked) { SetMultiProcessorMode(settings_, 0, checked); }
void TForm1::CheckBox15Click(bool checked) { SetMultiProcessorMode(settings_, 1, checked); }
void TForm1::CheckBox4Click(bool checked) { SetClockPolarity(settings_, 0, checked); }
void TForm1::CheckBox20Click(bool checked) { SetClockPolarity(settings_, 1, checked); }
void TForm1::CheckBox9Click(bool checked) { SetRxCompleteInterrupt(settings_, 0, checked); }
void TForm1::CheckBox18Click(bool checked) { SetRxCompleteInterrupt(settings_, 1, checked); }
void TForm1::CheckBox11Click(bool checked) { SetTxCompleteInterrupt(settings_, 0, checked); }
void TForm1::CheckBox19Click(bool checked) { SetTxCompleteInterrupt(settings_, 1, checked); }
void TForm1::CheckBox8Click(bool checked) { SetDataRegisterEmptyInterrupt(settings_, 0, checked); }
void TForm1::CheckBox17Click(bool checked) { SetDataRegisterEmptyInterrupt(settings_, 1, checked); }
void TForm1::CheckBox21Click(bool checked) { SynchronousModeInterlock(0, checked); }
void TForm1::CheckBox22Click(bool checked) { SynchronousModeInterlock(1, checked); }

void TForm1::BaudChange(int c, const std::string& text) {
  try {
    SetBaudFromText(settings_, c, text);
  } catch (...) {
    // The planner shows the rejected text's row, with the reason.
    RefreshBaudPlanner(c);
    throw;
  }
  RefreshBaudVerdict(c);
  RefreshBaudPlanner(c);
}
void TForm1::CharSizeChange(int c) {
  SetCharacterSize(settings_, c, Usart[c].CharSize->ItemIndex());
  RefreshBaudVerdict(c);
  RefreshBaudPlanner(c);
}
void TForm1::ParityChange(int c) {
  SetParity(settings_, c, Usart[c].Parity->ItemIndex());
  RefreshBaudVerdict(c);
  RefreshBaudPlanner(c);
}
void TForm1::DoubleSpeedClick(int c, bool checked) {
  SetDoubleSpeed(settings_, c, checked);
  RefreshBaudVerdict(c);
  RefreshBaudPlanner(c);
}

// Synchronous mode has a clock polarity and no multi-processor mode; the
// asynchronous mode the other way round. The box that loses its meaning is
// disabled and unticked, and its bit cleared.
void TForm1::SynchronousModeInterlock(int channel, bool checked) {
  const UsartControls& u = Usart[channel];
  if (checked) {
    SetSynchronousMode(settings_, channel, true);
    u.RisingEdge->SetEnabled(true);
    u.MultiProcessor->SetEnabled(false);
    u.MultiProcessor->SetChecked(false);  // runs its handler if it was ticked
    u.MultiProcessor->RunClickHandler();  // clears MPCM either way
  } else {
    SetSynchronousMode(settings_, channel, false);
    u.RisingEdge->SetEnabled(false);
    u.RisingEdge->SetChecked(false);
    u.RisingEdge->RunClickHandler();  // clears UCPOL either way
    u.MultiProcessor->SetEnabled(true);
  }
  RefreshBaudVerdict(channel);
  RefreshBaudPlanner(channel);
}

void TForm1::RefreshBaudVerdict(int channel) {
  const std::string note = RejectedCrystalNote(ComboBox2->Text(), settings_.CrystalMHz, format_);
  const LinkAssumption link = LinkAssumptionOf(linkPicks_[channel], format_);
  if (link.Other.Kind == PeerKind::Unknown)
    ShowBaudVerdict(*Usart[channel].Baud, CheckBaud(settings_, channel, format_), format_, note);
  else
    ShowLinkVerdict(*Usart[channel].Baud,
                    CheckLink(settings_, channel, format_, link.Clock, link.Other), format_, note);
}

void TForm1::SetLinkPick(int channel, const ui::PlannerLinkPick& pick) {
  linkPicks_[channel] = pick;
  RefreshBaudVerdict(channel);
  RefreshBaudPlanner(channel);
}

void TForm1::SetSeenRate(int channel, const std::string& seen) {
  seenRates_[channel] = seen;
  if (planners_[channel].View)
    planners_[channel].View->ShowDiagnosis(
        DiagnosisOf(ComboBox3->Text(), settings_, channel, seen, format_));
}

void TForm1::RefreshBaudVerdicts() {
  RefreshBaudVerdict(0);
  RefreshBaudVerdict(1);
}

PreviewRequest TForm1::BuildPreviewRequest() const {
  PreviewRequest request{.McuText = ComboBox3->Text(), .Format = format_};
  for (int c : {0, 1}) {
    const UsartControls& u = Usart[c];
    request.UartTicked[c] = u.Uart->Checked();
    request.CharSizeText[c] = u.CharSize->Text();
    request.ParityText[c] = u.Parity->Text();
    request.Synchro[c] = u.Synchro->Checked();
    request.MultiProcessor[c] = u.MultiProcessor->Checked();
    request.RxCompleteInterrupt[c] = u.RxComplete->Checked();
    request.TxCompleteInterrupt[c] = u.TxComplete->Checked();
    request.DataRegisterEmptyInterrupt[c] = u.DataRegisterEmpty->Checked();
  }
  return request;
}

namespace {

// The channel's choices as DeviceCode reads them, in channel 0.
UsartChoice ChoiceOfChannel(const UsartSettings& record, int channel, int usart) {
  UsartChoice choice{usart, record};
  for (ChannelPair* pair :
       {&choice.Settings.BaudRate, &choice.Settings.SpeedDivisor, &choice.Settings.RegA,
        &choice.Settings.RegB, &choice.Settings.RegC, &choice.Settings.Ubrr})
    (*pair)[0] = (*pair)[channel];
  return choice;
}

}  // namespace

void TForm1::CopyAvrGccClick() {
  if (!CopyAvrGcc->Enabled()) return;
  // Only the sections the pane got: a channel whose calculation failed is
  // left out, as it is from the pane.
  PreviewRequest request = panePreview_->Request;
  if (!panePreview_->Complete) request.UartTicked = panePreview_->SectionWritten;
  UsartSettings record = panePreview_->Record;  // its Ubrr is the calculation's

  // An MCU of the device table gets the device's own code: the two-USART
  // models' channels are USART0 and USART1, any other MCU's channel 0 its
  // first USART, as the pane writes it.
  if (const devices::Device* device = devices::FindDevice(request.McuText)) {
    std::vector<UsartChoice> usarts;
    if (IsDualUsartMcu(request.McuText)) {
      for (int c : {0, 1})
        if (request.UartTicked[c]) usarts.push_back(ChoiceOfChannel(record, c, c));
    } else {
      usarts.push_back(ChoiceOfChannel(record, 0, device->Usarts.front().Number));
    }
    Toolkit.SetClipboardText(DeviceCode(*device, usarts));
    return;
  }
  // Any other text: the pane's own code in avr-libc's form.
  TextSink sink;
  GeneratePreview(request, record, sink, CodeStyle::AvrGcc);
  Toolkit.SetClipboardText(sink.Text);
}

void TForm1::BitBtn1Click() {
  const PreviewRequest request = BuildPreviewRequest();
  panePreview_ = PanePreview{settings_, request};  // the pane's ClearLines keeps it
  GeneratePreview(request, settings_, *this);
  panePreview_->Complete = true;
  EnableCopy();
}

void TForm1::EmptyPane() {
  Memo1->ClearLines();
  panePreview_.reset();
  EnableCopy();
}

void TForm1::EnableCopy() {
  CopyAvrGcc->SetEnabled(panePreview_ &&
                         (panePreview_->Complete || panePreview_->SectionWritten[0] ||
                          panePreview_->SectionWritten[1]));
}

void TForm1::ClearLines() {
  Memo1->ClearLines();
  EnableCopy();
}

void TForm1::AddLine(const std::string& line) { Memo1->AddLine(line); }

// Comes before each section's lines, once its calculation has succeeded.
void TForm1::SetUbrrText(int channel, const std::string& text) {
  Usart[channel].Ubrr->SetText(text);
  if (panePreview_) {
    panePreview_->SectionWritten[channel] = true;
    EnableCopy();
  }
}

// The planner: one view per channel, fed from the window's boxes and record.

BaudPlannerInput TForm1::BaudPlannerSource(int channel) const {
  const ui::ComboBox& baud = *Usart[channel].Baud;
  const LinkAssumption link = LinkAssumptionOf(linkPicks_[channel], format_);
  return {baud.Items(),
          baud.Text(),
          ComboBox2->Items(),
          ComboBox2->Text(),
          planners_[channel].RatesColumn,
          planners_[channel].CrystalsColumn,
          link.Clock,
          link.Other};
}

BaudPlannerTables TForm1::BaudPlannerContent(int channel) const {
  return PlanBaudTables(settings_, channel, BaudPlannerSource(channel), format_);
}

void TForm1::ShowBaudPlanner(int channel) {
  Planner& planner = planners_[channel];
  if (!planner.View) {
    planner.RatesColumn = kRateColumn;
    planner.CrystalsColumn.reset();
    planner.Page = kRatesTable;
    planner.Model = {};
    planner.View =
        &Toolkit.NewPlannerView(*Window, channel == 0 ? "波特率表 - UART0" : "波特率表 - UART1");
    planner.View->OnPick = [this, channel](int table, int row, int column) {
      ApplyPlannerCell(channel, table, row, column);
    };
    planner.View->OnCopyRows = [this, channel](int table, const std::vector<int>& rows) {
      return BaudRowsText(planners_[channel].Model.Tables(), table, rows);
    };
    planner.View->OnToolTip = [this, channel](int table, int row, int column) {
      return planners_[channel].Model.ToolTip(table, row, column);
    };
    planner.View->OnCurrentChange = [this, channel](int table, int, int column) {
      if (table == kRatesTable)
        planners_[channel].RatesColumn = column;
      else
        planners_[channel].CrystalsColumn = column;
    };
    planner.View->OnLinkChange = [this, channel](const ui::PlannerLinkPick& pick) {
      SetLinkPick(channel, pick);
    };
    planner.View->OnSeenChange = [this, channel](const std::string& seen) {
      SetSeenRate(channel, seen);
    };
    planner.View->OnPageChange = [this, channel](int page) {
      planners_[channel].Page = page;
      RefreshBaudPlanner(channel);
    };
    planner.View->OnClose = [this, channel] { planners_[channel].View = nullptr; };
    RefreshBaudPlanner(channel);  // closes it again where the channel is out of view
  }
  if (planner.View) planner.View->BringToFront();
}

void TForm1::RefreshBaudPlanner(int channel) {
  Planner& planner = planners_[channel];
  if (!planner.View) return;
  if (channel == 1 && !IsDualUsartMcu(ComboBox3->Text())) {
    planner.View->Close();  // the channel is out of view
    return;
  }
  BaudPlannerInput input = BaudPlannerSource(channel);
  input.InView = {planner.Page == kRatesTable, planner.Page == kCrystalsTable};
  const BaudPlannerTables& shown = planner.Model.Refresh(settings_, channel, input, format_);
  // The column shown is the one the user is on from now, in each table built.
  if (shown.Built[kRatesTable]) planner.RatesColumn = shown.Rates.CurrentColumn;
  if (shown.Built[kCrystalsTable]) planner.CrystalsColumn = shown.Crystals.CurrentColumn;
  planner.View->Show(shown.Rates, shown.Crystals, shown.Built);
  planner.View->ShowLink(LinkControlsOf(linkPicks_[channel], format_));
  planner.View->ShowDiagnosis(
      DiagnosisOf(ComboBox3->Text(), settings_, channel, seenRates_[channel], format_));
}

void TForm1::RefreshBaudPlanners() {
  RefreshBaudPlanner(0);
  RefreshBaudPlanner(1);
}

void TForm1::ApplyPlannerCell(int channel, int table, int row, int column) {
  // Read before the first handler runs: each one refreshes the planner.
  const BaudPlannerPick pick = PickBaudCell(planners_[channel].Model.Tables(), table, row, column);
  // As the user's pick: the text, then the box's change handler. A failure
  // puts the text back, and what is after it does not happen.
  const auto choose = [](ui::ComboBox& box, const std::string& text) {
    const std::string before = box.Text();
    box.SetText(text);
    try {
      if (box.OnChange) box.OnChange(text);
    } catch (...) {
      box.SetText(before);
      throw;
    }
  };
  if (pick.Crystal) choose(*ComboBox2, *pick.Crystal);
  if (pick.Rate) choose(*Usart[channel].Baud, *pick.Rate);
  // Runs its click handler on a change.
  if (pick.DoubleSpeed) Usart[channel].DoubleSpeed->SetChecked(*pick.DoubleSpeed);
}
