#include <gtest/gtest.h>

#include <QTest>

#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "window/form.h"
#include "window/site.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSite = QString::fromUtf8(SiteAddress);

class FeedbackTest : public testing::Test, public Shown {
 protected:
  // A desktop whose text colour is not black.
  static void GiveTextColour(QWidget* widget, QPalette::ColorRole role) {
    QPalette colours = widget->palette();
    colours.setColor(role, QColor(90, 40, 0));
    widget->setPalette(colours);
  }

  QColor LabelColour() const { return W(form.Label4)->palette().color(QPalette::WindowText); }
  QColor ButtonColour() const { return W(form.BitBtn1)->palette().color(QPalette::ButtonText); }

  void MoveOverLabel(int times) {
    for (int i = 0; i < times; ++i) QTest::mouseMove(W(form.Label4), QPoint(10 + i % 50, 8));
  }
  // The offscreen platform tracks no pointer across widgets, so the leave
  // comes as the event the window system would send.
  void LeaveLabel() {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(W(form.Label4), &leave);
  }
};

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

TEST_F(FeedbackTest, LinkHoverAndLeaveLooks) {
  const QFont designed = W(form.Label4)->font();
  EXPECT_TRUE(designed.bold());
  EXPECT_FALSE(designed.underline());
  EXPECT_EQ(W(form.Label4)->cursor().shape(), Qt::PointingHandCursor);
  GiveTextColour(W(form.Label4), QPalette::WindowText);

  for (int moves : {1, 12}) {
    SCOPED_TRACE(moves);
    MoveOverLabel(moves);
    EXPECT_TRUE(W(form.Label4)->font().underline());
    EXPECT_TRUE(W(form.Label4)->font().bold());
    EXPECT_EQ(LabelColour(), QColor(0, 0, 255));
    EXPECT_EQ(W(form.Label4)->cursor().shape(), Qt::PointingHandCursor);

    LeaveLabel();
    EXPECT_FALSE(W(form.Label4)->font().underline());
    EXPECT_TRUE(W(form.Label4)->font().bold());
    EXPECT_EQ(LabelColour(), QColor(0, 0, 0));
    EXPECT_EQ(W(form.Label4)->cursor().shape(), Qt::ArrowCursor);
  }
}

TEST_F(FeedbackTest, LinkClickOpensTheSiteAndChangesNothingElse) {
  MoveOverLabel(1);
  const QFont hovered = W(form.Label4)->font();
  const QColor colour = LabelColour();
  Window(form).setWindowTitle("Kestova V1.0");

  QTest::mouseClick(W(form.Label4), Qt::LeftButton, {}, QPoint(10, 8));

  EXPECT_EQ(toolkit.Opened, std::vector<std::string>{SiteAddress});
  EXPECT_EQ(W(form.Label4)->font(), hovered);
  EXPECT_EQ(LabelColour(), colour);
  EXPECT_EQ(Window(form).windowTitle(), "Kestova V1.0");
  form.Timer1Timer();
  EXPECT_EQ(Window(form).windowTitle(), kSite);
}

TEST_F(FeedbackTest, PreviewButtonIsBlueOnlyWhileAMouseButtonIsHeld) {
  GiveTextColour(W(form.BitBtn1), QPalette::ButtonText);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    QTest::mousePress(W(form.BitBtn1), button);
    EXPECT_EQ(ButtonColour(), QColor(0, 0, 255));
    EXPECT_TRUE(W(form.BitBtn1)->font().bold());
    QTest::mouseRelease(W(form.BitBtn1), button);
    EXPECT_EQ(ButtonColour(), QColor(0, 0, 0));
  }
  EXPECT_EQ(W(form.Memo1)->Lines().size(), 21);  // the left click wrote the preview
}

TEST_F(FeedbackTest, KeyboardPressWritesThePreviewWithoutColour) {
  const QColor designed = ButtonColour();
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {
      {"Space", Qt::Key_Space, Qt::NoModifier},
      {"Return", Qt::Key_Return, Qt::NoModifier},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
  };
  for (const auto& [name, key, modifiers] : keys) {
    SCOPED_TRACE(name);
    W(form.Memo1)->ClearLines();
    W(form.LabeledEdit1)->clear();
    W(form.BitBtn1)->setFocus();
    QTest::keyClick(W(form.BitBtn1), key, modifiers);
    EXPECT_EQ(W(form.Memo1)->Lines().size(), 21);
    EXPECT_EQ(W(form.LabeledEdit1)->text(), "47");
    EXPECT_EQ(ButtonColour(), designed);
  }
}

// Return with a modifier is no press: Ctrl+Return and the like belong to the
// window, not to the button.
TEST_F(FeedbackTest, ReturnWithAModifierDoesNotPress) {
  W(form.BitBtn1)->setFocus();
  QTest::keyClick(W(form.BitBtn1), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(W(form.Memo1)->Lines().empty());
}

}  // namespace
