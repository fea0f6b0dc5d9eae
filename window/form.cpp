#include "window/form.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "preview/generator.h"
#include "preview/request.h"
#include "settings/options.h"
#include "window/application.h"
#include "window/icon.h"

namespace {

const QStringList kMcuItems{"ATMega8", "ATMega16", "ATMega32", "ATMega64", "ATMega128"};
const QStringList kCrystalItems{"1.0000",  "1.8432",  "2.0000",  "2.4576",  "3.2768",
                                "3.6864",  "4.0000",  "4.6080",  "4.9152",  "6.0000",
                                "7.3728",  "8.0000",  "9.2160",  "10.0000", "11.0592",
                                "12.0000", "14.0000", "14.7456", "16.0000"};
const QStringList kBaudItems{"300",   "600",   "1200",  "2400",  "4800",  "9600",  "14400", "19200",
                             "28800", "38400", "43000", "56000", "57600", "76800", "115200"};
const QStringList kParityItems{"禁止", "保留", "偶校验", "奇校验"};
const QStringList kCharSizeItems{"5位", "6位", "7位", "8位", "9位"};

// A single fixed border and a caption bar, for as long as the window manager
// has not told us its own.
const QMargins kAssumedFrame(3, 22, 3, 3);

// The design's 11-pixel sans-serif. The desktop's own may have no Chinese
// glyphs, so one that has them follows it.
QFont DesignFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setFamilies({font.family(), QStringLiteral("WenQuanYi Micro Hei")});
  font.setPixelSize(11);
  return font;
}

template <class Widget>
Widget* Place(Widget* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  return widget;
}

void MakeBold(QWidget* widget) {
  QFont font = widget->font();
  font.setBold(true);
  widget->setFont(font);
}

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

struct TForm1::UsartPanel {
  ctl::CheckBox*& Uart;
  ctl::Label*& BaudLabel;
  ctl::ComboBox*& Baud;
  ctl::LabeledEdit*& Ubrr;
  ctl::Label*& ParityLabel;
  ctl::Label*& CharSizeLabel;
  ctl::ComboBox*& Parity;
  ctl::ComboBox*& CharSize;
  ctl::CheckBox*& DoubleSpeed;
  ctl::CheckBox*& TwoStopBits;
  ctl::CheckBox*& Receiver;
  ctl::CheckBox*& Transmitter;
  ctl::CheckBox*& MultiProcessor;
  ctl::CheckBox*& Synchro;
  ctl::CheckBox*& RisingEdge;
  ctl::CheckBox*& RxComplete;
  ctl::CheckBox*& TxComplete;
  ctl::CheckBox*& DataRegisterEmpty;
};

