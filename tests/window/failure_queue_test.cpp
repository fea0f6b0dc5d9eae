/*
 * Drives the queue that shows failure messages one box at a time, with callbacks in place of a
 * real box. A message reported while a box is open waits until that box has closed; the callback
 * sets this up by reporting from inside itself. A message equal to the last one in line is
 * dropped, and an exception from the callback must leave the queue closed and ready for the next
 * report.
 */
#include "window/failure_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A box that, while it is open, lets reports come in from inside it, as
// handlers run from the box's own event loop do.
struct Boxes {
  FailureQueue queue;
  std::vector<std::string> shown;
  int open = 0, mostOpen = 0;
  std::vector<std::vector<std::string>> fedInside;  // per box, what arrives while it is open

  // The callback captures this, so the Boxes object must stay in place while the queue may call
  // it.
  FailureQueue::ShowBox Show() {
    return [this](const std::string& message) {
      ++open;
      mostOpen = std::max(mostOpen, open);
      const std::size_t index = shown.size();
      shown.push_back(message);
      if (index < fedInside.size())
        for (const std::string& inside : fedInside[index]) queue.Report(inside, Show());
      --open;
    };
  }
};

TEST(FailureQueue, FailuresFromInsideABoxWaitAndFollowInOrderWithoutRepeats) {
  Boxes boxes;
  boxes.fedInside = {
      {"'960if' is not a valid integer value.", "'960if' is not a valid integer value.",
       "'960ifif' is not a valid integer value."},
      {"'960ifif' is not a valid integer value."},  // the box it waits behind repeats it
  };
  boxes.queue.Report("'960i' is not a valid integer value.", boxes.Show());
  EXPECT_EQ(boxes.mostOpen, 1);
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"'960i' is not a valid integer value.",
                                                   "'960if' is not a valid integer value.",
                                                   "'960ifif' is not a valid integer value."}));
  EXPECT_FALSE(boxes.queue.BoxOpen());
}

TEST(FailureQueue, TheSameMessageAfterTheBoxClosedIsShownAgain) {
  Boxes boxes;
  boxes.queue.Report("Floating point overflow.", boxes.Show());
  boxes.queue.Report("Floating point overflow.", boxes.Show());
  EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST(FailureQueue, AMessageBetweenTwoEqualOnesKeepsAllThree) {
  Boxes boxes;
  // The second "a" waits behind "b", not behind its equal, so it is kept.
  boxes.fedInside = {{"b", "a"}};
  boxes.queue.Report("a", boxes.Show());
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"a", "b", "a"}));
}

TEST(FailureQueue, ABoxThatFailsToOpenLeavesTheQueueUsable) {
  FailureQueue queue;
  EXPECT_THROW(queue.Report("x",
                            [&](const std::string&) {
                              // "y" is waiting when the box throws; it must not turn up in shown
                              // beside "z".
                              queue.Report("y", [](const std::string&) {});
                              throw std::runtime_error("no box");
                            }),
               std::runtime_error);
  EXPECT_FALSE(queue.BoxOpen());
  std::vector<std::string> shown;
  queue.Report("z", [&](const std::string& m) { shown.push_back(m); });
  EXPECT_EQ(shown, std::vector<std::string>{"z"});
}

}  // namespace
