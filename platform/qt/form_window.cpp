#include "platform/qt/form_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>

#include "platform/qt/application.h"
#include "platform/qt/caption_fit.h"
#include "platform/qt/icon.h"
#include "platform/qt/x11_frame.h"

using namespace Qt::StringLiterals;

namespace qtui {

namespace {

// A single fixed border and a caption bar, for as long as the window manager
// has not told us its own.
const QMargins kAssumedFrame(3, 22, 3, 3);

// States that a fixed-size window does not take.
constexpr Qt::WindowStates kLargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

bool OnWayland() { return QGuiApplication::platformName().startsWith(u"wayland"_s); }

}  // namespace

FormWindow::FormWindow(const std::string& title, int clientWidth, int clientHeight)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      clientHeight_(clientHeight) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromStdString(title));
  setWindowIcon(AppIcon());
  setFont(DesignFont());
  setFixedSize(clientWidth, clientHeight);
}

void FormWindow::SetTitle(const std::string& title) {
  setWindowTitle(QString::fromStdString(title));
}

void FormWindow::SetOuterWidth(int outerWidth, int minClientWidth) {
  outerWidth_ = outerWidth;
  minClientWidth_ = minClientWidth;
  FitWidth();  // resizing keeps the window's left and top edges
}

void FormWindow::SetTabOrder(const std::vector<ui::Control*>& order) {
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(dynamic_cast<QWidget*>(order[i - 1]), dynamic_cast<QWidget*>(order[i]));
}

void FormWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;  // restoring from the task bar sets nothing up again
  shown_ = true;
  // The frame is known once the window manager has framed and exposed the
  // window; its expose comes to the platform window, not to us.
  if (windowHandle()) windowHandle()->installEventFilter(this);
  FitCaptions(*this);
  Application::Dispatch(this, OnShow);
  // Sized and placed for the real frame before the first map, where the
  // window manager tells it.
  frameBeforeMap_ = FrameBeforeMap(*windowHandle());
  CentreOnDesktop();
  FollowFrame();
}

bool FormWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // Back from a large state the compositor made us take (large_state.h):
  // a width asked for meanwhile is taken now.
  if (event->type() == QEvent::Resize && shown_ && OnWayland() &&
      !(windowHandle()->windowStates() & kLargeStates))
    FitWidth();
  if (shown_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                 event->type() == QEvent::WindowActivate))
    FollowFrame();
  return handled;
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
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
void FormWindow::KeepNormalState() {
  const Qt::WindowStates states = windowHandle()->windowStates();
  if (!(states & kLargeStates)) return;
  restoring_ = true;
  // On Wayland the compositor's size comes first (large_state.h).
  if (OnWayland()) return;
  // The window manager puts the window back where it was. On the platform
  // window: the widget may not have taken the state yet.
  windowHandle()->setWindowStates(states & ~kLargeStates);
}

void FormWindow::changeEvent(QEvent* event) {
  // Qt's Wayland title bar is drawn into the window's frame only when the
  // window commits a new frame; a new title alone commits none.
  if (event->type() == QEvent::WindowTitleChange && isVisible() &&
      QGuiApplication::platformName().startsWith(u"wayland"_s))
    update(QRect(0, 0, 1, 1));
  if (event->type() == QEvent::LocaleChange && OnNumberFormatChange)
    Application::Dispatch(this, [this] { OnNumberFormatChange(SystemNumberFormat()); });
  QWidget::changeEvent(event);
}

void FormWindow::FitWidth() {
  if (outerWidth_ == 0) return;
  // A large state's frames have the compositor's size; refitted once back.
  if (OnWayland() && windowHandle() && (windowHandle()->windowStates() & kLargeStates)) return;
  const QMargins frame = FrameMargins();
  const int clientWidth = std::max(outerWidth_ - frame.left() - frame.right(), minClientWidth_);
  if (size() == QSize(clientWidth, clientHeight_)) return;
  // A Wayland client cannot move its window, and one that widens in place
  // may reach past the output's edge: mapped again, the compositor places
  // it whole.
  const bool remap = OnWayland() && isVisible() && clientWidth > width();
  if (remap) hide();
  setFixedSize(clientWidth, clientHeight_);
  if (remap) show();
}

void FormWindow::FollowFrame() {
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

std::optional<QMargins> FormWindow::KnownFrame() const {
  const QWindow* window = windowHandle();
  if (!window) return std::nullopt;
  if (!window->isExposed()) return frameBeforeMap_;
  return window->frameMargins();
}

QMargins FormWindow::FrameMargins() const { return KnownFrame().value_or(kAssumedFrame); }

void FormWindow::CentreOnDesktop() {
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

}  // namespace qtui