TForm1::TForm1(UsartSettings& settings)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      settings_(settings) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Torvane V1.0"));
  setWindowIcon(AppIcon());
  setFont(DesignFont());
  setFixedSize(780, kClientHeight);  // as designed; FormShow sets the layout's width

  Memo1 = Place(new ctl::Memo(this), 224, 96, 217, 281);
  BitBtn1 = Place(new ctl::Button(this, "代码预览"), 248, 384, 73, 25);
  MakeBold(BitBtn1);

  GroupBox1 = Place(new QGroupBox("UART0", this), 8, 8, 209, 369);
  const QList<QWidget*> usart0Tabs = BuildUsartPanel(GroupBox1, "UART0", 73,
                                                     {.Uart = CheckBox3,
                                                      .BaudLabel = Label2,
                                                      .Baud = ComboBox1,
                                                      .Ubrr = LabeledEdit1,
                                                      .ParityLabel = Label1,
                                                      .CharSizeLabel = Label6,
                                                      .Parity = ComboBox5,
                                                      .CharSize = ComboBox4,
                                                      .DoubleSpeed = CheckBox1,
                                                      .TwoStopBits = CheckBox2,
                                                      .Receiver = CheckBox5,
                                                      .Transmitter = CheckBox7,
                                                      .MultiProcessor = CheckBox6,
                                                      .Synchro = CheckBox21,
                                                      .RisingEdge = CheckBox4,
                                                      .RxComplete = CheckBox9,
                                                      .TxComplete = CheckBox11,
                                                      .DataRegisterEmpty = CheckBox8});

  BitBtn2 = Place(new ctl::Button(this, "生成文件"), 344, 384, 73, 25);
  BitBtn2->setEnabled(false);

  GroupBox3 = Place(new QGroupBox("处理器信息", this), 224, 8, 217, 81);
  Label5 = Place(new ctl::Label(GroupBox3, "Target MCU"), 16, 24, 73, 17);
  Label3 = Place(new ctl::Label(GroupBox3, "晶振频率(Mhz)"), 112, 24, 89, 17);
  ComboBox3 = Place(new ctl::ComboBox(GroupBox3, kMcuItems), 16, 40, 89, 21);
  ComboBox2 = Place(new ctl::ComboBox(GroupBox3, kCrystalItems), 112, 40, 89, 21);

  GroupBox2 = Place(new QGroupBox("UART1", this), 528, 8, 209, 369);
  const QList<QWidget*> usart1Tabs = BuildUsartPanel(GroupBox2, "UART1", 81,
                                                     {.Uart = CheckBox10,
                                                      .BaudLabel = Label7,
                                                      .Baud = ComboBox6,
                                                      .Ubrr = LabeledEdit2,
                                                      .ParityLabel = Label9,
                                                      .CharSizeLabel = Label8,
                                                      .Parity = ComboBox8,
                                                      .CharSize = ComboBox7,
                                                      .DoubleSpeed = CheckBox13,
                                                      .TwoStopBits = CheckBox12,
                                                      .Receiver = CheckBox14,
                                                      .Transmitter = CheckBox16,
                                                      .MultiProcessor = CheckBox15,
                                                      .Synchro = CheckBox22,
                                                      .RisingEdge = CheckBox20,
                                                      .RxComplete = CheckBox18,
                                                      .TxComplete = CheckBox19,
                                                      .DataRegisterEmpty = CheckBox17});

  Label4 = Place(new ctl::Label(this, "Brisolde"), 72, 392, 105, 17);
  MakeBold(Label4);
  Label4->setCursor(Qt::PointingHandCursor);

  // Tab order: the window's controls by their order, each panel's within it.
  QList<QWidget*> tabs{Memo1, BitBtn1};
  tabs += usart0Tabs;
  tabs += {BitBtn2, ComboBox3, ComboBox2};
  tabs += usart1Tabs;
  for (qsizetype i = 1; i < tabs.size(); ++i) QWidget::setTabOrder(tabs[i - 1], tabs[i]);

  // The timer's defaults: a one-second tick, counting from creation.
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  Timer1->start();

  OpenWebAddress = [](const QString& address, QWidget*) {
    // The desktop's handler takes no owner window.
    QDesktopServices::openUrl(QUrl(address));
  };

  Wire();
}

