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

}  // namespace
