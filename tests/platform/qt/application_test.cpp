#include "platform/qt/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

#include "settings/failure.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "window/form.h"

using namespace Qt::StringLiterals;

namespace {

using namespace Qt::StringLiterals;

TEST(Dispatch, ReportsAFailureInTheErrorBoxAndKeepsWhatRanBefore) {
  QWidget window;
  bool before = false, after = false;
  const auto boxes = CloseBoxesDuring([&] {
    qtui::Application::Dispatch(&window, [&] {
      before = true;
      throw Failure("Floating point division by zero");
      after = true;
    });
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].title, QCoreApplication::applicationName());
  EXPECT_EQ(boxes[0].title, "qt_tests");  // the executable's name
  EXPECT_EQ(boxes[0].text, "Floating point division by zero.");
  EXPECT_EQ(boxes[0].format, Qt::PlainText);  // a quoted "<b>" or "&lt;" shows as typed
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
}

TEST(Dispatch, AnEmptyHandlerRunsNothing) {
  QWidget window;
  const auto boxes = CloseBoxesDuring([&] { qtui::Application::Dispatch(&window, {}); });
  EXPECT_TRUE(boxes.empty());
}

TEST(Dispatch, SomethingNotAnExceptionGetsTheGenericMessageAndTheProgramGoesOn) {
  QWidget window;
  bool ranOn = false;
  const auto boxes = CloseBoxesDuring([&] {
    qtui::Application::Dispatch(&window, [] { throw 42; });
    ranOn = true;
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].text, u"An unknown error occurred."_s);
  EXPECT_TRUE(ranOn);
}

// A handler that fails while the error box is open (an input method that
// commits its text again when the box takes the focus) must not open a box
// inside the box: its message waits and follows once the box is closed.
TEST(Dispatch, AFailureFromInsideTheErrorBoxOpensNoSecondBoxAndShowsAfterIt) {
  QWidget window;
  const auto openBoxes = [] {
    int open = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
      open += qobject_cast<const QMessageBox*>(widget) && widget->isVisible();
    return open;
  };
  const auto fail = [&window](const char* message) {
    qtui::Application::Dispatch(&window, [message] { throw Failure(message); });
  };
  QStringList shown;
  int mostOpen = 0;
  bool fedInside = false;
  QTimer closer;
  closer.setInterval(1);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    if (!fedInside) {
      fedInside = true;
      fail("'960if' is not a valid integer value");
      fail("'960if' is not a valid integer value");
      fail("'960ifif' is not a valid integer value");
    }
    mostOpen = std::max(mostOpen, openBoxes());
    shown << box->text();
    box->done(QMessageBox::Ok);
  });
  closer.start();
  fail("'960i' is not a valid integer value");
  // The round is over: the next failure gets a box of its own again.
  fail("Floating point overflow");
  closer.stop();
  EXPECT_EQ(mostOpen, 1);
  EXPECT_EQ(shown, (QStringList{u"'960i' is not a valid integer value."_s,
                                u"'960if' is not a valid integer value."_s,
                                u"'960ifif' is not a valid integer value."_s,
                                u"Floating point overflow."_s}));
}

