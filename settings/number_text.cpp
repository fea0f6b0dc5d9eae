#include "settings/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "settings/extended.h"
#include "settings/failure.h"

namespace {

// Length of the one well-formed UTF-8 sequence at the start of text, or 0.
std::size_t Utf8SequenceLength(const std::string& text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  std::uint32_t code;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and code points beyond Unicode are not characters.
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

std::size_t CharacterCount(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string PadLeft(std::string text, int width) {
  const std::size_t count = CharacterCount(text);
  if (width > 0 && count < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - count, ' ');
  return text;
}

constexpr int kFormDigits = 18;

// A value as a sign, decimal digits d1 d2 ... (no trailing zeros) and E, the
// count of digits before the decimal point: value = 0.d1d2... * 10^E.
struct DecimalForm {
  bool negative = false;
  std::string digits;  // empty for zero
  int exponent = 0;

  bool IsZero() const { return digits.empty(); }
  void MakeZero() {
    negative = false;
    digits.clear();
    exponent = 0;
  }
  // Digit i of the form, '0' outside it: negative i are the zeros between the
  // point and d1.
  char DigitAt(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < digits.size() ? digits[i] : '0';
  }
  void DropTrailingZeros() {
    const auto end = digits.find_last_not_of('0');
    digits.erase(end == std::string::npos ? 0 : end + 1);
    if (digits.empty()) MakeZero();
  }
};

// The 18 significant digits of the exact binary value, rounded to nearest with
// ties to even.
DecimalForm ToDecimalForm(const Extended& value) {
  DecimalForm form;
  if (value.IsZero()) return form;
  const Extended::Digits decimal = value.DecimalDigits();
  form.negative = value.IsNegative();
  form.digits = decimal.digits;
  form.exponent = static_cast<int>(decimal.exponent);
  form.DropTrailingZeros();
  return form;
}

// Keeps `kept` digits, rounding half away from zero on the digits.
void RoundToKept(DecimalForm& form, int kept) {
  if (form.IsZero()) return;
  if (kept < 0) {
    form.MakeZero();
    return;
  }
  if (static_cast<std::size_t>(kept) < form.digits.size()) {
    const bool up = form.digits[kept] >= '5';
    form.digits.erase(kept);
    if (up) {
      int i = kept - 1;
      while (i >= 0 && form.digits[i] == '9') form.digits[i--] = '0';
      if (i >= 0) {
        ++form.digits[i];
      } else {
        form.digits = "1";
        ++form.exponent;
      }
    }
  }
  form.DropTrailingZeros();
}

std::string ExponentForm(const DecimalForm& form, int minimumExponentDigits,
                         const std::string& separator) {
  std::string text = form.negative ? "-" : "";
  text += form.digits[0];
  if (form.digits.size() > 1) text += separator + form.digits.substr(1);
  text += 'E';
  const int exponent = form.exponent - 1;
  if (exponent < 0) text += '-';
  std::string magnitude = std::to_string(std::abs(exponent));
  if (static_cast<int>(magnitude.size()) < minimumExponentDigits)
    magnitude.insert(0, minimumExponentDigits - magnitude.size(), '0');
  return text + magnitude;
}

// Not reachable from the program's own calculations; kept readable anyway.
bool NonFiniteText(const Extended& value, std::string& text) {
  if (value.IsNan()) {
    text = "NAN";
  } else if (value.IsInfinite()) {
    text = value.IsNegative() ? "-INF" : "INF";
  } else {
    return false;
  }
  return true;
}

[[noreturn]] void FailInteger(const std::string& text) {
  throw Failure("'" + text + "' is not a valid integer value");
}

[[noreturn]] void FailReal(const std::string& text) {
  throw Failure("'" + text + "' is not a valid floating point value");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Moves pos past leading blanks and one sign; true for a "-".
bool SkipBlanksAndSign(const std::string& text, std::size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) return text[pos++] == '-';
  return false;
}

}  // namespace

NumberFormat NumberFormatFor(const std::string& symbol) {
  const std::size_t length = Utf8SequenceLength(symbol);
  if (length != 0 && length == symbol.size()) return NumberFormat{symbol};
  return NumberFormat{};
}

std::string FixedText(const Extended& value, int width, int decimals, const NumberFormat& format) {
  decimals = std::clamp(decimals, 0, kFormDigits);
  std::string text;
  if (NonFiniteText(value, text)) return PadLeft(text, width);

  DecimalForm form = ToDecimalForm(value);
  RoundToKept(form, form.exponent + decimals);
  if (form.exponent > kFormDigits)
    return PadLeft(ExponentForm(form, decimals <= 4 ? decimals : 0, format.Decimal), width);

  const int e = form.exponent;
  if (form.negative) text += '-';
  if (e <= 0) {
    text += '0';
  } else {
    for (int i = 0; i < e; ++i) text += form.DigitAt(i);
  }
  if (decimals > 0) {
    text += format.Decimal;
    // Position i of the fraction holds digit (e + i) of the form; negative
    // indices are the zeros between the point and d1.
    for (int i = 0; i < decimals; ++i) text += form.DigitAt(e + i);
  }
  return PadLeft(text, width);
}

std::int64_t FixedUnits(const Extended& value, int decimals) {
  constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max() / 2;
  decimals = std::clamp(decimals, 0, kFormDigits);
  if (value.IsNan()) return kHuge;
  if (value.IsInfinite()) return value.IsNegative() ? -kHuge : kHuge;

  DecimalForm form = ToDecimalForm(value);
  RoundToKept(form, form.exponent + decimals);
  std::int64_t units = 0;
  if (form.exponent > kFormDigits) {
    units = kHuge;
  } else {
    // The digits FixedText writes, leading zeros included.
    for (int i = std::min(form.exponent, 0); i < form.exponent + decimals; ++i) {
      if (units > kHuge / 10) {
        units = kHuge;
        break;
      }
      units = units * 10 + (form.DigitAt(i) - '0');
    }
  }
  return form.negative ? -units : units;
}

std::string GeneralText(const Extended& value, const NumberFormat& format) {
  constexpr int kGeneralDigits = 15;
  std::string text;
  if (NonFiniteText(value, text)) return text;

  DecimalForm form = ToDecimalForm(value);
  RoundToKept(form, kGeneralDigits);
  if (form.IsZero()) return "0";
  const int e = form.exponent;
  if (e > kGeneralDigits || e < -3) return ExponentForm(form, 0, format.Decimal);

  const std::string& digits = form.digits;
  if (form.negative) text += '-';
  if (e <= 0) {
    text += "0" + format.Decimal + std::string(-e, '0') + digits;
  } else {
    for (int i = 0; i < e; ++i)
      text += static_cast<std::size_t>(i) < digits.size() ? digits[i] : '0';
    if (digits.size() > static_cast<std::size_t>(e)) text += format.Decimal + digits.substr(e);
  }
  return text;
}

std::string HexText(std::int32_t value, int minimum) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  auto pattern = static_cast<std::uint32_t>(value);
  std::string text;
  do {
    text.insert(text.begin(), kHexDigits[pattern & 0xF]);
    pattern >>= 4;
  } while (pattern != 0);
  minimum = std::clamp(minimum, 0, 32);
  if (text.size() < static_cast<std::size_t>(minimum)) text.insert(0, minimum - text.size(), '0');
  return text;
}

std::string DecimalText(std::int32_t value) { return std::to_string(value); }

std::int32_t ParseInteger(const std::string& text) {
  std::size_t pos = 0;
  const std::size_t size = text.size();
  const bool negative = SkipBlanksAndSign(text, pos);

  bool hex = false;
  if (pos < size && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
    hex = true;
    pos += 1;
  } else if (pos + 1 < size && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    hex = true;
    pos += 2;
  }

  // Accumulates in 64 bits and stops growing past the 32-bit range, so any
  // number of digits is safe.
  constexpr std::uint64_t kCap = std::uint64_t{1} << 33;
  std::uint64_t magnitude = 0;
  const std::size_t first = pos;
  if (hex) {
    for (; pos < size && HexDigitValue(text[pos]) >= 0; ++pos)
      magnitude = std::min(kCap, magnitude * 16 + HexDigitValue(text[pos]));
  } else {
    for (; pos < size && IsDigit(text[pos]); ++pos)
      magnitude = std::min(kCap, magnitude * 10 + (text[pos] - '0'));
  }
  if (pos == first || pos != size) FailInteger(text);

  if (hex) {
    if (magnitude > 0xFFFFFFFFu) FailInteger(text);
    auto pattern = static_cast<std::uint32_t>(magnitude);
    if (negative) pattern = 0u - pattern;
    return static_cast<std::int32_t>(pattern);
  }
  if (magnitude > (negative ? 2147483648u : 2147483647u)) FailInteger(text);
  const auto signedMagnitude = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negative ? -signedMagnitude : signedMagnitude);
}

