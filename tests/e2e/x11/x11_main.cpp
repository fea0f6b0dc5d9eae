// Tests that need a real X server: each run starts its own X session
// (Xvfb with openbox) and runs the program's window on it through Qt's xcb
// platform.

#include <gtest/gtest.h>

#include <QtGlobal>
#include <exception>
#include <memory>

#include "platform/qt/application.h"
#include "tests/e2e/session/x_session.h"
#include "tests/e2e/x11/scratch_home.h"
#include "tests/e2e/x11/test_setup.h"

namespace {

class XServer : public testing::Environment {
 public:
  XServer(int& argc, char** argv) : argc_(argc), argv_(argv) {}

  void SetUp() override {
    try {
      x_ = std::make_unique<session::XSession>("1280x1024x24");
    } catch (const std::exception& e) {
      x_.reset();
      setup::Fail(QString::fromStdString(e.what()));
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("LC_ALL", "C.UTF-8");
    application_ = std::make_unique<qtui::Application>(argc_, argv_);
  }

  void TearDown() override {
    application_.reset();
    x_.reset();
  }

 private:
  int& argc_;
  char** argv_;
  std::unique_ptr<session::XSession> x_;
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
