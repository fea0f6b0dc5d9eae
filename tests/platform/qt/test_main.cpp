#include <gtest/gtest.h>

#include <QtGlobal>

#include "platform/qt/application.h"

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform warns about every window feature it lacks.
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (defaultHandler) defaultHandler(type, context, message);
}

}  // namespace

// Window tests need no display, and a fixed locale so that number texts
// (the decimal separator) do not depend on the machine.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C.UTF-8");
  defaultHandler = qInstallMessageHandler(QuietOffscreen);
  testing::InitGoogleTest(&argc, argv);
  qtui::Application application(argc, argv);
  return RUN_ALL_TESTS();
}
