#include "platform/qt/large_state.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace qtui {

namespace {

constexpr Qt::WindowStates kLargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;
const QSize kAnySize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

bool OnWayland() {
  static const bool wayland = QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
  return wayland;
}

bool FixedSize(const QWidget& widget) { return widget.minimumSize() == widget.maximumSize(); }

QWidget* WidgetOf(const QWindow* window) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->windowHandle() == window) return widget;
  return nullptr;
}

void FollowWidget(QWidget& widget, QEvent::Type type) {
  QWindow* window = widget.windowHandle();
  if (!window || !FixedSize(widget)) return;
  // Fixing the widget's size fixes its platform window's too: freed again
  // after every event that may have done it. The least size too: an error
  // box with a long message can be taller than the output it is maximised to.
  if (window->maximumSize() != kAnySize) window->setMaximumSize(kAnySize);
  if (!window->minimumSize().isNull()) window->setMinimumSize(QSize(0, 0));
  if (type == QEvent::Resize && !(window->windowStates() & kLargeStates) &&
      widget.size() != widget.minimumSize())
    widget.resize(widget.minimumSize());
}

void FollowExpose(QWindow& window) {
  if (!(window.windowStates() & kLargeStates)) return;
  const QWidget* widget = WidgetOf(&window);
  if (!widget || !FixedSize(*widget) || widget->size() == widget->minimumSize()) return;
  // After the large frame this expose has drawn.
  QMetaObject::invokeMethod(
      &window,
      [window = QPointer<QWindow>(&window)] {
        if (window && (window->windowStates() & kLargeStates))
          window->setWindowStates(window->windowStates() & ~kLargeStates);
      },
      Qt::QueuedConnection);
}

}  // namespace

void FollowLargeStates(QObject* receiver, QEvent* event) {
  if (!OnWayland()) return;
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::LayoutRequest:
    case QEvent::Resize:
      if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow())
        FollowWidget(*static_cast<QWidget*>(receiver), event->type());
      return;
    case QEvent::Expose:
      if (receiver->isWindowType()) FollowExpose(*static_cast<QWindow*>(receiver));
      return;
    default:
      return;
  }
}

}  // namespace qtui