double ParseReal(const std::string& text, const NumberFormat& format) {
  const std::string& separator = format.Decimal;
  std::size_t pos = 0;
  const std::size_t size = text.size();
  const bool negative = SkipBlanksAndSign(text, pos);

  std::string digits;  // integer and fraction digits together
  std::int64_t fractionDigits = 0;
  bool taken = false;
  for (; pos < size && IsDigit(text[pos]); ++pos, taken = true) digits += text[pos];
  if (text.compare(pos, separator.size(), separator) == 0) {
    pos += separator.size();
    taken = true;
    for (; pos < size && IsDigit(text[pos]); ++pos, ++fractionDigits) digits += text[pos];
  }
  if (!taken) FailReal(text);

  std::int64_t exponent = 0;
  if (pos < size && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    bool negativeExponent = false;
    if (pos < size && (text[pos] == '+' || text[pos] == '-')) negativeExponent = text[pos++] == '-';
    for (; pos < size && IsDigit(text[pos]) && exponent < 500; ++pos)
      exponent = exponent * 10 + (text[pos] - '0');
    if (negativeExponent) exponent = -exponent;
  }
  while (pos < size && text[pos] == ' ') ++pos;
  if (pos != size) FailReal(text);

  // value = digits * 10^exponent, digits without leading or trailing zeros.
  exponent -= fractionDigits;
  const std::size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) return negative ? -0.0 : 0.0;
  const std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(lead, last + 1 - lead);

  // 10^(magnitude - 1) <= value < 10^magnitude. The extended range ends just
  // below 1.19e4932, and anything below 1e-4960 rounds to zero in it.
  const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + exponent;
  if (magnitude > 4933) FailReal(text);
  if (magnitude < -4960) return negative ? -0.0 : 0.0;

  const Extended extended = Extended::FromDecimal(digits, exponent);
  if (extended.IsInfinite()) FailReal(text);
  const double result = extended.ToDouble();
  if (std::isinf(result)) throw Failure("Floating point overflow");
  return negative ? -result : result;
}
