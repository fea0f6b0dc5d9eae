// What the error box says, and that boxes come one at a time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/window/shown_form.h"
#include "window/failure_report.h"

namespace {

using headless::Of;
using Strings = std::vector<std::string>;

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

// A handler that fails while the error box is open (an input method that
// commits its text again when the box takes the focus) must not open a box
// inside the box: its message waits and follows once the box is closed.
TEST(ErrorBox, AFailureFromInsideTheBoxOpensNoSecondBoxAndShowsAfterIt) {
  ShownForm shown;
  headless::Application& app = shown.toolkit.App();
  headless::ComboBox& baud = Of(shown.form.ComboBox1);
  bool fedInside = false;
  app.WhileBoxOpen = [&](const std::string&) {
    if (fedInside) return;
    fedInside = true;
    baud.Type("960if");
    baud.Type("960if");
    baud.Type("960ifif");
  };
  baud.Type("960i");
  // The round is over: the next failure gets a box of its own again.
  Of(shown.form.ComboBox2).Type("z");
  EXPECT_EQ(app.MostBoxesOpen(), 1);
  EXPECT_EQ(app.Boxes(), (Strings{"'960i' is not a valid integer value.",
                                  "'960if' is not a valid integer value.",
                                  "'960ifif' is not a valid integer value.",
                                  "'z' is not a valid floating point value."}));
  EXPECT_EQ(baud.Text(), "960ifif");
  EXPECT_EQ(shown.settings, Defaults());
}

}  // namespace