// Two windows, the other one active: the box belongs to the window of the
// control whose handler failed.
TEST(Dispatch, TheBoxBelongsToTheFailingControlsWindowNotTheActiveOne) {
  QWidget failing, active;
  QWidget* control = new QWidget(&failing);
  failing.show();
  active.show();
  QApplication::setActiveWindow(&active);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
  const auto boxes = CloseBoxesDuring([&] {
    qtui::Application::Dispatch(control, [] { throw Failure("Floating point overflow"); });
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, &failing);
}

// Qt goes on with its focus widget after a focus change or an input
// method's commit; a box's event loop run inside one leaves it a focus
// widget that is gone. The box comes once the event is over.
class OnEvent : public QObject {
 public:
  OnEvent(QObject* parent, std::function<void()> handler)
      : QObject(parent), handler_(std::move(handler)) {}

 protected:
  bool event(QEvent*) override {
    handler_();
    return true;
  }

 private:
  std::function<void()> handler_;
};

TEST(Dispatch, AFailureWhileTheFocusMovesGetsItsBoxOnceTheEventIsOver) {
  for (const QEvent::Type type : {QEvent::InputMethod, QEvent::FocusOut, QEvent::FocusAboutToChange,
                                  QEvent::WindowDeactivate}) {
    SCOPED_TRACE(type);
    QWidget window;
    bool inside = false;
    int boxesInside = 0;
    QStringList texts;
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      boxesInside += inside;
      texts << box->text();
      EXPECT_EQ(box->parentWidget(), &window);
      box->done(QMessageBox::Ok);
    });
    closer.start();
    OnEvent object(new QWidget(&window), [&] {
      inside = true;
      qtui::Application::Dispatch(&window,
                                  [] { throw Failure("'x' is not a valid floating point value"); });
      inside = false;
    });
    QEvent event(type);
    QCoreApplication::sendEvent(&object, &event);
    QCoreApplication::processEvents();
    closer.stop();
    EXPECT_EQ(boxesInside, 0);
    EXPECT_EQ(texts, QStringList{u"'x' is not a valid floating point value."_s});
  }
}

// An event handler that forgot Dispatch still gets the box, from notify,
// owned by the window of the widget it belongs to.
class Throwing : public QObject {
 public:
  explicit Throwing(QObject* parent) : QObject(parent) {}

 protected:
  bool event(QEvent*) override { throw Failure("'x' is not a valid integer value"); }
};

TEST(Notify, ReportsAFailureThatBypassedDispatch) {
  QWidget window;
  Throwing object(new QWidget(&window));
  QEvent event(QEvent::User);
  const auto boxes = CloseBoxesDuring([&] { QCoreApplication::sendEvent(&object, &event); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].text, "'x' is not a valid integer value.");
  EXPECT_EQ(boxes[0].owner, &window);
}

class ThrowingSomethingElse : public QObject {
 protected:
  bool event(QEvent*) override { throw 42; }
};

TEST(Notify, SomethingNotAnExceptionGetsTheGenericMessage) {
  ThrowingSomethingElse object;
  QEvent event(QEvent::User);
  const auto boxes = CloseBoxesDuring([&] { QCoreApplication::sendEvent(&object, &event); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"An unknown error occurred."_s);
  EXPECT_EQ(boxes[0].owner, nullptr);
}

// Qt's own texts follow the user's language; the error box keeps the
// program's name as its caption and the message as it was.
TEST(QtTexts, AChineseUserGetsQtsOwnTextsInChinese) {
  QTranslator chinese;
  ASSERT_TRUE(qtui::LoadQtTranslation(chinese, QLocale(QLocale::Chinese, QLocale::China)));
  EXPECT_EQ(chinese.translate("QWidgetTextControl", "&Copy"), u"复制(&C)"_s);
  EXPECT_EQ(chinese.translate("QWidgetTextControl", "Select All"), u"全选"_s);

  QCoreApplication::installTranslator(&chinese);
  const auto boxes = CloseBoxesDuring([] {
    qtui::Application::Dispatch(nullptr, [] { throw Failure("Floating point overflow"); });
  });
  QCoreApplication::removeTranslator(&chinese);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"qt_tests"_s);
  EXPECT_EQ(boxes[0].text, u"Floating point overflow."_s);
  EXPECT_EQ(boxes[0].buttons, QStringList{u"确定"_s});
}

TEST(QtTexts, NoneInTheCLocale) {
  QTranslator none;
  EXPECT_FALSE(qtui::LoadQtTranslation(none, QLocale::c()));
}

// The application hands a change of the regional settings to every window,
// and the window rereads the decimal symbol.
TEST(RegionalSettings, ALocaleChangeRereadsTheDecimalSymbol) {
  Made made(NumberFormatFor(","));
  TForm1& form = made.form;
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(form.Format(), NumberFormat{});  // the tests run in the C.UTF-8 locale
  EXPECT_EQ(qtui::SystemNumberFormat(), NumberFormat{});
}

}  // namespace
