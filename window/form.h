#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "preview/request.h"
#include "preview/sink.h"
#include "settings/usart_settings.h"
#include "window/baud_planner_model.h"
#include "window/components.h"
#include "window/layout.h"

// One USART panel's controls: channel 0 is the "UART0" panel, channel 1 the
// "UART1" panel. Filled once when the panel is built; the form's named
// members (CheckBox3, ComboBox1 ...) point at the same controls. Code that
// treats both channels alike goes through this table, so that the pairing of
// a control with its channel is written down once.
struct UsartControls {
  ui::GroupBox* Panel = nullptr;  // GroupBox1 / GroupBox2
  // "UART0" / "UART1": whether the preview of a two-USART MCU writes the channel.
  ui::CheckBox* Uart = nullptr;
  ui::Label* BaudLabel = nullptr;  // "波特率(Bps)"
  ui::ComboBox* Baud = nullptr;    // its text goes to SetBaudFromText
  // Read-only; the preview writes the channel's UBRR text into it.
  ui::LabeledEdit* Ubrr = nullptr;
  ui::Label* ParityLabel = nullptr;    // "奇偶校验"
  ui::Label* CharSizeLabel = nullptr;  // "字符长度"
  // List index to SetParity / SetCharacterSize; the preview reads the texts.
  ui::ComboBox* Parity = nullptr;
  ui::ComboBox* CharSize = nullptr;
  ui::CheckBox* DoubleSpeed = nullptr;  // "倍速U2X"
  ui::CheckBox* TwoStopBits = nullptr;  // "2位停止位"
  ui::CheckBox* Receiver = nullptr;     // "Enable RX"
  ui::CheckBox* Transmitter = nullptr;  // "EnableTX"
  // "Multi-Processer Comms Mode", "Synchro", "Rising Edge". Synchro keeps the
  // other two consistent: MultiProcessor is disabled and unticked while
  // Synchro is ticked, RisingEdge while it is not.
  ui::CheckBox* MultiProcessor = nullptr;
  ui::CheckBox* Synchro = nullptr;
  ui::CheckBox* RisingEdge = nullptr;
  ui::CheckBox* RxComplete = nullptr;         // "RX Complete Interrupt"
  ui::CheckBox* TxComplete = nullptr;         // "TX Complete Interrupt"
  ui::CheckBox* DataRegisterEmpty = nullptr;  // "Data Register Empty Interrupt"
  ui::MenuItem* PlannerItem = nullptr;        // "波特率表…" in the baud box's menu
};

// The main window. It works on the one settings record that lives beside it
// and is the sink of the code preview. Its controls come from the toolkit.
class TForm1 : public PreviewSink {
 public:
  // The number texts and parsers use format until the user's regional
  // settings change; without one, the toolkit's.
  TForm1(ui::Toolkit& toolkit, UsartSettings& settings,
         std::optional<NumberFormat> format = std::nullopt);
  ~TForm1() override;

  ui::Toolkit& Toolkit;
  const std::unique_ptr<ui::Form> Window;  // Form1 itself, as the platform draws it

  // On the window.
  ui::Memo* Memo1;
  ui::Button* BitBtn1;
  ui::GroupBox* GroupBox1;
  ui::Button* BitBtn2;
  ui::GroupBox* GroupBox3;
  ui::GroupBox* GroupBox2;
  ui::Label* Label4;
  ui::Timer* Timer1;  // 1000 ms, counting from creation

  // MCU panel.
  ui::Label* Label5;
  ui::Label* Label3;
  ui::ComboBox* ComboBox3;
  ui::ComboBox* ComboBox2;

  // UART0 panel, channel 0.
  ui::CheckBox* CheckBox3;
  ui::Label* Label2;
  ui::ComboBox* ComboBox1;
  ui::LabeledEdit* LabeledEdit1;
  ui::Label* Label1;
  ui::Label* Label6;
  ui::ComboBox* ComboBox5;
  ui::ComboBox* ComboBox4;
  ui::CheckBox* CheckBox1;
  ui::CheckBox* CheckBox2;
  ui::CheckBox* CheckBox5;
  ui::CheckBox* CheckBox7;
  ui::CheckBox* CheckBox6;
  ui::CheckBox* CheckBox21;
  ui::CheckBox* CheckBox4;
  ui::CheckBox* CheckBox9;
  ui::CheckBox* CheckBox11;
  ui::CheckBox* CheckBox8;

  // UART1 panel, channel 1.
  ui::CheckBox* CheckBox10;
  ui::Label* Label7;
  ui::ComboBox* ComboBox6;
  ui::LabeledEdit* LabeledEdit2;
  ui::Label* Label9;
  ui::Label* Label8;
  ui::ComboBox* ComboBox8;
  ui::ComboBox* ComboBox7;
  ui::CheckBox* CheckBox13;
  ui::CheckBox* CheckBox12;
  ui::CheckBox* CheckBox14;
  ui::CheckBox* CheckBox16;
  ui::CheckBox* CheckBox15;
  ui::CheckBox* CheckBox22;
  ui::CheckBox* CheckBox20;
  ui::CheckBox* CheckBox18;
  ui::CheckBox* CheckBox19;
  ui::CheckBox* CheckBox17;

  // The same controls by channel: Usart[0] is the UART0 panel, Usart[1] UART1.
  std::array<UsartControls, 2> Usart{};

  // Show-time set-up; runs once, at the first show, before the centring.
  void FormShow();
  // Window width and the six left positions of the family's layout.
  void ApplyLayout(McuFamily family);
  const FormLayout& Layout() const { return *layout_; }

