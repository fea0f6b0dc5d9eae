#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "settings/number_text.h"

// The items of the window's baud, crystal and parity boxes, in their order.
// UTF-8. An item's index is the box's index.

// Bps. Each is a text ParseInteger reads.
inline constexpr std::array<std::string_view, 15> kBaudItems{
    "300",   "600",   "1200",  "2400",  "4800",  "9600",  "14400", "19200",
    "28800", "38400", "43000", "56000", "57600", "76800", "115200"};

// MHz, written with "."; the window shows them with the user's decimal
// symbol, so that ParseReal reads each with the user's format.
inline constexpr std::array<std::string_view, 19> kCrystalItems{
    "1.0000",  "1.8432",  "2.0000",  "2.4576",  "3.2768", "3.6864", "4.0000",
    "4.6080",  "4.9152",  "6.0000",  "7.3728",  "8.0000", "9.2160", "10.0000",
    "11.0592", "12.0000", "14.0000", "14.7456", "16.0000"};

// Off, reserved, even, odd: an item's index is its SetParity index (UPM1:0).
inline constexpr std::array<std::string_view, 4> kParityItems{"禁止", "保留", "偶校验", "奇校验"};

// The boxes' item lists as the window fills them, one string an item.
std::vector<std::string> BaudItems();
std::vector<std::string> ParityItems();
// The names of kMcuModels.
std::vector<std::string> McuItems();
// "5位" to "9位": an item's index is its SetCharacterSize index.
std::vector<std::string> CharSizeItems();
// The crystal items in the format's decimal symbol, so that ParseReal, which
// takes only that symbol, accepts every item of the list: "7,3728" where the
// symbol is ",".
std::vector<std::string> CrystalItems(const NumberFormat& format);
