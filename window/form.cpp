#include "window/form.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "preview/generator.h"
#include "preview/request.h"
#include "settings/baud_verdict.h"
#include "settings/options.h"
#include "window/application.h"
#include "window/baud_verdict_view.h"
#include "window/icon.h"
#include "window/site.h"
#include "window/x11_frame.h"

using namespace Qt::StringLiterals;

namespace {

QStringList McuItems() {
  QStringList items;
  for (const McuModel& model : kMcuModels)
    items << QString::fromUtf8(model.Name.data(), static_cast<qsizetype>(model.Name.size()));
  return items;
}

// Written with "."; shown with the user's decimal symbol (CrystalItems).
const QStringList kCrystalItems{
    u"1.0000"_s,  u"1.8432"_s,  u"2.0000"_s,  u"2.4576"_s,  u"3.2768"_s, u"3.6864"_s, u"4.0000"_s,
    u"4.6080"_s,  u"4.9152"_s,  u"6.0000"_s,  u"7.3728"_s,  u"8.0000"_s, u"9.2160"_s, u"10.0000"_s,
    u"11.0592"_s, u"12.0000"_s, u"14.0000"_s, u"14.7456"_s, u"16.0000"_s};
const QStringList kBaudItems{u"300"_s,   u"600"_s,   u"1200"_s,  u"2400"_s,  u"4800"_s,
                             u"9600"_s,  u"14400"_s, u"19200"_s, u"28800"_s, u"38400"_s,
                             u"43000"_s, u"56000"_s, u"57600"_s, u"76800"_s, u"115200"_s};
const QStringList kParityItems{u"禁止"_s, u"保留"_s, u"偶校验"_s, u"奇校验"_s};
// "5位" to "9位": an item's index is its SetCharacterSize index.
QStringList CharSizeItems() {
  QStringList items;
  for (const CharacterSize& size : kCharacterSizes) items << u"%1位"_s.arg(size.DataBits);
  return items;
}

// The crystal items in the format's decimal symbol, so that ParseReal, which
// takes only that symbol, accepts every item of the list: "7,3728" where the
// symbol is ",".
QStringList CrystalItems(const NumberFormat& format) {
  const QString separator = QString::fromStdString(format.Decimal);
  QStringList items = kCrystalItems;
  for (QString& item : items) item.replace(QLatin1Char('.'), separator);
  return items;
}

// A single fixed border and a caption bar, for as long as the window manager
// has not told us its own.
const QMargins kAssumedFrame(3, 22, 3, 3);

// States that a fixed-size window does not take.
constexpr Qt::WindowStates kLargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// The design's 11-pixel sans-serif. The window names its own families, so the
// desktop's font (the platform theme's, fontconfig's preferred sans-serif)
// never takes over and widens the Latin captions. Each family draws Latin and
// Chinese alike: one font for a whole caption keeps Latin and Chinese text on
// one baseline. WenQuanYi Micro Hei is the package the program depends on.
QFont DesignFont() {
  QFont font;
  font.setFamilies({u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s, u"Source Han Sans SC"_s,
                    u"WenQuanYi Zen Hei"_s, u"Droid Sans Fallback"_s});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

// Where a family that draws wider than WenQuanYi stands in, one pixel less at
// a time for each control whose caption would not fit, down to this.
constexpr int kSmallestPixelSize = 8;

// The room a control's caption has, and the caption's need in the control's font.
int CaptionRoom(const QWidget* control) {
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
  }
  if (qobject_cast<const QPushButton*>(control))
    return control->width() - 2 * control->style()->pixelMetric(QStyle::PM_ButtonMargin);
  if (const auto* combo = qobject_cast<const QComboBox*>(control))
    return combo->lineEdit()->width();
  return control->width();
}

bool CaptionFits(const QWidget* control) {
  const QFontMetrics metrics = control->fontMetrics();
  QStringList texts;
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  } else {
    texts << control->property("text").toString();
  }
  for (const QString& text : texts) {
    if (metrics.horizontalAdvance(text) > CaptionRoom(control)) return false;
    // A label's text hangs from its top edge: its ink must end inside.
    if (qobject_cast<const QLabel*>(control) &&
        metrics.ascent() + metrics.tightBoundingRect(text).bottom() > control->height())
      return false;
  }
  return true;
}