QList<QWidget*> TForm1::BuildUsartPanel(QGroupBox* panel, const QString& uartCaption,
                                        int synchroWidth, const UsartPanel& c) {
  c.Uart = Place(new ctl::CheckBox(panel, uartCaption), 16, 24, 57, 25);
  c.BaudLabel = Place(new ctl::Label(panel, "波特率(Bps)"), 16, 56, 81, 17);
  c.Baud = Place(new ctl::ComboBox(panel, kBaudItems), 16, 72, 81, 21);
  c.Ubrr = Place(new ctl::LabeledEdit(panel, "UBRR"), 104, 72, 89, 21);
  c.Ubrr->setReadOnly(true);
  c.ParityLabel = Place(new ctl::Label(panel, "奇偶校验"), 16, 104, 81, 17);
  c.CharSizeLabel = Place(new ctl::Label(panel, "字符长度"), 104, 104, 65, 17);
  c.Parity = Place(new ctl::ComboBox(panel, kParityItems), 16, 120, 81, 21);
  c.CharSize = Place(new ctl::ComboBox(panel, kCharSizeItems), 104, 120, 89, 21);
  c.DoubleSpeed = Place(new ctl::CheckBox(panel, "倍速U2X"), 16, 152, 73, 25);
  c.TwoStopBits = Place(new ctl::CheckBox(panel, "2位停止位"), 104, 152, 81, 25);
  c.Receiver = Place(new ctl::CheckBox(panel, "Enable RX"), 16, 176, 81, 25);
  c.Transmitter = Place(new ctl::CheckBox(panel, "EnableTX"), 104, 176, 89, 25);
  c.MultiProcessor =
      Place(new ctl::CheckBox(panel, "Multi-Processer Comms Mode"), 16, 216, 177, 25);
  c.Synchro = Place(new ctl::CheckBox(panel, "Synchro"), 16, 240, synchroWidth, 25);
  c.RisingEdge = Place(new ctl::CheckBox(panel, "Rising Edge"), 104, 240, 81, 25);
  c.RxComplete = Place(new ctl::CheckBox(panel, "RX Complete Interrupt"), 16, 280, 145, 25);
  c.TxComplete = Place(new ctl::CheckBox(panel, "TX Complete Interrupt"), 16, 304, 161, 25);
  c.DataRegisterEmpty =
      Place(new ctl::CheckBox(panel, "Data Register Empty Interrupt"), 16, 328, 185, 25);
  // The panel's tab order.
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

void TForm1::Wire() {
  ComboBox1->OnChange = [this] { ComboBox1Change(); };
  ComboBox2->OnChange = [this] { ComboBox2Change(); };
  ComboBox3->OnChange = [this] { ComboBox3Change(); };
  ComboBox4->OnChange = [this] { ComboBox4Change(); };
  ComboBox5->OnChange = [this] { ComboBox5Change(); };
  ComboBox6->OnChange = [this] { ComboBox6Change(); };
  ComboBox7->OnChange = [this] { ComboBox7Change(); };
  ComboBox8->OnChange = [this] { ComboBox8Change(); };

  CheckBox1->OnClick = [this] { CheckBox1Click(); };
  CheckBox2->OnClick = [this] { CheckBox2Click(); };
  CheckBox4->OnClick = [this] { CheckBox4Click(); };
  CheckBox5->OnClick = [this] { CheckBox5Click(); };
  CheckBox6->OnClick = [this] { CheckBox6Click(); };
  CheckBox7->OnClick = [this] { CheckBox7Click(); };
  CheckBox8->OnClick = [this] { CheckBox8Click(); };
  CheckBox9->OnClick = [this] { CheckBox9Click(); };
  CheckBox11->OnClick = [this] { CheckBox11Click(); };
  CheckBox12->OnClick = [this] { CheckBox12Click(); };
  CheckBox13->OnClick = [this] { CheckBox13Click(); };
  CheckBox14->OnClick = [this] { CheckBox14Click(); };
  CheckBox15->OnClick = [this] { CheckBox15Click(); };
  CheckBox16->OnClick = [this] { CheckBox16Click(); };
  CheckBox17->OnClick = [this] { CheckBox17Click(); };
  CheckBox18->OnClick = [this] { CheckBox18Click(); };
  CheckBox19->OnClick = [this] { CheckBox19Click(); };
  CheckBox20->OnClick = [this] { CheckBox20Click(); };
  CheckBox21->OnClick = [this] { CheckBox21Click(); };
  CheckBox22->OnClick = [this] { CheckBox22Click(); };

  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  BitBtn1->OnMouseDown = [this] { BitBtn1MouseDown(); };
  BitBtn1->OnMouseUp = [this] { BitBtn1MouseUp(); };

  Label4->OnMouseMove = [this] { Label4MouseMove(); };
  Label4->OnMouseLeave = [this] { Label4MouseLeave(); };
  Label4->OnClick = [this] { Label4Click(); };

  connect(Timer1, &QTimer::timeout, this,
          [this] { Application::Dispatch([this] { Timer1Timer(); }); });
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;  // restoring from the task bar sets nothing up again
  shown_ = true;
  Application::Dispatch([this] { FormShow(); });
  CentreOnDesktop();
}

void TForm1::FormShow() {
  ApplyLayout(McuFamily::OneUsart);
  // The desktop-centre placement follows this handler (showEvent), so it
  // centres the one-USART width.

  ComboBox1->setCurrentIndex(5);   // 9600
  ComboBox2->setCurrentIndex(10);  // 7.3728
  ComboBox3->setCurrentIndex(1);   // ATMega16
  ComboBox4->setCurrentIndex(3);   // 8位
  ComboBox5->setCurrentIndex(0);   // 禁止
  ComboBox6->setCurrentIndex(5);
  ComboBox7->setCurrentIndex(3);
  ComboBox8->setCurrentIndex(0);

  CheckBox3->setEnabled(true);
  CheckBox4->setEnabled(false);
  CheckBox6->setEnabled(true);
  CheckBox15->setEnabled(true);
  CheckBox20->setEnabled(false);

  CheckBox1->setChecked(false);
  CheckBox2->setChecked(false);
  CheckBox3->setChecked(true);
  CheckBox4->setChecked(false);
  CheckBox5->setChecked(false);
  CheckBox6->setChecked(false);
  CheckBox7->setChecked(false);
  CheckBox8->setChecked(false);
  CheckBox10->setChecked(false);
  CheckBox15->setChecked(false);
  CheckBox20->setChecked(false);

  Memo1->Clear();

  ResetSettings(settings_);
}

void TForm1::ApplyLayout(McuFamily family) {
  const bool two = family == McuFamily::TwoUsart;
  const QMargins frame = FrameMargins();
  const int memoLeft = two ? 440 : 224;
  // However thick the platform's frame, the panels of the layout stay whole.
  const int clientWidth =
      std::max((two ? kTwoUsartWidth : kOneUsartWidth) - frame.left() - frame.right(),
               memoLeft + Memo1->width() + 2);
  // Resizing keeps the window's left and top edges.
  setFixedSize(clientWidth, kClientHeight);
  Memo1->move(memoLeft, Memo1->y());
  GroupBox3->move(two ? 440 : 224, GroupBox3->y());
  GroupBox2->move(two ? 224 : 528, GroupBox2->y());
  BitBtn1->move(two ? 464 : 248, BitBtn1->y());
  BitBtn2->move(two ? 560 : 344, BitBtn2->y());
  Label4->move(two ? 168 : 72, Label4->y());
}

QMargins TForm1::FrameMargins() const {
  const QWindow* window = windowHandle();
  const QMargins frame = window ? window->frameMargins() : QMargins();
  return frame.isNull() ? kAssumedFrame : frame;
}

void TForm1::CentreOnDesktop() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desktop = screen->virtualGeometry();
  const QMargins frame = FrameMargins();
  const int outerWidth = width() + frame.left() + frame.right();
  const int outerHeight = height() + frame.top() + frame.bottom();
  move(desktop.x() + std::max(0, (desktop.width() - outerWidth) / 2),
       desktop.y() + std::max(0, (desktop.height() - outerHeight) / 2));
}