  void ComboBox1Change(const std::string& text);
  void ComboBox2Change(const std::string& text);
  void ComboBox3Change(const std::string& text);
  void ComboBox4Change(const std::string& text);
  void ComboBox5Change(const std::string& text);
  void ComboBox6Change(const std::string& text);
  void ComboBox7Change(const std::string& text);
  void ComboBox8Change(const std::string& text);

  void CheckBox1Click(bool checked);
  void CheckBox2Click(bool checked);
  void CheckBox4Click(bool checked);
  void CheckBox5Click(bool checked);
  void CheckBox6Click(bool checked);
  void CheckBox7Click(bool checked);
  void CheckBox8Click(bool checked);
  void CheckBox9Click(bool checked);
  void CheckBox11Click(bool checked);
  void CheckBox12Click(bool checked);
  void CheckBox13Click(bool checked);
  void CheckBox14Click(bool checked);
  void CheckBox15Click(bool checked);
  void CheckBox16Click(bool checked);
  void CheckBox17Click(bool checked);
  void CheckBox18Click(bool checked);
  void CheckBox19Click(bool checked);
  void CheckBox20Click(bool checked);
  void CheckBox21Click(bool checked);
  void CheckBox22Click(bool checked);

  void BitBtn1Click();
  // What a press of the preview button reads besides the record: the MCU
  // text, each channel's texts and ticks as they stand, the number format.
  PreviewRequest BuildPreviewRequest() const;

  // The pane's context-menu item "复制为 avr-gcc 代码", also Ctrl+Shift+C while
  // the pane has the focus. Enabled while the pane shows a preview with at
  // least one section, or a whole one: greyed at start-up, after an MCU
  // change and after a preview that failed before its first section.
  ui::MenuItem* CopyAvrGcc;
  // Puts the avr-gcc form of the pane's preview on the clipboard: the choices
  // as they stood when the preview button was last pressed, the sections the
  // pane got. Changes nothing else: not the pane, the UBRR fields, the record.
  void CopyAvrGccClick();

  // Each baud box's context-menu item "波特率表…" opens the channel's
  // planner, or brings up the one already open.
  void ShowBaudPlanner(int channel);
  // The channel's open planner's view; null while it is closed.
  ui::PlannerView* BaudPlannerView(int channel) const { return planners_[channel].View; }
  // What the planner of the channel shows, as it stands now, built afresh.
  BaudPlannerTables BaudPlannerContent(int channel) const;
  // The channel's link choice in its planner: the user's picks, kept for the
  // run beside the record, never in it. Setting it regrades the baud box and
  // the planner; the default pick (the other end unknown) is today's verdict.
  const ui::PlannerLinkPick& LinkPick(int channel) const { return linkPicks_[channel]; }
  void SetLinkPick(int channel, const ui::PlannerLinkPick& pick);
  // The rate typed on the planner's "诊断" page, kept as the picks are.
  void SetSeenRate(int channel, const std::string& seen);
  // Applies a planner cell as the user's own picks would: the crystal and the
  // rate into their boxes, then the speed's tick, each running its handler.
  void ApplyPlannerCell(int channel, int table, int row, int column);

  // Title rotation, site link and the preview button's pressed colour.
  void Timer1Timer();
  void Label4MouseMove();
  void Label4MouseLeave();
  void Label4Click();
  void BitBtn1MouseDown();
  void BitBtn1MouseUp();

  // PreviewSink: the pane and the two UBRR fields.
  void ClearLines() override;
  void AddLine(const std::string& line) override;
  void SetUbrrText(int channel, const std::string& text) override;

  // The decimal symbol of every number the window shows or reads. Setting it
  // renames the crystal items and refreshes the verdicts, as a change of the
  // regional settings does.
  const NumberFormat& Format() const { return format_; }
  void SetNumberFormat(const NumberFormat& format);

 private:
  UsartControls BuildUsartPanel(ui::GroupBox& panel, const std::string& uartCaption,
                                int synchroWidth);
  void NameControls();
  void ShowCrystalItems();
  void Wire();

  // The option handlers, by channel; the named handlers above call them.
  void BaudChange(int channel, const std::string& text);
  void CharSizeChange(int channel);
  void ParityChange(int channel);
  void DoubleSpeedClick(int channel, bool checked);
  void SynchronousModeInterlock(int channel, bool checked);
  // The receiver's verdict on the channel's baud rate, on its baud box. Runs
  // after each option operation that the verdict depends on has succeeded.
  void RefreshBaudVerdict(int channel);
  void RefreshBaudVerdicts();
  // Each open planner once; UART1's closes with the one-USART family.
  void RefreshBaudPlanner(int channel);
  void RefreshBaudPlanners();
  // What the channel's planner is built from besides the record.
  BaudPlannerInput BaudPlannerSource(int channel) const;
  // Empties the pane and forgets its preview.
  void EmptyPane();
  void EnableCopy();

  // What the pane shows: the request of the last press of the preview button,
  // on a copy of the record as it stood then.
  struct PanePreview {
    UsartSettings Record;
    PreviewRequest Request;
    std::array<bool, 2> SectionWritten{};
    bool Complete = false;
  };

  struct Planner {
    ui::PlannerView* View = nullptr;
    // What the view shows, kept between refreshes: a pick reads its cells,
    // a tooltip its checks.
    BaudPlanner Model;
    // The user's column in each table, kept through refreshes; "晶振" opens on
    // the box's rate.
    int RatesColumn = kRateColumn;
    std::optional<int> CrystalsColumn;
    int Page = kRatesTable;  // the view's page in view
  };

  UsartSettings& settings_;
  NumberFormat format_;
  bool shown_ = false;
  const FormLayout* layout_ = &kOneUsartLayout;  // in force
  std::optional<PanePreview> panePreview_;
  std::array<Planner, 2> planners_{};
  std::array<ui::PlannerLinkPick, 2> linkPicks_{};
  std::array<std::string, 2> seenRates_{};
};
