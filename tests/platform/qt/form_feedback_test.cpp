#include <gtest/gtest.h>

#include <QTest>

#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "window/form.h"
#include "window/site.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSite = QString::fromUtf8(SiteAddress);

struct Opened {
  QString address;
  QWidget* owner;
};

class FeedbackTest : public testing::Test, public Shown {
 protected:
  FeedbackTest() {
    // No browser may start from a test.
    form.OpenWebAddress = [this](const QString& address, QWidget* owner) {
      opened.push_back({address, owner});
    };
  }

  // A desktop whose text colour is not black.
  static void GiveTextColour(QWidget* widget, QPalette::ColorRole role) {
    QPalette colours = widget->palette();
    colours.setColor(role, QColor(90, 40, 0));
    widget->setPalette(colours);
  }

  QColor LabelColour() const { return form.Label4->palette().color(QPalette::WindowText); }
  QColor ButtonColour() const { return form.BitBtn1->palette().color(QPalette::ButtonText); }

  void MoveOverLabel(int times) {
    for (int i = 0; i < times; ++i) QTest::mouseMove(form.Label4, QPoint(10 + i % 50, 8));
  }
  // The offscreen platform tracks no pointer across widgets, so the leave
  // comes as the event the window system would send.
  void LeaveLabel() {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(form.Label4, &leave);
  }

  std::vector<Opened> opened;
};

TEST_F(FeedbackTest, TitleRotatesThroughThreeTextsAndReturns) {
  ASSERT_NE(kSite, "Torvane V1.0");
  ASSERT_NE(kSite, "Kestova V1.0");
  EXPECT_EQ(form.windowTitle(), "Torvane V1.0");
  const QString expected[] = {"Kestova V1.0", kSite, "Torvane V1.0", "Kestova V1.0"};
  for (const QString& title : expected) {
    form.Timer1Timer();
    EXPECT_EQ(form.windowTitle(), title);
  }
}

TEST_F(FeedbackTest, AnyOtherTitleIsFollowedByTheSecond) {
  for (const QString other : {"", "kestova v1.0", "Kestova V1.0 ", "https://elsewhere.example/"}) {
    SCOPED_TRACE(other.toStdString());
    form.setWindowTitle(other);
    form.Timer1Timer();
    EXPECT_EQ(form.windowTitle(), "Kestova V1.0");
    form.Timer1Timer();
    EXPECT_EQ(form.windowTitle(), kSite);
  }
}

// The real timer: a repeating one-second timer, running since the form was
// made, whose every timeout runs Timer1Timer.
TEST_F(FeedbackTest, RealTimerTicksOnceASecond) {
  EXPECT_EQ(form.Timer1->interval(), 1000);
  EXPECT_EQ(form.Timer1->timerType(), Qt::CoarseTimer);
  EXPECT_FALSE(form.Timer1->isSingleShot());
  ASSERT_TRUE(form.Timer1->isActive());
  EXPECT_GE(form.Timer1->remainingTime(), 0);
  // A coarse timer may fire up to 5% of its interval late.
  EXPECT_LE(form.Timer1->remainingTime(), 1050);

  // A tick, without waiting a second for it.
  form.Timer1->stop();
  form.setWindowTitle(u"Torvane V1.0"_s);
  ASSERT_TRUE(QMetaObject::invokeMethod(form.Timer1, "timeout"));
  EXPECT_EQ(form.windowTitle(), u"Kestova V1.0"_s);
}

TEST_F(FeedbackTest, LinkHoverAndLeaveLooks) {
  const QFont designed = form.Label4->font();
  EXPECT_TRUE(designed.bold());
  EXPECT_FALSE(designed.underline());
  EXPECT_EQ(form.Label4->cursor().shape(), Qt::PointingHandCursor);
  GiveTextColour(form.Label4, QPalette::WindowText);

  for (int moves : {1, 12}) {
    SCOPED_TRACE(moves);
    MoveOverLabel(moves);
    EXPECT_TRUE(form.Label4->font().underline());
    EXPECT_TRUE(form.Label4->font().bold());
    EXPECT_EQ(LabelColour(), QColor(0, 0, 255));
    EXPECT_EQ(form.Label4->cursor().shape(), Qt::PointingHandCursor);

    LeaveLabel();
    EXPECT_FALSE(form.Label4->font().underline());
    EXPECT_TRUE(form.Label4->font().bold());
    EXPECT_EQ(LabelColour(), QColor(0, 0, 0));
    EXPECT_EQ(form.Label4->cursor().shape(), Qt::ArrowCursor);
  }
}

TEST_F(FeedbackTest, LinkClickOpensTheSiteAndChangesNothingElse) {
  MoveOverLabel(1);
  const QFont hovered = form.Label4->font();
  const QColor colour = LabelColour();
  form.setWindowTitle("Kestova V1.0");

  QTest::mouseClick(form.Label4, Qt::LeftButton, {}, QPoint(10, 8));

  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].address, kSite);
  EXPECT_EQ(opened[0].owner, &form);
  EXPECT_EQ(form.Label4->font(), hovered);
  EXPECT_EQ(LabelColour(), colour);
  EXPECT_EQ(form.windowTitle(), "Kestova V1.0");
  form.Timer1Timer();
  EXPECT_EQ(form.windowTitle(), kSite);
}

TEST_F(FeedbackTest, PreviewButtonIsBlueOnlyWhileAMouseButtonIsHeld) {
  GiveTextColour(form.BitBtn1, QPalette::ButtonText);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    QTest::mousePress(form.BitBtn1, button);
    EXPECT_EQ(ButtonColour(), QColor(0, 0, 255));
    EXPECT_TRUE(form.BitBtn1->font().bold());
    QTest::mouseRelease(form.BitBtn1, button);
    EXPECT_EQ(ButtonColour(), QColor(0, 0, 0));
  }
  EXPECT_EQ(form.Memo1->Lines().size(), 21);  // the left click wrote the preview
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
    form.Memo1->ClearLines();
    form.LabeledEdit1->clear();
    form.BitBtn1->setFocus();
    QTest::keyClick(form.BitBtn1, key, modifiers);
    EXPECT_EQ(form.Memo1->Lines().size(), 21);
    EXPECT_EQ(form.LabeledEdit1->text(), "47");
    EXPECT_EQ(ButtonColour(), designed);
  }
}

// Return with a modifier is no press: Ctrl+Return and the like belong to the
// window, not to the button.
TEST_F(FeedbackTest, ReturnWithAModifierDoesNotPress) {
  form.BitBtn1->setFocus();
  QTest::keyClick(form.BitBtn1, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(form.Memo1->Lines().isEmpty());
}

}  // namespace