void TForm1::ComboBox1Change() { SetBaudFromText(settings_, 0, Utf8(ComboBox1->currentText())); }
void TForm1::ComboBox6Change() { SetBaudFromText(settings_, 1, Utf8(ComboBox6->currentText())); }
void TForm1::ComboBox2Change() { SetCrystalFromText(settings_, Utf8(ComboBox2->currentText())); }
void TForm1::ComboBox4Change() { SetCharacterSize(settings_, 0, ComboBox4->ItemIndex()); }
void TForm1::ComboBox7Change() { SetCharacterSize(settings_, 1, ComboBox7->ItemIndex()); }
void TForm1::ComboBox5Change() { SetParity(settings_, 0, ComboBox5->ItemIndex()); }
void TForm1::ComboBox8Change() { SetParity(settings_, 1, ComboBox8->ItemIndex()); }

void TForm1::ComboBox3Change() {
  const std::string mcu = Utf8(ComboBox3->currentText());
  if (IsDualUsartMcu(mcu)) {
    Memo1->Clear();
    CheckBox3->setChecked(true);
    CheckBox10->setChecked(true);
    SelectMcu(settings_, mcu);
    ApplyLayout(McuFamily::TwoUsart);
  } else {
    Memo1->Clear();
    ApplyLayout(McuFamily::OneUsart);
    SelectMcu(settings_, mcu);
    CheckBox3->setChecked(true);
    CheckBox10->setChecked(false);
  }
}