void FitCaption(QWidget* control) {
  QFont font = control->font();
  while (!CaptionFits(control) && font.pixelSize() > kSmallestPixelSize) {
    font.setPixelSize(font.pixelSize() - 1);
    control->setFont(font);
  }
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

// The tab order within a USART panel.
QList<QWidget*> PanelTabOrder(const UsartControls& c) {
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

}  // namespace

TForm1::TForm1(UsartSettings& settings, NumberFormat format)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      settings_(settings),
      format_(std::move(format)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(FirstTitle));
  setWindowIcon(AppIcon());
  setFont(DesignFont());
  setFixedSize(780, kClientHeight);  // as designed; FormShow sets the layout's width

  const FormLayout& built = kOneUsartLayout;
  Memo1 = Place(new ctl::Memo(this), built.PaneLeft, 96, 217, 281);
  BitBtn1 =
      Place(new ctl::Button(this, QStringLiteral("代码预览")), built.PreviewLeft, 384, 73, 25);
  MakeBold(BitBtn1);

  CopyAvrGcc = new QAction(QStringLiteral("复制为 avr-gcc 代码"), Memo1);
  CopyAvrGcc->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  CopyAvrGcc->setShortcutContext(Qt::WidgetShortcut);
  Memo1->addAction(CopyAvrGcc);
  CopyAvrGcc->setEnabled(false);  // the pane starts empty

  GroupBox1 = Place(new QGroupBox(QStringLiteral("UART0"), this), 8, 8, 209, 369);
  Usart[0] = BuildUsartPanel(GroupBox1, QStringLiteral("UART0"), 73);

  BitBtn2 = Place(new ctl::Button(this, QStringLiteral("生成文件")), built.FileLeft, 384, 73, 25);
  BitBtn2->setEnabled(false);

  GroupBox3 =
      Place(new QGroupBox(QStringLiteral("处理器信息"), this), built.McuPanelLeft, 8, 217, 81);
  Label5 = Place(new ctl::Label(GroupBox3, QStringLiteral("Target MCU")), 16, 24, 73, 17);
  Label3 = Place(new ctl::Label(GroupBox3, QStringLiteral("晶振频率(Mhz)")), 112, 24, 89, 17);
  ComboBox3 = Place(new ctl::ComboBox(GroupBox3, McuItems()), 16, 40, 89, 21);
  ComboBox2 = Place(new ctl::ComboBox(GroupBox3, CrystalItems(format_)), 112, 40, 89, 21);

  GroupBox2 =
      Place(new QGroupBox(QStringLiteral("UART1"), this), built.Uart1PanelLeft, 8, 209, 369);
  Usart[1] = BuildUsartPanel(GroupBox2, QStringLiteral("UART1"), 81);
  NameControls();

  Label4 =
      Place(new ctl::Label(this, QStringLiteral("Brisolde")), built.SiteLinkLeft, 392, 105, 17);
  MakeBold(Label4);
  Label4->setCursor(Qt::PointingHandCursor);

  // Tab order: the window's controls by their order, each panel's within it.
  QList<QWidget*> tabs{Memo1, BitBtn1};
  tabs += PanelTabOrder(Usart[0]);
  tabs += {BitBtn2, ComboBox3, ComboBox2};
  tabs += PanelTabOrder(Usart[1]);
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

UsartControls TForm1::BuildUsartPanel(QGroupBox* panel, const QString& uartCaption,
                                      int synchroWidth) {
  UsartControls c;
  c.Panel = panel;
  c.Uart = Place(new ctl::CheckBox(panel, uartCaption), 16, 24, 57, 25);
  c.BaudLabel = Place(new ctl::Label(panel, QStringLiteral("波特率(Bps)")), 16, 56, 81, 17);
  c.Baud = Place(new ctl::ComboBox(panel, kBaudItems), 16, 72, 81, 21);
  c.Ubrr = Place(new ctl::LabeledEdit(panel, QStringLiteral("UBRR")), 104, 72, 89, 21);
  c.Ubrr->setReadOnly(true);
  c.ParityLabel = Place(new ctl::Label(panel, QStringLiteral("奇偶校验")), 16, 104, 81, 17);
  c.CharSizeLabel = Place(new ctl::Label(panel, QStringLiteral("字符长度")), 104, 104, 65, 17);
  c.Parity = Place(new ctl::ComboBox(panel, kParityItems), 16, 120, 81, 21);
  c.CharSize = Place(new ctl::ComboBox(panel, CharSizeItems()), 104, 120, 89, 21);
  c.DoubleSpeed = Place(new ctl::CheckBox(panel, QStringLiteral("倍速U2X")), 16, 152, 73, 25);
  c.TwoStopBits = Place(new ctl::CheckBox(panel, QStringLiteral("2位停止位")), 104, 152, 81, 25);
  c.Receiver = Place(new ctl::CheckBox(panel, QStringLiteral("Enable RX")), 16, 176, 81, 25);
  c.Transmitter = Place(new ctl::CheckBox(panel, QStringLiteral("EnableTX")), 104, 176, 89, 25);
  c.MultiProcessor = Place(new ctl::CheckBox(panel, QStringLiteral("Multi-Processer Comms Mode")),
                           16, 216, 177, 25);
  c.Synchro = Place(new ctl::CheckBox(panel, QStringLiteral("Synchro")), 16, 240, synchroWidth, 25);
  c.RisingEdge = Place(new ctl::CheckBox(panel, QStringLiteral("Rising Edge")), 104, 240, 81, 25);
  c.RxComplete =
      Place(new ctl::CheckBox(panel, QStringLiteral("RX Complete Interrupt")), 16, 280, 145, 25);
  c.TxComplete =
      Place(new ctl::CheckBox(panel, QStringLiteral("TX Complete Interrupt")), 16, 304, 161, 25);
  c.DataRegisterEmpty = Place(
      new ctl::CheckBox(panel, QStringLiteral("Data Register Empty Interrupt")), 16, 328, 185, 25);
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
  using Handler = void (TForm1::*)();
  const auto run = [this](Handler handler) { return [this, handler] { (this->*handler)(); }; };

  // Every option control runs the handler named after it: channel 0's, channel 1's.
  const std::pair<ctl::ComboBox * UsartControls::*, std::array<Handler, 2>> combos[] = {
      {&UsartControls::Baud, {&TForm1::ComboBox1Change, &TForm1::ComboBox6Change}},
      {&UsartControls::CharSize, {&TForm1::ComboBox4Change, &TForm1::ComboBox7Change}},
      {&UsartControls::Parity, {&TForm1::ComboBox5Change, &TForm1::ComboBox8Change}},
  };
  const std::pair<ctl::CheckBox * UsartControls::*, std::array<Handler, 2>> boxes[] = {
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
    for (const auto& [combo, handlers] : combos) (Usart[c].*combo)->OnChange = run(handlers[c]);
    for (const auto& [box, handlers] : boxes) (Usart[c].*box)->OnClick = run(handlers[c]);
  }

  ComboBox2->OnChange = run(&TForm1::ComboBox2Change);
  ComboBox3->OnChange = run(&TForm1::ComboBox3Change);

  BitBtn1->OnClick = run(&TForm1::BitBtn1Click);
  BitBtn1->OnMouseDown = run(&TForm1::BitBtn1MouseDown);
  BitBtn1->OnMouseUp = run(&TForm1::BitBtn1MouseUp);

  Label4->OnMouseMove = run(&TForm1::Label4MouseMove);
  Label4->OnMouseLeave = run(&TForm1::Label4MouseLeave);
  Label4->OnClick = run(&TForm1::Label4Click);

  connect(CopyAvrGcc, &QAction::triggered, this,
          [this] { Application::Dispatch(this, [this] { CopyAvrGccClick(); }); });

  AddBaudPlannerItems();

  connect(Timer1, &QTimer::timeout, this,
          [this] { Application::Dispatch(this, [this] { Timer1Timer(); }); });
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;  // restoring from the task bar sets nothing up again
  shown_ = true;
  // The frame is known once the window manager has framed and exposed the
  // window; its expose comes to the platform window, not to us.
  if (windowHandle()) windowHandle()->installEventFilter(this);
  FitCaptions();
  Application::Dispatch(this, [this] { FormShow(); });
  // Sized and placed for the real frame before the first map, where the
  // window manager tells it.
  frameBeforeMap_ = FrameBeforeMap(*windowHandle());
  CentreOnDesktop();
  FollowFrame();
}

bool TForm1::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (shown_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                 event->type() == QEvent::WindowActivate))
    FollowFrame();
  return handled;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle()) {
    if (event->type() == QEvent::Expose) {
      if (windowHandle()->isExposed()) frameBeforeMap_.reset();  // the platform knows it now
      FollowFrame();
    }
    // The platform's own report of a state, before the widget takes it.
    if (event->type() == QEvent::WindowStateChange) KeepNormalState();
  }
  return QWidget::eventFilter(watched, event);
}

