// The item that typing into a combo box completes to, on every platform.

#include "window/completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/item_lists.h"

namespace {

using Strings = std::vector<std::string>;

const Strings kBaud(kBaudItems.begin(), kBaudItems.end());
const Strings kParity(kParityItems.begin(), kParityItems.end());
const Strings kMcu{"ATMega8", "ATMega16", "ATMega32", "ATMega64", "ATMega128"};
const Strings kWords{"Straße", "Émission", "ΣΙΓΜΑ", "Привет", "𐐀𐐁"};

TEST(Completion, TheFirstItemInListOrderThatBeginsWithTheTypedText) {
  struct Row {
    const char* name;
    const Strings* items;
    std::string typed;
    int index;
  } const rows[] = {
      {"digits: 9 gives 9600", &kBaud, "9", 5},
      {"several begin with 1: the first, 1200", &kBaud, "1", 2},
      {"several begin with 11: only 115200", &kBaud, "11", 14},
      {"several begin with 5: the first, 56000", &kBaud, "5", 11},
      {"the whole item typed", &kBaud, "115200", 14},
      {"longer than every item", &kBaud, "1152000", -1},
      {"no item begins with it", &kBaud, "x", -1},
      {"the empty text completes nothing", &kBaud, "", -1},
      {"lower case typed, the item in its own case", &kMcu, "atmega6", 3},
      {"upper case typed", &kMcu, "ATMEGA12", 4},
      {"mixed case, several match: the first, ATMega16", &kMcu, "aTmEgA1", 1},
      {"a different letter, in any case, is no match", &kMcu, "atmegb", -1},
      {"Chinese: one character", &kParity, "偶", 2},
      {"Chinese: two characters", &kParity, "奇校", 3},
      {"Chinese: the whole item", &kParity, "禁止", 0},
      {"Chinese: a character no item begins with", &kParity, "校", -1},
      {"Latin-1 in any case", &kWords, "éMI", 1},
      {"Greek: final sigma folds as sigma", &kWords, "ςιγμ", 2},
      {"Cyrillic in any case", &kWords, "пРИ", 3},
      {"beyond the first plane: Deseret in lower case", &kWords, "𐐨𐐩", 4},
      {"sharp s is one character, never ss", &kWords, "STRASS", -1},
      {"sharp s typed as itself", &kWords, "strAß", 0},
      {"a character cut short matches nothing", &kParity, std::string("偶", 2), -1},
      {"an empty list", nullptr, "9", -1},
  };
  const Strings none;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(CompletionIndex(r.items ? *r.items : none, r.typed), r.index);
  }
}

}  // namespace
