#pragma once

#include <QAction>
#include <QGroupBox>
#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "preview/request.h"
#include "preview/sink.h"
#include "settings/usart_settings.h"
#include "window/application.h"
#include "window/baud_planner_dialog.h"
#include "window/controls.h"
#include "window/layout.h"

// One USART panel's controls: channel 0 is the "UART0" panel, channel 1 the
// "UART1" panel. Filled once when the panel is built; the form's named
// members (CheckBox3, ComboBox1 ...) point at the same widgets. Code that
// treats both channels alike goes through this table, so that the pairing of
// a control with its channel is written down once.
struct UsartControls {
  QGroupBox* Panel = nullptr;  // GroupBox1 / GroupBox2
  // "UART0" / "UART1": whether the preview of a two-USART MCU writes the channel.
  ctl::CheckBox* Uart = nullptr;
  ctl::Label* BaudLabel = nullptr;  // "波特率(Bps)"
  ctl::ComboBox* Baud = nullptr;    // its text goes to SetBaudFromText
  // Read-only; the preview writes the channel's UBRR text into it.
  ctl::LabeledEdit* Ubrr = nullptr;
  ctl::Label* ParityLabel = nullptr;    // "奇偶校验"
  ctl::Label* CharSizeLabel = nullptr;  // "字符长度"
  // List index to SetParity / SetCharacterSize; the preview reads the texts.
  ctl::ComboBox* Parity = nullptr;
  ctl::ComboBox* CharSize = nullptr;
  ctl::CheckBox* DoubleSpeed = nullptr;  // "倍速U2X"
  ctl::CheckBox* TwoStopBits = nullptr;  // "2位停止位"
  ctl::CheckBox* Receiver = nullptr;     // "Enable RX"
  ctl::CheckBox* Transmitter = nullptr;  // "EnableTX"
  // "Multi-Processer Comms Mode", "Synchro", "Rising Edge". Synchro keeps the
  // other two consistent: MultiProcessor is disabled and unticked while
  // Synchro is ticked, RisingEdge while it is not.
  ctl::CheckBox* MultiProcessor = nullptr;
  ctl::CheckBox* Synchro = nullptr;
  ctl::CheckBox* RisingEdge = nullptr;
  ctl::CheckBox* RxComplete = nullptr;         // "RX Complete Interrupt"
  ctl::CheckBox* TxComplete = nullptr;         // "TX Complete Interrupt"
  ctl::CheckBox* DataRegisterEmpty = nullptr;  // "Data Register Empty Interrupt"
};

// The main window. It works on the one settings record that lives beside it
// and is the sink of the code preview.
class TForm1 : public QWidget, public PreviewSink {
  Q_OBJECT

 public:
  // The number texts and parsers use format until the user's regional
  // settings change.
  explicit TForm1(UsartSettings& settings, NumberFormat format = SystemNumberFormat());

  // On the window.
  ctl::Memo* Memo1;
  ctl::Button* BitBtn1;
  QGroupBox* GroupBox1;
  ctl::Button* BitBtn2;
  QGroupBox* GroupBox3;
  QGroupBox* GroupBox2;
  ctl::Label* Label4;
  QTimer* Timer1;  // 1000 ms, counting from creation

  // MCU panel.
  ctl::Label* Label5;
  ctl::Label* Label3;
  ctl::ComboBox* ComboBox3;
  ctl::ComboBox* ComboBox2;

  // UART0 panel, channel 0.
  ctl::CheckBox* CheckBox3;
  ctl::Label* Label2;
  ctl::ComboBox* ComboBox1;
  ctl::LabeledEdit* LabeledEdit1;
  ctl::Label* Label1;
  ctl::Label* Label6;
  ctl::ComboBox* ComboBox5;
  ctl::ComboBox* ComboBox4;
  ctl::CheckBox* CheckBox1;
  ctl::CheckBox* CheckBox2;
  ctl::CheckBox* CheckBox5;
  ctl::CheckBox* CheckBox7;
  ctl::CheckBox* CheckBox6;
  ctl::CheckBox* CheckBox21;
  ctl::CheckBox* CheckBox4;
  ctl::CheckBox* CheckBox9;
  ctl::CheckBox* CheckBox11;
  ctl::CheckBox* CheckBox8;

  // UART1 panel, channel 1.
  ctl::CheckBox* CheckBox10;
  ctl::Label* Label7;
  ctl::ComboBox* ComboBox6;
  ctl::LabeledEdit* LabeledEdit2;
  ctl::Label* Label9;
  ctl::Label* Label8;
  ctl::ComboBox* ComboBox8;
  ctl::ComboBox* ComboBox7;
  ctl::CheckBox* CheckBox13;
  ctl::CheckBox* CheckBox12;
  ctl::CheckBox* CheckBox14;
  ctl::CheckBox* CheckBox16;
  ctl::CheckBox* CheckBox15;
  ctl::CheckBox* CheckBox22;
  ctl::CheckBox* CheckBox20;
  ctl::CheckBox* CheckBox18;
  ctl::CheckBox* CheckBox19;
  ctl::CheckBox* CheckBox17;

  // The same controls by channel: Usart[0] is the UART0 panel, Usart[1] UART1.
  std::array<UsartControls, 2> Usart{};

