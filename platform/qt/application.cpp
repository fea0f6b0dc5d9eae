#include "platform/qt/application.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

#include "platform/qt/icon.h"
#include "platform/qt/large_state.h"
#include "window/failure_queue.h"
#include "window/failure_report.h"

namespace qtui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  PreloadStylePixmaps();
  if (LoadQtTranslation(qtTexts_, QLocale::system())) installTranslator(&qtTexts_);
}

namespace {

// Events inside which Qt is in the middle of moving the focus or committing
// an input method's text, and goes on with its own state after we return.
bool MovesFocus(QEvent::Type type) {
  switch (type) {
    case QEvent::InputMethod:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
      return true;
    default:
      return false;
  }
}

// How many such events are being delivered, one inside the other.
int focusChanges = 0;

// A Wayland compositor knows nothing of a modal box: a click on another of
// our windows raises that one over the box and takes the keyboard from it.
// Mapped again, the box comes back on top with the keyboard.
void KeepOnTop(QMessageBox& box) {
  if (!QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) return;
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &box, [&box](QWindow* focused) {
    QWindow* mine = box.windowHandle();
    if (!focused || !mine || focused == mine || !box.isVisible()) return;
    QMetaObject::invokeMethod(
        &box,
        [&box] {
          QWindow* window = box.windowHandle();
          if (!window || !box.isVisible() || QGuiApplication::focusWindow() == window) return;
          window->hide();
          window->show();
        },
        Qt::QueuedConnection);
  });
}

// The nearest widget at or above object, for an event of a non-widget (a
// timer, an action) that belongs to one.
QWidget* WidgetOf(QObject* object) {
  while (object && !object->isWidgetType()) object = object->parent();
  return static_cast<QWidget*>(object);
}

}  // namespace

void Application::Dispatch(QWidget* source, const std::function<void()>& handler) {
  // Caught at every level, nested handlers included: a throw must never pass
  // through the Qt signal emission that called us.
  if (const std::optional<std::string> failure = RunCatchingFailure(handler))
    ReportFailure(source, *failure);
}

void Application::ReportFailure(QWidget* source, const std::string& message) {
  // A box's own event loop, run from inside a focus change or a commit,
  // returns to a Qt that has lost the focus widget it is still using. Such a
  // failure gets its box from the event loop, once Qt is done.
  if (focusChanges > 0) {
    QMetaObject::invokeMethod(
        qApp, [owner = QPointer<QWidget>(source), message] { ShowFailure(owner.data(), message); },
        Qt::QueuedConnection);
    return;
  }
  ShowFailure(source, message);
}

void Application::ShowFailure(QWidget* source, const std::string& message) {
  static FailureQueue failures;
  // A box that waits for another may outlive its window.
  const QPointer<QWidget> owner = source ? source->window() : nullptr;
  failures.Report(MessageWithFullStop(message), [&owner](const std::string& text) {
    // A commit here would resend the text whose commit we may be handling; reset drops it.
    QGuiApplication::inputMethod()->reset();
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    QString::fromStdString(text), QMessageBox::Ok, owner.data());
    // The message quotes what the user typed; "<b>" or "&lt;" there is text.
    box.setTextFormat(Qt::PlainText);
    KeepOnTop(box);
    box.exec();
  });
}

bool Application::notify(QObject* receiver, QEvent* event) {
  const bool movesFocus = MovesFocus(event->type());
  focusChanges += movesFocus;
  struct Done {
    bool counted;
    ~Done() { focusChanges -= counted; }
  } done{movesFocus};
  try {
    const bool handled = QApplication::notify(receiver, event);
    FollowLargeStates(receiver, event);
    return handled;
  } catch (const std::exception& failure) {
    ReportFailure(WidgetOf(receiver), FailureMessage(failure));
  } catch (...) {
    ReportFailure(WidgetOf(receiver), kUnknownFailure);
  }
  return false;
}

bool LoadQtTranslation(QTranslator& translator, const QLocale& locale) {
  // One catalogue, the widgets' own; the locale's languages are tried from
  // the most specific ("zh_CN") on.
  return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

NumberFormat SystemNumberFormat() {
  // "." for a symbol that is not one character.
  return NumberFormatFor(QLocale::system().decimalPoint().toStdString());
}

}  // namespace qtui
