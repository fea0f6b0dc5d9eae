// Tests that need a real X server: each run starts its own Xvfb with openbox
// and runs the program's window on it through Qt's xcb platform.

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QtGlobal>
#include <csignal>
#include <memory>

#include "platform/qt/application.h"
#include "tests/platform/qt/scratch_home.h"
#include "tests/platform/qt/test_setup.h"

namespace {

// Dies with the test program, however that ends.
void StartChild(QProcess& process, const QString& program, const QStringList& arguments) {
  process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
  process.start(program, arguments);
}

class XServer : public testing::Environment {
 public:
  XServer(int& argc, char** argv) : argc_(argc), argv_(argv) {}

  void SetUp() override {
    const QString display = setup::StartXvfb(xvfb_, "1280x1024x24");
    if (display.isEmpty()) Fail("Xvfb took no display: " + setup::Report(xvfb_));
    qputenv("DISPLAY", display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("LC_ALL", "C.UTF-8");

    StartChild(openbox_, "openbox", {});
    // openbox is ready once it announces itself on the root window.
    QProcess xprop;
    bool managed = false;
    QDeadlineTimer deadline(60000);
    while (!managed && !deadline.hasExpired() && openbox_.state() != QProcess::NotRunning &&
           !openbox_.waitForFinished(0)) {
      xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
      managed = xprop.waitForFinished() && xprop.readAll().contains("window id");
      if (!managed) QThread::msleep(100);
    }
    if (!managed)
      Fail("openbox did not take the display " + display + ": " + setup::Report(openbox_) +
           "\nXvfb: " + setup::Report(xvfb_));

    application_ = std::make_unique<qtui::Application>(argc_, argv_);
  }

  void TearDown() override {
    application_.reset();
    for (QProcess* process : {&openbox_, &xvfb_}) {
      process->terminate();
      process->waitForFinished();
    }
  }

 private:
  // Ends the test program with a failure, its servers gone first.
  [[noreturn]] void Fail(const QString& what) {
    TearDown();
    setup::Fail(what);
  }

  int& argc_;
  char** argv_;
  QProcess xvfb_;
  QProcess openbox_;
  std::unique_ptr<qtui::Application> application_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setup::ScratchHome();
  // Only a run starts the server; listing the tests needs none.
  testing::AddGlobalTestEnvironment(new XServer(argc, argv));
  return RUN_ALL_TESTS();
}