  // Show-time set-up; runs once, at the first show, before the centring.
  void FormShow();
  // Window width and the six left positions of the family's layout.
  void ApplyLayout(McuFamily family);

  void ComboBox1Change();
  void ComboBox2Change();
  void ComboBox3Change();
  void ComboBox4Change();
  void ComboBox5Change();
  void ComboBox6Change();
  void ComboBox7Change();
  void ComboBox8Change();

  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox4Click();
  void CheckBox5Click();
  void CheckBox6Click();
  void CheckBox7Click();
  void CheckBox8Click();
  void CheckBox9Click();
  void CheckBox11Click();
  void CheckBox12Click();
  void CheckBox13Click();
  void CheckBox14Click();
  void CheckBox15Click();
  void CheckBox16Click();
  void CheckBox17Click();
  void CheckBox18Click();
  void CheckBox19Click();
  void CheckBox20Click();
  void CheckBox21Click();
  void CheckBox22Click();

  void BitBtn1Click();
  // What a press of the preview button reads besides the record: the MCU
  // text, each channel's texts and ticks as they stand, the number format.
  PreviewRequest BuildPreviewRequest() const;

  // The pane's context-menu item "复制为 avr-gcc 代码", also Ctrl+Shift+C while
  // the pane has the focus. Enabled while the pane shows a preview with at
  // least one section, or a whole one: greyed at start-up, after an MCU
  // change and after a preview that failed before its first section.
  QAction* CopyAvrGcc;
  // Puts the avr-gcc form of the pane's preview on the clipboard: the choices
  // as they stood when the preview button was last pressed, the sections the
  // pane got. Changes nothing else: not the pane, the UBRR fields, the record.
  void CopyAvrGccClick();

  // Each baud box's context-menu item "波特率表…" (after Qt's own items): it
  // opens the channel's planner, or brings up the one already open.
  std::array<QAction*, 2> BaudPlannerItems{};
  std::array<QPointer<BaudPlannerDialog>, 2> BaudPlanners;  // null while closed
  void ShowBaudPlanner(int channel);

  // Title rotation, site link and the preview button's pressed colour.
  void Timer1Timer();
  void Label4MouseMove();
  void Label4MouseLeave();
  void Label4Click();
  void BitBtn1MouseDown();
  void BitBtn1MouseUp();

  // Hands a web address to the desktop's default handler, with the window as
  // owner; its result is not examined. Tests replace it.
  std::function<void(const QString& address, QWidget* owner)> OpenWebAddress;

  // PreviewSink: the pane and the two UBRR fields.
  void ClearLines() override;
  void AddLine(const std::string& line) override;
  void SetUbrrText(int channel, const std::string& text) override;

  // The window frame around the client area: the platform's once the window
  // manager has framed the window (a frame of zero included), the one it
  // announced before the first map, or else an assumed single fixed border.
  QMargins FrameMargins() const;

  // The decimal symbol of every number the window shows or reads. Setting it
  // renames the crystal items and refreshes the verdicts, as a change of the
  // regional settings does.
  const NumberFormat& Format() const { return format_; }
  void SetNumberFormat(const NumberFormat& format);

 protected:
  void showEvent(QShowEvent* event) override;
  // A change of the regional settings sets their number format; a new title
  // is shown at once.
  void changeEvent(QEvent* event) override;
  // Follows the frame as the window manager reports it.
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static UsartControls BuildUsartPanel(QGroupBox* panel, const QString& uartCaption,
                                       int synchroWidth);
  void NameControls();
  // Gives a control whose caption is too wide for it in the font in use a
  // smaller font.
  void FitCaptions();
  void ShowCrystalItems();
  void Wire();

  // The option handlers, by channel; the named handlers above call them.
  void BaudChange(int channel);
  void CharSizeChange(int channel);
  void ParityChange(int channel);
  void DoubleSpeedClick(int channel);
  void TwoStopBitsClick(int channel);
  void ReceiverClick(int channel);
  void TransmitterClick(int channel);
  void MultiProcessorClick(int channel);
  void RisingEdgeClick(int channel);
  void RxCompleteClick(int channel);
  void TxCompleteClick(int channel);
  void DataRegisterEmptyClick(int channel);
  void SynchronousModeInterlock(int channel);
  std::optional<QMargins> KnownFrame() const;
  // Client width for the layout's outer width under the frame in use.
  void FitWidth();
  // Refits the width, and places the window once, when the window manager's
  // frame is first known or changes.
  void FollowFrame();
  void KeepNormalState();
  void CentreOnDesktop();
  // The receiver's verdict on the channel's baud rate, on its baud box. Runs
  // after each option operation that the verdict depends on has succeeded.
  void RefreshBaudVerdict(int channel);
  void RefreshBaudVerdicts();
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

  void AddBaudPlannerItems();
  // Follows the verdict's refresh; UART1's closes with the one-USART family.
  void RefreshBaudPlanner(int channel);

  UsartSettings& settings_;
  NumberFormat format_;
  bool shown_ = false;
  const FormLayout* layout_ = &kOneUsartLayout;  // in force
  std::optional<QMargins> fitFrame_;             // the known frame FitWidth last used
  bool placed_ = false;                          // centred with a known frame
  std::optional<PanePreview> panePreview_;
  std::optional<QMargins> frameBeforeMap_;  // the window manager's answer before the map
  bool restoring_ = false;                  // a large state refused, the frame not back yet
};