// A fixed-size window has no maximised or full-screen state: whoever set one
// (a window manager's request, the maximise button of Qt's Wayland title
// bar), the window goes back to its normal state and size.
void TForm1::KeepNormalState() {
  const Qt::WindowStates states = windowHandle()->windowStates();
  if (!(states & kLargeStates)) return;
  restoring_ = true;
  if (!QGuiApplication::platformName().startsWith(u"wayland"_s)) {
    // The window manager puts the window back where it was. On the platform
    // window: the widget may not have taken the state yet.
    windowHandle()->setWindowStates(states & ~kLargeStates);
    return;
  }
  // Qt has agreed to the compositor's maximised size, which this window
  // cannot take, and the compositor ends the connection at the next frame
  // of another size; it sends nothing new when asked to undo a state that
  // no frame has shown. So no frame is drawn, and the window is shown anew.
  setUpdatesEnabled(false);
  QMetaObject::invokeMethod(
      this,
      [this] {
        hide();
        setWindowState(windowState() & ~kLargeStates);
        setUpdatesEnabled(true);
        show();
      },
      Qt::QueuedConnection);
}

void TForm1::changeEvent(QEvent* event) {
  // Qt's Wayland title bar is drawn into the window's frame only when the
  // window commits a new frame; a new title alone commits none.
  if (event->type() == QEvent::WindowTitleChange && isVisible() &&
      QGuiApplication::platformName().startsWith(u"wayland"_s))
    update(QRect(0, 0, 1, 1));
  if (event->type() == QEvent::LocaleChange) SetNumberFormat(SystemNumberFormat());
  QWidget::changeEvent(event);
}

