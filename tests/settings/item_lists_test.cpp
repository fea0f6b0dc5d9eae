#include "settings/item_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "settings/number_text.h"

namespace {

// The boxes' lists as designed; every other user takes them from the header.
TEST(ItemLists, AreTheDesignedLists) {
  EXPECT_EQ(kBaudItems, (std::array<std::string_view, 15>{
                            "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800",
                            "38400", "43000", "56000", "57600", "76800", "115200"}));
  EXPECT_EQ(kCrystalItems, (std::array<std::string_view, 19>{
                               "1.0000", "1.8432", "2.0000", "2.4576", "3.2768", "3.6864", "4.0000",
                               "4.6080", "4.9152", "6.0000", "7.3728", "8.0000", "9.2160",
                               "10.0000", "11.0592", "12.0000", "14.0000", "14.7456", "16.0000"}));
  EXPECT_EQ(kParityItems, (std::array<std::string_view, 4>{"禁止", "保留", "偶校验", "奇校验"}));
}

// The window hands the items to the parsers as they stand.
TEST(ItemLists, BaudAndCrystalItemsAreNumbersToTheParsers) {
  for (std::string_view item : kBaudItems) EXPECT_NO_THROW(ParseInteger(std::string(item))) << item;
  for (std::string_view item : kCrystalItems)
    EXPECT_NO_THROW(ParseReal(std::string(item), NumberFormat{})) << item;
}

}  // namespace