void TForm1::CheckBox1Click() { SetDoubleSpeed(settings_, 0, CheckBox1->isChecked()); }
void TForm1::CheckBox13Click() { SetDoubleSpeed(settings_, 1, CheckBox13->isChecked()); }
void TForm1::CheckBox2Click() { SetTwoStopBits(settings_, 0, CheckBox2->isChecked()); }
void TForm1::CheckBox12Click() { SetTwoStopBits(settings_, 1, CheckBox12->isChecked()); }
void TForm1::CheckBox5Click() { SetReceiverEnable(settings_, 0, CheckBox5->isChecked()); }
void TForm1::CheckBox14Click() { SetReceiverEnable(settings_, 1, CheckBox14->isChecked()); }
void TForm1::CheckBox7Click() { SetTransmitterEnable(settings_, 0, CheckBox7->isChecked()); }
void TForm1::CheckBox16Click() { SetTransmitterEnable(settings_, 1, CheckBox16->isChecked()); }
void TForm1::CheckBox6Click() { SetMultiProcessorMode(settings_, 0, CheckBox6->isChecked()); }
void TForm1::CheckBox15Click() { SetMultiProcessorMode(settings_, 1, CheckBox15->isChecked()); }
void TForm1::CheckBox4Click() { SetClockPolarity(settings_, 0, CheckBox4->isChecked()); }
void TForm1::CheckBox20Click() { SetClockPolarity(settings_, 1, CheckBox20->isChecked()); }
void TForm1::CheckBox9Click() { SetRxCompleteInterrupt(settings_, 0, CheckBox9->isChecked()); }
void TForm1::CheckBox18Click() { SetRxCompleteInterrupt(settings_, 1, CheckBox18->isChecked()); }
void TForm1::CheckBox11Click() { SetTxCompleteInterrupt(settings_, 0, CheckBox11->isChecked()); }
void TForm1::CheckBox19Click() { SetTxCompleteInterrupt(settings_, 1, CheckBox19->isChecked()); }
void TForm1::CheckBox8Click() {
  SetDataRegisterEmptyInterrupt(settings_, 0, CheckBox8->isChecked());
}
void TForm1::CheckBox17Click() {
  SetDataRegisterEmptyInterrupt(settings_, 1, CheckBox17->isChecked());
}

void TForm1::CheckBox21Click() { SynchronousModeInterlock(0, *CheckBox21, *CheckBox4, *CheckBox6); }
void TForm1::CheckBox22Click() {
  SynchronousModeInterlock(1, *CheckBox22, *CheckBox20, *CheckBox15);
}

// Synchronous mode has a clock polarity and no multi-processor mode; the
// asynchronous mode the other way round. The box that loses its meaning is
// disabled and unticked, and its bit cleared.
void TForm1::SynchronousModeInterlock(int channel, ctl::CheckBox& synchro,
                                      ctl::CheckBox& risingEdge, ctl::CheckBox& multiProcessor) {
  if (synchro.isChecked()) {
    SetSynchronousMode(settings_, channel, true);
    risingEdge.setEnabled(true);
    multiProcessor.setEnabled(false);
    multiProcessor.setChecked(false);  // runs its handler if it was ticked
    multiProcessor.Click();            // clears MPCM either way
  } else {
    SetSynchronousMode(settings_, channel, false);
    risingEdge.setEnabled(false);
    risingEdge.setChecked(false);
    risingEdge.Click();  // clears UCPOL either way
    multiProcessor.setEnabled(true);
  }
}

void TForm1::BitBtn1Click() {
  const PreviewRequest request{
      .McuText = Utf8(ComboBox3->currentText()),
      .Settings = settings_,
      .UartTicked = {CheckBox3->isChecked(), CheckBox10->isChecked()},
      .CharSizeText = {Utf8(ComboBox4->currentText()), Utf8(ComboBox7->currentText())},
      .ParityText = {Utf8(ComboBox5->currentText()), Utf8(ComboBox8->currentText())},
      .Synchro = {CheckBox21->isChecked(), CheckBox22->isChecked()},
      .MultiProcessor = {CheckBox6->isChecked(), CheckBox15->isChecked()},
      .RxCompleteInterrupt = {CheckBox9->isChecked(), CheckBox18->isChecked()},
      .TxCompleteInterrupt = {CheckBox11->isChecked(), CheckBox19->isChecked()},
      .DataRegisterEmptyInterrupt = {CheckBox8->isChecked(), CheckBox17->isChecked()},
  };
  GeneratePreview(request, *this);
}

void TForm1::ClearLines() { Memo1->Clear(); }

void TForm1::AddLine(const std::string& line) { Memo1->AddLine(QString::fromStdString(line)); }

void TForm1::SetUbrrText(int channel, const std::string& text) {
  (channel == 0 ? LabeledEdit1 : LabeledEdit2)->setText(QString::fromStdString(text));
}