void TForm1::SetNumberFormat(const NumberFormat& format) {
  format_ = format;
  ShowCrystalItems();
  if (shown_) RefreshBaudVerdicts();  // their numbers use the symbol too
}

// Renames the items in place: a shown item follows, a typed text stays, and
// no change handler runs.
void TForm1::ShowCrystalItems() {
  const QStringList items = CrystalItems(format_);
  for (int i = 0; i < items.size(); ++i) ComboBox2->setItemText(i, items[i]);
}

// The controls have their sizes by now, a combo box's edit part included.
void TForm1::FitCaptions() {
  for (QWidget* control : findChildren<QWidget*>()) {
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QLabel*>(control) ||
        qobject_cast<QPushButton*>(control) || qobject_cast<QComboBox*>(control))
      FitCaption(control);
  }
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

  EmptyPane();

  ResetSettings(settings_);
  RefreshBaudVerdicts();
}

void TForm1::ApplyLayout(McuFamily family) {
  layout_ = &LayoutOf(family);
  FitWidth();  // resizing keeps the window's left and top edges
  Memo1->move(layout_->PaneLeft, Memo1->y());
  GroupBox3->move(layout_->McuPanelLeft, GroupBox3->y());
  GroupBox2->move(layout_->Uart1PanelLeft, GroupBox2->y());
  BitBtn1->move(layout_->PreviewLeft, BitBtn1->y());
  BitBtn2->move(layout_->FileLeft, BitBtn2->y());
  Label4->move(layout_->SiteLinkLeft, Label4->y());
}

void TForm1::FitWidth() {
  const QMargins frame = FrameMargins();
  const int memoRight = layout_->PaneLeft + Memo1->width();
  // However thick the platform's frame, the panels of the layout stay whole.
  const int clientWidth =
      std::max(layout_->OuterWidth - frame.left() - frame.right(), memoRight + 2);
  if (size() != QSize(clientWidth, kClientHeight)) setFixedSize(clientWidth, kClientHeight);
}

void TForm1::FollowFrame() {
  const std::optional<QMargins> frame = KnownFrame();
  // A maximised or full-screen window has lost its frame until the window
  // manager has put it back as it was.
  if (restoring_ && frame == fitFrame_) restoring_ = false;
  if (!frame || frame == fitFrame_ || restoring_) return;
  fitFrame_ = frame;
  FitWidth();
  if (!placed_) {
    placed_ = true;
    CentreOnDesktop();  // the first placement guessed the frame
  }
}

std::optional<QMargins> TForm1::KnownFrame() const {
  const QWindow* window = windowHandle();
  if (!window) return std::nullopt;
  if (!window->isExposed()) return frameBeforeMap_;
  return window->frameMargins();
}

QMargins TForm1::FrameMargins() const { return KnownFrame().value_or(kAssumedFrame); }

