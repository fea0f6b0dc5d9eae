#pragma once

#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <QWidget>
#include <functional>
#include <string>

#include "settings/number_text.h"

namespace qtui {

// The application object. Qt's own texts (edit menus, the error box's
// button) speak the user's language; the program's own are as designed.
// Every event that reaches one of our handlers goes
// through Dispatch, which catches a failure before it can unwind through Qt's
// frames, shows it in the error box and lets the event loop go on.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);

  // Runs handler (nothing when it is empty) for an event of source. Whatever
  // leaves it is reported in an error box owned by source's window; whatever
  // the handler did before the throw stays done.
  static void Dispatch(QWidget* source, const std::function<void()>& handler);

  // The error box: error icon, the application's name as caption, the
  // message with its full stop, owned by source's window (by none without a
  // source). Modal; returns when the user closes it. Called while a box is
  // open, it only queues the message for a box after that one. Reported
  // while Qt moves the focus or commits an input method's text, the box
  // opens from the event loop instead, after the report has returned.
  static void ReportFailure(QWidget* source, const std::string& message);

  // Last resort for an exception thrown in an event that bypassed Dispatch.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  static void ShowFailure(QWidget* source, const std::string& message);

  QTranslator qtTexts_;
};

// Loads Qt's own texts for the locale ("qtbase_zh_CN.qm" for zh_CN) from
// Qt's translations folder; false when there are none (the C locale).
bool LoadQtTranslation(QTranslator& translator, const QLocale& locale);
// The number format of the user's regional settings: their decimal symbol.
NumberFormat SystemNumberFormat();

}  // namespace qtui
