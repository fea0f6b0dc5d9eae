#pragma once

#include <QGroupBox>
#include <QMargins>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "preview/sink.h"
#include "settings/usart_settings.h"
#include "window/controls.h"

// Which of the two layouts: the UART1 panel out of view, or shown between the
// UART0 panel and the MCU panel.
enum class McuFamily { OneUsart, TwoUsart };

// The main window. It works on the one settings record that lives beside it
// and is the sink of the code preview.
class TForm1 : public QWidget, public PreviewSink {
 public:
  explicit TForm1(UsartSettings& settings);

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
  // manager has framed the window, an assumed single fixed border before.
  QMargins FrameMargins() const;

  static constexpr int kClientHeight = 421;
  static constexpr int kOneUsartWidth = 457;  // outer widths, frame included
  static constexpr int kTwoUsartWidth = 673;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct UsartPanel;
  QList<QWidget*> BuildUsartPanel(QGroupBox* panel, const QString& uartCaption, int synchroWidth,
                                  const UsartPanel& controls);
  void Wire();
  void SynchronousModeInterlock(int channel, ctl::CheckBox& synchro, ctl::CheckBox& risingEdge,
                                ctl::CheckBox& multiProcessor);
  void CentreOnDesktop();

  UsartSettings& settings_;
  bool shown_ = false;
};