void TForm1::CentreOnDesktop() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desktop = screen->virtualGeometry();
  const QMargins frame = FrameMargins();
  const int outerWidth = width() + frame.left() + frame.right();
  const int outerHeight = height() + frame.top() + frame.bottom();
  // The outer rectangle's top-left corner.
  const QPoint corner(desktop.x() + std::max(0, (desktop.width() - outerWidth) / 2),
                      desktop.y() + std::max(0, (desktop.height() - outerHeight) / 2));
  if (KnownFrame()) {
    // Placed by the client area: Qt's own idea of the frame may not have
    // caught up with the window manager's yet.
    setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
  } else {
    move(corner);
  }
}

void TForm1::ComboBox1Change() { BaudChange(0); }
void TForm1::ComboBox6Change() { BaudChange(1); }
void TForm1::ComboBox4Change() { CharSizeChange(0); }
void TForm1::ComboBox7Change() { CharSizeChange(1); }
void TForm1::ComboBox5Change() { ParityChange(0); }
void TForm1::ComboBox8Change() { ParityChange(1); }
void TForm1::ComboBox2Change() {
  SetCrystalFromText(settings_, Utf8(ComboBox2->currentText()), format_);
  RefreshBaudVerdicts();
}

void TForm1::ComboBox3Change() {
  const std::string mcu = Utf8(ComboBox3->currentText());
  if (IsDualUsartMcu(mcu)) {
    EmptyPane();
    CheckBox3->setChecked(true);
    CheckBox10->setChecked(true);
    SelectMcu(settings_, mcu);
    ApplyLayout(McuFamily::TwoUsart);
  } else {
    EmptyPane();
    ApplyLayout(McuFamily::OneUsart);
    SelectMcu(settings_, mcu);
    CheckBox3->setChecked(true);
    CheckBox10->setChecked(false);
  }
  RefreshBaudVerdicts();
}

void TForm1::CheckBox1Click() { DoubleSpeedClick(0); }
void TForm1::CheckBox13Click() { DoubleSpeedClick(1); }
void TForm1::CheckBox2Click() { TwoStopBitsClick(0); }
void TForm1::CheckBox12Click() { TwoStopBitsClick(1); }
void TForm1::CheckBox5Click() { ReceiverClick(0); }
void TForm1::CheckBox14Click() { ReceiverClick(1); }
void TForm1::CheckBox7Click() { TransmitterClick(0); }
void TForm1::CheckBox16Click() { TransmitterClick(1); }
void TForm1::CheckBox6Click() { MultiProcessorClick(0); }
void TForm1::CheckBox15Click() { MultiProcessorClick(1); }
void TForm1::CheckBox4Click() { RisingEdgeClick(0); }
void TForm1::CheckBox20Click() { RisingEdgeClick(1); }
void TForm1::CheckBox9Click() { RxCompleteClick(0); }
void TForm1::CheckBox18Click() { RxCompleteClick(1); }
void TForm1::CheckBox11Click() { TxCompleteClick(0); }
void TForm1::CheckBox19Click() { TxCompleteClick(1); }
void TForm1::CheckBox8Click() { DataRegisterEmptyClick(0); }
void TForm1::CheckBox17Click() { DataRegisterEmptyClick(1); }
void TForm1::CheckBox21Click() { SynchronousModeInterlock(0); }
void TForm1::CheckBox22Click() { SynchronousModeInterlock(1); }

void TForm1::BaudChange(int c) {
  SetBaudFromText(settings_, c, Utf8(Usart[c].Baud->currentText()));
  RefreshBaudVerdict(c);
}
void TForm1::CharSizeChange(int c) {
  SetCharacterSize(settings_, c, Usart[c].CharSize->ItemIndex());
  RefreshBaudVerdict(c);
}
void TForm1::ParityChange(int c) {
  SetParity(settings_, c, Usart[c].Parity->ItemIndex());
  RefreshBaudVerdict(c);
}
void TForm1::DoubleSpeedClick(int c) {
  SetDoubleSpeed(settings_, c, Usart[c].DoubleSpeed->isChecked());
  RefreshBaudVerdict(c);
}
void TForm1::TwoStopBitsClick(int c) {
  SetTwoStopBits(settings_, c, Usart[c].TwoStopBits->isChecked());
}
void TForm1::ReceiverClick(int c) {
  SetReceiverEnable(settings_, c, Usart[c].Receiver->isChecked());
}
void TForm1::TransmitterClick(int c) {
  SetTransmitterEnable(settings_, c, Usart[c].Transmitter->isChecked());
}
void TForm1::MultiProcessorClick(int c) {
  SetMultiProcessorMode(settings_, c, Usart[c].MultiProcessor->isChecked());
}
void TForm1::RisingEdgeClick(int c) {
  SetClockPolarity(settings_, c, Usart[c].RisingEdge->isChecked());
}
void TForm1::RxCompleteClick(int c) {
  SetRxCompleteInterrupt(settings_, c, Usart[c].RxComplete->isChecked());
}
void TForm1::TxCompleteClick(int c) {
  SetTxCompleteInterrupt(settings_, c, Usart[c].TxComplete->isChecked());
}
void TForm1::DataRegisterEmptyClick(int c) {
  SetDataRegisterEmptyInterrupt(settings_, c, Usart[c].DataRegisterEmpty->isChecked());
}

