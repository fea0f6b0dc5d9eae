#pragma once

#include <cstdint>
#include <string>

#include "settings/extended.h"

// Number texts and parsers. Texts are UTF-8.

// The decimal separator of FixedText, GeneralText and ParseReal, handed to
// each call by whoever owns it (the window: the user's symbol).
struct NumberFormat {
  std::string Decimal = ".";

  bool operator==(const NumberFormat&) const = default;
};

// The format for the user's decimal symbol (UTF-8). A symbol of exactly one
// character becomes the separator; anything else (empty, two characters)
// gives ".": "," -> ",", "" -> ".".
NumberFormat NumberFormatFor(const std::string& symbol);

// Fixed-point, rounded half away from zero on the 18-digit decimal form,
// padded on the left with blanks to width; no sign on a value that rounds
// to zero. FixedText(7, 2, 0) -> " 7", FixedText(-0.0004, 2, 3) -> "0.000",
// FixedText(1e18, 2, 0) -> "1E18".
std::string FixedText(const Extended& value, int width, int decimals, const NumberFormat& format);

// The value FixedText shows with that many decimals, in units of its last
// digit: FixedUnits(-3.54941, 3) -> -3549, FixedUnits(-0.0004, 3) -> 0.
// Saturates at +-2^62 where the text takes the exponent form.
std::int64_t FixedUnits(const Extended& value, int decimals);

// Shortest form with up to 15 significant digits: 7.3728 -> "7.3728",
// 0.00001 -> "1E-5", 1e15 -> "1E15".
std::string GeneralText(const Extended& value, const NumberFormat& format);

// Upper-case hex of the 32-bit pattern, left-padded with "0" to minimum
// digits: (47, 2) -> "2F", (-1, 2) -> "FFFFFFFF".
std::string HexText(std::int32_t value, int minimum);

// Signed decimal, no padding.
std::string DecimalText(std::int32_t value);

// Decimal or hex ("$", "x", "X", "0x", "0X") 32-bit integer after leading
// blanks and one sign. Throws Failure "'<text>' is not a valid integer value".
std::int32_t ParseInteger(const std::string& text);

// Decimal real with the format's separator, rounded to extended and then to
// double. Throws Failure "'<text>' is not a valid floating point value", or
// "Floating point overflow" for a valid value beyond the range of a double.
double ParseReal(const std::string& text, const NumberFormat& format);
