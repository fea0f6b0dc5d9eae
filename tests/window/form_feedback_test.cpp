#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/window/shown_form.h"
#include "window/site.h"

namespace {

using headless::MouseButton;
using headless::Of;

class FeedbackTest : public testing::Test, public ShownForm {
 protected:
  headless::Label& link = Of(form.Label4);
  headless::Button& preview = Of(form.BitBtn1);
};

// The form's timer ticks once a second and each tick moves the title on.
TEST_F(FeedbackTest, TitleRotatesThroughThreeTextsAndReturns) {
  ASSERT_NE(std::string(SiteAddress), "Torvane V1.0");
  ASSERT_NE(std::string(SiteAddress), "Kestova V1.0");
  EXPECT_EQ(Of(form.Timer1).Interval(), 1000);
  EXPECT_EQ(window.Title(), "Torvane V1.0");
  for (const std::string title : {"Kestova V1.0", SiteAddress, "Torvane V1.0", "Kestova V1.0"}) {
    Of(form.Timer1).Tick();
    EXPECT_EQ(window.Title(), title);
  }
}

TEST_F(FeedbackTest, AnyOtherTitleIsFollowedByTheSecond) {
  for (const char* other : {"", "kestova v1.0", "Kestova V1.0 ", "https://elsewhere.example/"}) {
    SCOPED_TRACE(other);
    window.SetTitle(other);
    form.Timer1Timer();
    EXPECT_EQ(window.Title(), "Kestova V1.0");
    form.Timer1Timer();
    EXPECT_EQ(window.Title(), SiteAddress);
  }
}

TEST_F(FeedbackTest, LinkHoverAndLeaveLooks) {
  EXPECT_TRUE(link.Bold());
  EXPECT_FALSE(link.Underline());
  EXPECT_EQ(link.FontColor(), std::nullopt);  // the desktop's text colour
  EXPECT_EQ(link.Cursor(), ui::Cursor::PointingHand);

  for (int moves : {1, 12}) {
    SCOPED_TRACE(moves);
    for (int i = 0; i < moves; ++i) link.MoveMouse();
    EXPECT_TRUE(link.Underline());
    EXPECT_TRUE(link.Bold());
    EXPECT_EQ(link.FontColor(), (ui::Color{0, 0, 255}));
    EXPECT_EQ(link.Cursor(), ui::Cursor::PointingHand);

    link.Leave();
    EXPECT_FALSE(link.Underline());
    EXPECT_TRUE(link.Bold());
    EXPECT_EQ(link.FontColor(), (ui::Color{0, 0, 0}));
    EXPECT_EQ(link.Cursor(), ui::Cursor::Arrow);
  }
}

TEST_F(FeedbackTest, LinkClickOpensTheSiteAndChangesNothingElse) {
  link.MoveMouse();
  window.SetTitle("Kestova V1.0");

  link.Click();

  EXPECT_EQ(toolkit.OpenedAddresses(), std::vector<std::string>{SiteAddress});
  EXPECT_TRUE(link.Underline());
  EXPECT_EQ(link.FontColor(), (ui::Color{0, 0, 255}));
  EXPECT_EQ(window.Title(), "Kestova V1.0");
  form.Timer1Timer();
  EXPECT_EQ(window.Title(), SiteAddress);
}

TEST_F(FeedbackTest, PreviewButtonIsBlueOnlyWhileAMouseButtonIsHeld) {
  for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    SCOPED_TRACE(static_cast<int>(button));
    preview.PressMouse(button);
    EXPECT_EQ(preview.FontColor(), (ui::Color{0, 0, 255}));
    EXPECT_TRUE(preview.Bold());
    preview.ReleaseMouse(button);
    EXPECT_EQ(preview.FontColor(), (ui::Color{0, 0, 0}));
  }
  EXPECT_EQ(form.Memo1->Lines().size(), 21u);  // the left click wrote the preview
}

TEST_F(FeedbackTest, KeyboardPressWritesThePreviewWithoutColour) {
  preview.PressKey();
  EXPECT_EQ(form.Memo1->Lines().size(), 21u);
  EXPECT_EQ(form.LabeledEdit1->Text(), "47");
  EXPECT_EQ(preview.FontColor(), std::nullopt);
}

}  // namespace
