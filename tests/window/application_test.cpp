#include "window/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>

#include "settings/failure.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/window/helpers.h"
#include "window/form.h"

namespace {

using namespace Qt::StringLiterals;

TEST(FullStop, AddedOnlyAfterACharacterThatSortsAfterTheStop) {
  struct Row {
    const char* message;
    const char* shown;
  };
  const Row rows[] = {
      {"Floating point overflow", "Floating point overflow."},
      {"'' is not a valid integer value", "'' is not a valid integer value."},
      {"ends in a stop.", "ends in a stop."},
      {"ends in a hyphen-", "ends in a hyphen-"},  // '-' sorts before '.'
      {"100%", "100%"},
      {"x/", "x/."},      // '/' is the first byte after '.'
      {"校验", "校验."},  // UTF-8 bytes all sort after '.'
      {"", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.message);
    EXPECT_EQ(MessageWithFullStop(r.message), r.shown);
  }
}

TEST(Dispatch, ReportsAFailureInTheErrorBoxAndKeepsWhatRanBefore) {
  bool before = false, after = false;
  const auto boxes = CloseBoxesDuring([&] {
    Application::Dispatch([&] {
      before = true;
      throw Failure("Floating point division by zero");
      after = true;
    });
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].title, QCoreApplication::applicationName());
  EXPECT_EQ(boxes[0].title, "window_tests");  // the executable's name
  EXPECT_EQ(boxes[0].text, "Floating point division by zero.");
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
}

TEST(Dispatch, AnEmptyHandlerRunsNothing) {
  const auto boxes = CloseBoxesDuring([] { Application::Dispatch({}); });
  EXPECT_TRUE(boxes.empty());
}

// An event handler that forgot Dispatch still gets the box, from notify.
class Throwing : public QObject {
 protected:
  bool event(QEvent*) override { throw Failure("'x' is not a valid integer value"); }
};

TEST(Notify, ReportsAFailureThatBypassedDispatch) {
  Throwing object;
  QEvent event(QEvent::User);
  const auto boxes = CloseBoxesDuring([&] { QCoreApplication::sendEvent(&object, &event); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].text, "'x' is not a valid integer value.");
}

// Qt's own texts follow the user's language; the error box keeps the
// program's name as its caption and the message as it was.
TEST(QtTexts, AChineseUserGetsQtsOwnTextsInChinese) {
  QTranslator chinese;
  ASSERT_TRUE(LoadQtTranslation(chinese, QLocale(QLocale::Chinese, QLocale::China)));
  EXPECT_EQ(chinese.translate("QWidgetTextControl", "&Copy"), u"复制(&C)"_s);
  EXPECT_EQ(chinese.translate("QWidgetTextControl", "Select All"), u"全选"_s);

  QCoreApplication::installTranslator(&chinese);
  const auto boxes = CloseBoxesDuring(
      [] { Application::Dispatch([] { throw Failure("Floating point overflow"); }); });
  QCoreApplication::removeTranslator(&chinese);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"window_tests"_s);
  EXPECT_EQ(boxes[0].text, u"Floating point overflow."_s);
  EXPECT_EQ(boxes[0].buttons, QStringList{u"确定"_s});
}

TEST(QtTexts, NoneInTheCLocale) {
  QTranslator none;
  EXPECT_FALSE(LoadQtTranslation(none, QLocale::c()));
}

// The application hands a change of the regional settings to every window,
// and the window rereads the decimal symbol.
TEST(RegionalSettings, ALocaleChangeRereadsTheDecimalSymbol) {
  UsartSettings settings{};
  TForm1 form(settings, NumberFormatFor(","));
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(form.Format(), NumberFormat{});  // the tests run in the C.UTF-8 locale
  EXPECT_EQ(SystemNumberFormat(), NumberFormat{});
}

}  // namespace
