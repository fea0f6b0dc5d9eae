#include <gtest/gtest.h>

#include <QTest>

#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "window/form.h"

using namespace Qt::StringLiterals;

namespace {

// The feedback's looks are the contract's (tests/contract); these are Qt's
// own timer and keys.
class FeedbackTest : public testing::Test, public Shown {};

// The real timer: a repeating one-second timer, running since the form was
// made, whose every timeout runs Timer1Timer.
TEST_F(FeedbackTest, RealTimerTicksOnceASecond) {
  EXPECT_EQ(W(form.Timer1)->interval(), 1000);
  EXPECT_EQ(W(form.Timer1)->timerType(), Qt::CoarseTimer);
  EXPECT_FALSE(W(form.Timer1)->isSingleShot());
  ASSERT_TRUE(W(form.Timer1)->isActive());
  EXPECT_GE(W(form.Timer1)->remainingTime(), 0);
  // A coarse timer may fire up to 5% of its interval late.
  EXPECT_LE(W(form.Timer1)->remainingTime(), 1050);

  // A tick, without waiting a second for it.
  W(form.Timer1)->stop();
  Window(form).setWindowTitle(u"Torvane V1.0"_s);
  ASSERT_TRUE(QMetaObject::invokeMethod(W(form.Timer1), "timeout"));
  EXPECT_EQ(Window(form).windowTitle(), u"Kestova V1.0"_s);
}

// Return with a modifier is no press: Ctrl+Return and the like belong to the
// window, not to the button.
TEST_F(FeedbackTest, ReturnWithAModifierDoesNotPress) {
  W(form.BitBtn1)->setFocus();
  QTest::keyClick(W(form.BitBtn1), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(W(form.Memo1)->Lines().empty());
}

}  // namespace