// Synchronous mode has a clock polarity and no multi-processor mode; the
// asynchronous mode the other way round. The box that loses its meaning is
// disabled and unticked, and its bit cleared.
void TForm1::SynchronousModeInterlock(int channel) {
  const UsartControls& u = Usart[channel];
  if (u.Synchro->isChecked()) {
    SetSynchronousMode(settings_, channel, true);
    u.RisingEdge->setEnabled(true);
    u.MultiProcessor->setEnabled(false);
    u.MultiProcessor->setChecked(false);  // runs its handler if it was ticked
    u.MultiProcessor->RunClickHandler();  // clears MPCM either way
  } else {
    SetSynchronousMode(settings_, channel, false);
    u.RisingEdge->setEnabled(false);
    u.RisingEdge->setChecked(false);
    u.RisingEdge->RunClickHandler();  // clears UCPOL either way
    u.MultiProcessor->setEnabled(true);
  }
  RefreshBaudVerdict(channel);
}

void TForm1::RefreshBaudVerdict(int channel) {
  ShowBaudVerdict(*Usart[channel].Baud, CheckBaud(settings_, channel, format_), format_);
  RefreshBaudPlanner(channel);
}

void TForm1::RefreshBaudVerdicts() {
  RefreshBaudVerdict(0);
  RefreshBaudVerdict(1);
}

PreviewRequest TForm1::BuildPreviewRequest() const {
  PreviewRequest request{.McuText = Utf8(ComboBox3->currentText()), .Format = format_};
  for (int c : {0, 1}) {
    const UsartControls& u = Usart[c];
    request.UartTicked[c] = u.Uart->isChecked();
    request.CharSizeText[c] = Utf8(u.CharSize->currentText());
    request.ParityText[c] = Utf8(u.Parity->currentText());
    request.Synchro[c] = u.Synchro->isChecked();
    request.MultiProcessor[c] = u.MultiProcessor->isChecked();
    request.RxCompleteInterrupt[c] = u.RxComplete->isChecked();
    request.TxCompleteInterrupt[c] = u.TxComplete->isChecked();
    request.DataRegisterEmptyInterrupt[c] = u.DataRegisterEmpty->isChecked();
  }
  return request;
}

void TForm1::CopyAvrGccClick() {
  if (!CopyAvrGcc->isEnabled()) return;
  // Only the sections the pane got: a channel whose calculation failed is
  // left out, as it is from the pane.
  PreviewRequest request = panePreview_->Request;
  if (!panePreview_->Complete) request.UartTicked = panePreview_->SectionWritten;
  TextSink sink;
  UsartSettings record = panePreview_->Record;  // its Ubrr is the calculation's
  GeneratePreview(request, record, sink, CodeStyle::AvrGcc);
  QGuiApplication::clipboard()->setText(QString::fromStdString(sink.Text));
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
  CopyAvrGcc->setEnabled(panePreview_ &&
                         (panePreview_->Complete || panePreview_->SectionWritten[0] ||
                          panePreview_->SectionWritten[1]));
}

void TForm1::ClearLines() {
  Memo1->ClearLines();
  EnableCopy();
}

void TForm1::AddLine(const std::string& line) { Memo1->AddLine(QString::fromStdString(line)); }

// Comes before each section's lines, once its calculation has succeeded.
void TForm1::SetUbrrText(int channel, const std::string& text) {
  Usart[channel].Ubrr->setText(QString::fromStdString(text));
  if (panePreview_) {
    panePreview_->SectionWritten[channel] = true;
    EnableCopy();
  }
}
