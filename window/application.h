#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <string>

#include "settings/number_text.h"

// The application object. Every event that reaches one of our handlers goes
// through Dispatch, which catches a failure before it can unwind through Qt's
// frames, shows it in the error box and lets the event loop go on.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);

  // Runs handler (nothing when it is empty). A std::exception that leaves it
  // is reported; whatever the handler did before the throw stays done.
  static void Dispatch(const std::function<void()>& handler);

  // The error box: error icon, the application's name as caption, the
  // message with its full stop. Modal; returns when the user closes it.
  static void ReportFailure(const std::exception& failure);

  // Last resort for an exception thrown in an event that bypassed Dispatch.
  bool notify(QObject* receiver, QEvent* event) override;
};

// Appends "." when the last byte sorts after "." ("Floating point overflow"
// -> "Floating point overflow."; "Done." and "" stay as they are).
std::string MessageWithFullStop(const std::string& message);

// The number format of the user's regional settings: their decimal symbol.
NumberFormat SystemNumberFormat();
