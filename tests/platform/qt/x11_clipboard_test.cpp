// The avr-gcc copy on a real display: a right click or the shortcut, driven
// by xdotool, and the text read back by another client (xclip).

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "tests/window/examples.h"
#include "window/form.h"

namespace {

// Runs a tool against the display while our event loop goes on, so that the
// window can answer it (xclip asks us for the clipboard). Gives its stdout.
QByteArray Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted()) {
    ADD_FAILURE() << program.toStdString() << " is missing";
    return {};
  }
  const bool done = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
  EXPECT_TRUE(done && process.exitCode() == 0)
      << program.toStdString() << ": " << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

void ClickAt(const QPoint& global, int button) {
  Tool("xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y()), "click",
                   QString::number(button)});
}

QString XClipboard() { return QString::fromUtf8(Tool("xclip", {"-o", "-selection", "clipboard"})); }

class X11ClipboardTest : public testing::Test {
 protected:
  X11ClipboardTest() {
    Window(form).show();
    Window(form).activateWindow();
  }

  void SetUp() override {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window(form), 30000));  // a loaded machine maps slowly
    // The item copies the pane's preview; it is greyed while the pane is empty.
    ClickAt(W(form.BitBtn1)->mapToGlobal(W(form.BitBtn1)->rect().center()), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return W(form.Memo1)->Lines() == kExample1; }));
    QGuiApplication::clipboard()->setText("on the clipboard before");
  }

  QPoint InPane() const { return W(form.Memo1)->viewport()->mapToGlobal(QPoint(40, 40)); }

  TestToolkit toolkit;
  UsartSettings settings{};
  TForm1 form{toolkit, settings};
};

TEST_F(X11ClipboardTest, RightClickThePaneAndPickTheItem) {
  // A choice changed since the preview: the copy still matches the pane.
  ClickAt(W(form.CheckBox9)->mapToGlobal(QPoint(8, W(form.CheckBox9)->height() / 2)), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return W(form.CheckBox9)->isChecked(); }));
  ClickAt(InPane(), 3);
  QMenu* menu = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible();
  }));
  ASSERT_TRUE(menu->actions().contains(W(form.CopyAvrGcc)));
  ClickAt(menu->mapToGlobal(menu->actionGeometry(W(form.CopyAvrGcc)).center()), 1);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));

  EXPECT_EQ(XClipboard().toStdString(), kExample1AvrGcc);
  EXPECT_EQ(W(form.Memo1)->Lines(), kExample1);
}

TEST_F(X11ClipboardTest, ShortcutWithTheFocusInThePane) {
  ClickAt(InPane(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return W(form.Memo1)->hasFocus(); }));
  Tool("xdotool", {"key", "ctrl+shift+c"});
  EXPECT_TRUE(QTest::qWaitFor(
      [] { return QGuiApplication::clipboard()->text() != "on the clipboard before"; }));
  EXPECT_EQ(XClipboard().toStdString(), kExample1AvrGcc);
}

}  // namespace
