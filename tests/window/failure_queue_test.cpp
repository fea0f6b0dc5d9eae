#include "window/failure_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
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
  std::set<std::size_t> throwing;                   // boxes whose show throws after that

  FailureQueue::ShowBox Show() {
    return [this](const std::string& message) {
      ++open;
      struct Closer {
        int& open;
        ~Closer() { --open; }
      } closer{open};
      mostOpen = std::max(mostOpen, open);
      const std::size_t index = shown.size();
      shown.push_back(message);
      if (index < fedInside.size())
        for (const std::string& inside : fedInside[index]) queue.Report(inside, Show());
      if (throwing.count(index)) throw std::runtime_error("box " + std::to_string(index));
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

// A box whose show throws (it failed to open, or a handler run from its own
// loop let something out) loses none of the messages queued behind it.
TEST(FailureQueue, ABoxThatThrowsIsCountedAsShownAndTheRestFollowIt) {
  struct Row {
    const char* name;
    std::vector<std::vector<std::string>> fedInside;
    std::set<std::size_t> throwing;
    std::vector<std::string> shown;
    const char* thrown;  // what leaves Report, or nullptr
  } const rows[] = {
      {"no box throws", {{"b", "c"}}, {}, {"a", "b", "c"}, nullptr},
      {"the first box throws with two behind it", {{"b", "c"}}, {0}, {"a", "b", "c"}, "box 0"},
      {"a box in the middle throws", {{"b", "c"}}, {1}, {"a", "b", "c"}, "box 1"},
      {"the last box throws", {{"b", "c"}}, {2}, {"a", "b", "c"}, "box 2"},
      {"every box throws, the first throw leaves",
       {{"b", "c"}},
       {0, 1, 2},
       {"a", "b", "c"},
       "box 0"},
      {"what a throwing box reports follows the rest",
       {{"b", "c"}, {"d"}},
       {1},
       {"a", "b", "c", "d"},
       "box 1"},
      {"a throwing box repeating itself is not shown again",
       {{"a", "b"}},
       {0},
       {"a", "b"},
       "box 0"},
      {"a throwing box is not shown again when it is next in line",
       {{"b"}, {"b"}},
       {1},
       {"a", "b"},
       "box 1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Boxes boxes;
    boxes.fedInside = r.fedInside;
    boxes.throwing = r.throwing;
    std::string thrown;
    try {
      boxes.queue.Report("a", boxes.Show());
    } catch (const std::runtime_error& e) {
      thrown = e.what();
    }
    EXPECT_EQ(boxes.shown, r.shown);
    EXPECT_EQ(thrown, r.thrown ? r.thrown : "");
    EXPECT_EQ(boxes.mostOpen, 1);
    // Usable again: the next failure opens a box of its own.
    EXPECT_FALSE(boxes.queue.BoxOpen());
    boxes.throwing.clear();
    boxes.queue.Report("z", boxes.Show());
    EXPECT_EQ(boxes.shown.back(), "z");
    EXPECT_EQ(boxes.shown.size(), r.shown.size() + 1);
  }
}

// A box that does not wait for its closing, as a page's dialog: the reports
// while it is open wait in order without repeats, each close brings the next,
// and the last close leaves the queue ready for a box of its own.
TEST(FailureQueue, ABoxThatDoesNotWaitGetsTheWaitingMessagesOneCloseAtATime) {
  FailureQueue queue;
  std::vector<std::string> opened;
  const FailureQueue::ShowBox open = [&](const std::string& m) { opened.push_back(m); };
  queue.Open("a", open);
  queue.Open("a", open);  // the open box's own message
  queue.Open("b", open);
  queue.Open("b", open);
  queue.Open("a", open);  // after another one: shown again
  EXPECT_EQ(opened, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(queue.BoxOpen());
  EXPECT_TRUE(queue.Closed(open));
  EXPECT_EQ(opened, (std::vector<std::string>{"a", "b"}));
  queue.Open("a", open);  // the last one waiting
  EXPECT_TRUE(queue.Closed(open));
  EXPECT_EQ(opened, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_FALSE(queue.Closed(open));
  EXPECT_FALSE(queue.BoxOpen());
  queue.Open("a", open);
  EXPECT_EQ(opened.size(), 4u);

  // A box that fails to open leaves none open.
  FailureQueue failing;
  EXPECT_THROW(failing.Open("x", [](const std::string&) { throw std::runtime_error("no box"); }),
               std::runtime_error);
  EXPECT_FALSE(failing.BoxOpen());
}

}  // namespace
