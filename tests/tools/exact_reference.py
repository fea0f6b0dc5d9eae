#!/usr/bin/env python3
"""Exact reference for the baud and number-text tests.

Models the 80-bit extended and 64-bit double formats with exact rational
arithmetic (round to nearest, ties to even), the decimal text rules, the
number parser and the receiver's verdict by the data sheets' tables, and
prints the expected values that the C++ tests use. Run: python3 exact_reference.py

With --golden DIR it writes the tests' tables instead, one include file each,
as committed in tests/settings/golden:
    python3 tests/tools/exact_reference.py --golden tests/settings/golden
"""
from dataclasses import dataclass
from fractions import Fraction as F
import math
import os
import re
import sys

# The parser's texts run to 10,000 digits and more.
if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)


def round_binary(x, bits, min_exp):
    """Nearest value with a `bits`-bit significand, ties to even.
    min_exp is the exponent of the smallest subnormal's bit."""
    if x == 0:
        return F(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = math.floor(math.log2(a.numerator) - math.log2(a.denominator))
    while F(2) ** e > a:
        e -= 1
    while F(2) ** (e + 1) <= a:
        e += 1
    unit_exp = max(e - bits + 1, min_exp)
    unit = F(2) ** unit_exp
    q, r = divmod(a, unit)
    if r * 2 > unit or (r * 2 == unit and q % 2 == 1):
        q += 1
    return sign * q * unit


def ext(x):
    return round_binary(x, 64, -16445)


def dbl(x):
    return round_binary(x, 53, -1074)


DBL_MAX = (2 - F(2) ** -52) * F(2) ** 1023


def trunc(x):
    return int(x) if x >= 0 else -int(-x)


def decimal_form(v):
    """(negative, 18 digits, E) of the exact value; None digits for zero."""
    if v == 0:
        return (False, "", 0)
    a = abs(v)
    e = 0
    while F(10) ** e <= a:
        e += 1
    while F(10) ** (e - 1) > a:
        e -= 1
    scaled = a * F(10) ** (18 - e)
    d, r = divmod(scaled, 1)
    if r * 2 > 1 or (r * 2 == 1 and d % 2 == 1):
        d += 1
    if d == 10 ** 18:
        d = 10 ** 17
        e += 1
    return (v < 0, str(d), e)


def round_kept(form, k):
    neg, digits, e = form
    if not digits:
        return (False, "", 0)
    if k < 0:
        return (False, "", 0)
    if k < len(digits):
        up = digits[k] >= "5"
        kept = digits[:k]
        if up:
            if k == 0 or kept == "9" * k:
                kept, e = "1", e + 1
            else:
                kept = str(int(kept) + 1).zfill(k)
        digits = kept
    digits = digits.rstrip("0")
    if not digits:
        return (False, "", 0)
    return (neg, digits, e)


def exponent_form(form, min_exp_digits, sep):
    neg, digits, e = form
    text = ("-" if neg else "") + digits[0]
    if len(digits) > 1:
        text += sep + digits[1:]
    text += "E" + ("-" if e - 1 < 0 else "") + str(abs(e - 1)).zfill(min_exp_digits)
    return text


def fixed_text(v, width, decimals, sep="."):
    form = round_kept(decimal_form(v), decimal_form(v)[2] + decimals)
    neg, digits, e = form
    if e > 18:
        text = exponent_form(form, decimals if decimals <= 4 else 0, sep)
    else:
        at = lambda i: digits[i] if 0 <= i < len(digits) else "0"
        text = ("-" if neg else "") + ("0" if e <= 0 else "".join(at(i) for i in range(e)))
        if decimals > 0:
            text += sep + "".join(at(e + i) for i in range(decimals))
    return text.rjust(width)


def fixed_units(v, decimals):
    """The value fixed_text shows, in units of its last digit; None where the
    text takes the exponent form."""
    neg, digits, e = round_kept(decimal_form(v), decimal_form(v)[2] + decimals)
    if not digits:
        return 0
    if e > 18:
        return None
    units = int(digits) * 10 ** (e + decimals - len(digits))
    return -units if neg else units


def general_text(v, sep="."):
    form = round_kept(decimal_form(v), 15)
    neg, digits, e = form
    if not digits:
        return "0"
    if e > 15 or e < -3:
        return exponent_form(form, 0, sep)
    text = "-" if neg else ""
    if e <= 0:
        return text + "0" + sep + "0" * (-e) + digits
    text += "".join(digits[i] if i < len(digits) else "0" for i in range(e))
    if len(digits) > e:
        text += sep + digits[e:]
    return text


EXT_INFINITY = F(2) ** 16384
DBL_INFINITY = F(2) ** 1024


def parse_real(text, sep="."):
    """ParseReal on a text (str, or bytes as typed): (negative, exact double), or
    "invalid" or "overflow" for its failures. Blanks around, one sign, digits
    with at most one separator, at least a digit or the separator, and an
    exponent whose digits are read while its value is below 500 (so a digit
    after 999 is left over). The value rounds to the nearest extended, an
    infinite one being no number, and that to the nearest double."""
    if isinstance(text, str):
        text = text.encode("utf-8")
    sep = re.escape(sep.encode("utf-8"))
    m = re.fullmatch(rb" *([+-]?)([0-9]*)(?:(" + sep + rb")([0-9]*))?(?:[eE]([+-]?)([0-9]*))? *",
                     text)
    if not m or not (m.group(2) or m.group(3)):
        return "invalid"
    negative = m.group(1) == b"-"
    exponent = 0
    for digit in m.group(6) or b"":
        if exponent >= 500:
            return "invalid"
        exponent = exponent * 10 + digit - ord("0")
    if m.group(5) == b"-":
        exponent = -exponent
    fraction = m.group(4) or b""
    digits = m.group(2) + fraction
    value = int(digits or b"0") * F(10) ** (exponent - len(fraction))
    x = ext(value)
    if x >= EXT_INFINITY:
        return "invalid"
    d = dbl(x)
    if d >= DBL_INFINITY:
        return "overflow"
    return (negative, d)


def parse_decimal(text):
    """The double a crystal text gives, sign included."""
    negative, d = parse_real(text)
    return -d if negative else d


def ubrr_of(f, baud, sep):
    """f / baud - 1 in extended steps, rounded to its text: (text, UBRR), or
    the failure message."""
    if baud == 0:
        return "Invalid floating point operation" if f == 0 else "Floating point division by zero"
    x = dbl(ext(ext(f / baud) - 1))
    if abs(x) > DBL_MAX:
        return "Floating point overflow"
    text = fixed_text(x, 2, 0, sep)
    try:
        ubrr = int(text)
    except ValueError:
        return f"'{text}' is not a valid integer value"
    if not -(2 ** 31) <= ubrr < 2 ** 31:
        return f"'{text}' is not a valid integer value"
    return text, ubrr


def compute_baud(crystal_text, baud, divisor, sep="."):
    """ComputeBaud: its failure message, or (UBRR text, UBRR, low and high byte,
    real rate, error text, error in units of the text's last digit)."""
    c = parse_decimal(crystal_text)
    f = ext(ext(ext(c * 1000000) / 8) / divisor)
    ubrr = ubrr_of(f, baud, sep)
    if isinstance(ubrr, str):
        return ubrr
    ubrr_text, ubrr = ubrr
    high = trunc(F(ubrr, 256))
    low = ubrr - 256 * high
    if ubrr + 1 == 0:
        return ("Invalid floating point operation" if f == 0
                else "Floating point division by zero") + f" (Ubrr {ubrr})"
    q = dbl(ext(f / (ubrr + 1)))
    actual = trunc(q)
    e = ext(F((actual - baud) * 100, baud))
    return (ubrr_text, ubrr, low, high, actual, fixed_text(e, 2, 3, sep), fixed_units(e, 3))


def synchronous_ubrr(crystal_text, baud, sep="."):
    """ComputeSynchronousUbrr: a synchronous master's UBRR, f / 2 / baud - 1 in
    extended steps, rounded as the UBRR text is; or its failure message."""
    c = parse_decimal(crystal_text)
    ubrr = ubrr_of(ext(ext(c * 1000000) / 2), baud, sep)
    return ubrr if isinstance(ubrr, str) else ubrr[1]


def hex_float_ext(v):
    """v (exactly an extended value) as a C hex literal with an L suffix."""
    a = abs(v)
    e = 0
    while F(2) ** e > a:
        e -= 1
    while F(2) ** (e + 1) <= a:
        e += 1
    m = a / F(2) ** (e - 63)
    assert m.denominator == 1
    return ("-" if v < 0 else "") + f"0x{int(m):X}p{e - 63}L"


def check_baud_crystal(t, divisor):
    """Crystal text that puts 100000 baud, UBRR 0, at an error of t thousandths
    of a percent: the real rate is 100000 + t + 1/2 before truncation."""
    hz = 8 * divisor * (2 * (100000 + t) + 1) // 2
    return f"{hz // 1000000}.{hz % 1000000:06d}"


# The data sheets' receiver limits, D = 5 to 10, in thousandths of a percent:
# (recommended, max negative, max positive), by SpeedDivisor.
RECEIVER_LIMITS = {
    2: [(3000, -6800, 6670), (2500, -5880, 5790), (2000, -5190, 5110),
        (2000, -4540, 4580), (1500, -4190, 4140), (1500, -3830, 3780)],
    1: [(2500, -5880, 5660), (2000, -5080, 4920), (1500, -4480, 4350),
        (1500, -4000, 3900), (1500, -3610, 3530), (1000, -3300, 3230)],
}


def check_baud_section():
    print("CheckBaud: every limit and one past it, 100000 baud")
    wrong = 0
    for divisor, rows in RECEIVER_LIMITS.items():
        for rec, low, high in rows:
            for t in (rec, rec + 1, -rec, -rec - 1, low, low - 1, high, high + 1):
                crystal = check_baud_crystal(t, divisor)
                got = compute_baud(crystal, 100000, divisor)
                want = fixed_text(F(t, 1000), 2, 3)
                if got[1] != 0 or got[4] != 100000 + t or got[5] != want:
                    wrong += 1
                    print("  MISMATCH", crystal, divisor, t, got)
    print("  all give UBRR 0 and an error text of t/1000" if not wrong else f"  {wrong} wrong")
    print("CheckBaud: hand-picked rows")
    for row in [("7.3728", 9600, 2), ("16", 115200, 2), ("16", 115200, 1), ("8", 115200, 2),
                ("8", 115200, 1), ("4", 115200, 2), ("4", 115200, 1), ("19.6608", 300, 2),
                ("19.6656", 300, 2), ("16", 300, 1), ("16", -9600, 2), ("1", 124999, 2),
                ("16", 2000000, 2), ("1.673288", 100000, 2), ("1.673304", 100000, 2)]:
        print(" ", row, compute_baud(*row))


def item_list(name):
    """The texts of one of the boxes' lists, from their one home in settings/."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                          "settings", "item_lists.h")
    with open(header, encoding="utf-8") as source:
        found = re.search(name + r"\{(.*?)\};", source.read(), re.S)
    return re.findall(r'"([^"]*)"', found.group(1))


BAUD_ITEMS = [int(text) for text in item_list("kBaudItems")]


# The frame's data bits by the character-size box's index; any other index (a
# typed size) sets the reserved code 100, which has none.
DATA_BITS = {0: 5, 1: 6, 2: 7, 3: 8, 4: 9}
RANK = {"Good": 3, "Marginal": 2, "Bad": 1}


def frame_bits(size, parity):
    """D: data bits, and one more where the parity box's index, UPM1:0, has UPM1
    set (even, odd); the reserved parity code adds none."""
    if size not in DATA_BITS:
        return None
    return DATA_BITS[size] + (1 if parity & 2 else 0)


@dataclass
class Check:
    verdict: str
    result: object  # compute_baud's tuple, or its failure message
    d: object       # None for a size that has no D
    limits: object  # (recommended, max negative, max positive), with D
    other: object = None  # the other speed's Check, for Marginal and Bad
    better: bool = False

    @property
    def error(self):
        return 0 if isinstance(self.result, str) else self.result[6]


def check_one_speed(crystal, baud, divisor, size=3, parity=0, synchronous=False, sep="."):
    """The receiver's verdict at one speed: a failure first, then a UBRR beyond
    12 bits, then no grade (synchronous mode, no D), else the data sheets'
    limits for D and the speed."""
    d = frame_bits(size, parity)
    limits = RECEIVER_LIMITS[divisor][d - 5] if d else None
    result = compute_baud(crystal, baud, divisor, sep)
    if isinstance(result, str):
        verdict = "Failed"
    elif not 0 <= result[1] <= 4095:
        verdict = "OutOfRange"
    elif synchronous or limits is None:
        verdict = "NotApplicable"
    else:
        rec, low, high = limits
        t = result[6]
        verdict = "Good" if abs(t) <= rec else "Marginal" if low <= t <= high else "Bad"
    return Check(verdict, result, d, limits)


def ranks_above(candidate, current):
    """A graded verdict that ranks higher, or the same one with a smaller error."""
    c, n = RANK.get(candidate.verdict, 0), RANK.get(current.verdict, 0)
    if c == 0:
        return False
    return c > n if c != n else abs(candidate.error) < abs(current.error)


def check_baud(crystal, baud, divisor, size=3, parity=0, synchronous=False, sep="."):
    """CheckBaud: check_one_speed, with the other speed for Marginal and Bad."""
    check = check_one_speed(crystal, baud, divisor, size, parity, synchronous, sep)
    if check.verdict in ("Marginal", "Bad"):
        check.other = check_one_speed(crystal, baud, 3 - divisor, size, parity, synchronous, sep)
        check.better = ranks_above(check.other, check)
    return check


def planner_16mhz(baud):
    """The planner's cells for 16 MHz, 8N1 at one rate: (UBRR, real rate, error
    text, verdict) at normal and double speed, whether double speed is better,
    and whether the two tie."""
    normal, double = (check_one_speed("16", baud, divisor) for divisor in (2, 1))
    cell = lambda c: (c.result[1], c.result[4], c.result[5].strip(), c.verdict)
    tie = (RANK.get(normal.verdict, 0) == RANK.get(double.verdict, 0) > 0
           and abs(normal.error) == abs(double.error))
    return cell(normal), cell(double), ranks_above(double, normal), tie


def planner_section():
    print("Baud planner: 16 MHz, 8N1, every baud item: (UBRR, real rate, error, verdict)"
          " at normal and double speed, and the better speed")
    for baud in BAUD_ITEMS:
        normal, double, better, _ = planner_16mhz(baud)
        print(" ", baud, normal, double, "double" if better else "normal")


def binary_ext(v):
    """v (exactly an extended value) as the tests write it in C++."""
    literal = hex_float_ext(v)
    sign = "-" if literal.startswith("-") else ""
    significand, exponent = literal.lstrip("-")[:-1].split("p")
    return f"{sign}Extended::Binary({significand}, {exponent})"


# The tests' tables, written as C++ rows: the inputs and names live here, the
# expected columns are computed.

GENERATED = "// generated by tests/tools/exact_reference.py; do not edit\n"
FORMER_UBRR = "kFormerUbrr"  # the test's UBRR before the call


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def hex_text(value, minimum=2):
    return format(value & 0xFFFFFFFF, "X").rjust(minimum, "0")


def double_literal(literal):
    """A value the test writes as a C++ number literal: (that literal, its double)."""
    return (literal, dbl(F(literal.rstrip("L"))))


def extended(v):
    """An extended value the test writes in binary form."""
    return (binary_ext(v), v)


# name, crystal text, baud, SpeedDivisor
COMPUTE_BAUD_ROWS = [
    ("exact 7.3728 MHz at 9600", "7.3728", 9600, 2),
    ("one digit gets a blank", "16", 115200, 2),
    ("double speed", "16", 115200, 1),
    ("x near -0.457 gives 0, not -0", "1", 115200, 2),
    ("high byte 1", "1", 300, 1),
    ("four digits", "16", 300, 1),
    ("6 MHz at 1200: x is 311.5 and rounds up", "6", 1200, 2),
    ("4.608 MHz at 38400: x just below 6.5 in extended", "4.608", 38400, 2),
    ("4.608 MHz at 115200: x just below 1.5", "4.608", 115200, 2),
    ("1.8432 MHz at 76800: x just below 0.5", "1.8432", 76800, 2),
    ("4.608 MHz at 14400 double speed: q in extended", "4.608", 14400, 1),
    ("1.8432 MHz at 9600: q rounds to a double before truncating", "1.8432", 9600, 2),
    ("ten-bit UBRR", "2.4576", 300, 1),
    ("high part above a byte", "16", 1, 2),
    ("negative baud: negative low part", "16", -9600, 2),
    ("deviation times 100 beyond 32 bits", "1000", 100000000, 2),
    ("just below the -0.5 boundary", "1", 124999, 2),
]

# name, crystal text, baud; at normal speed
COMPUTE_BAUD_FAILURES = [
    ("zero baud", "7.3728", 0),
    ("zero baud and zero crystal", "0", 0),
    ("x beyond a double", "1e308", 1),
    ("UBRR beyond 32 bits", "100000000", 300),
    ("UBRR text in exponent form", "1e20", 300),
    ("UBRR text with eighteen digits", "1e300", 1),
    ("x exactly -0.5 gives UBRR -1", "1", 125000),
    ("zero crystal gives x = -1", "0", 9600),
]


def compute_baud_rows():
    speed = {2: "kNormal", 1: "kDouble"}
    for name, crystal, baud, divisor in COMPUTE_BAUD_ROWS:
        ubrr_text, ubrr, low, high, actual, error, _ = compute_baud(crystal, baud, divisor)
        yield (f"{{{cpp_string(name)}, {cpp_string(crystal)}, {baud}, {speed[divisor]}, "
               f"{cpp_string(ubrr_text)}, {ubrr}, {cpp_string(hex_text(low))}, "
               f"{cpp_string(hex_text(high))}, {actual}, {cpp_string(error)}}},")


# name, crystal text, baud
SYNCHRONOUS_UBRR_ROWS = [
    ("the start-up choices, where the pane writes 47", "7.3728", 9600),
    ("7.3728 MHz at 14400", "7.3728", 14400),
    ("16 MHz at 9600", "16", 9600),
    ("8 MHz at 115200", "8", 115200),
    ("16 MHz at 115200 rounds down", "16", 115200),
    ("16 MHz at 300", "16", 300),
    ("x is 1.5 and rounds away from zero", "1", 200000),
    ("x is -0.5 and rounds away from zero", "1", 1000000),
    ("zero baud", "7.3728", 0),
    ("zero baud and zero crystal", "0", 0),
    ("UBRR beyond 32 bits", "100000000", 300),
]


def synchronous_ubrr_rows():
    for name, crystal, baud in SYNCHRONOUS_UBRR_ROWS:
        got = synchronous_ubrr(crystal, baud)
        ubrr, message = (got, "") if isinstance(got, int) else (0, got)
        yield (f"{{{cpp_string(name)}, {cpp_string(crystal)}, {baud}, {ubrr}, "
               f"{cpp_string(message)}}},")


def compute_baud_failures():
    for name, crystal, baud in COMPUTE_BAUD_FAILURES:
        message = compute_baud(crystal, baud, 2)
        assert isinstance(message, str), (name, message)
        after = FORMER_UBRR
        if message.endswith(")"):  # stored before it failed
            message, stored = message[:-1].split(" (Ubrr ")
            after = stored
        yield f"{{{cpp_string(name)}, {cpp_string(crystal)}, {baud}, {cpp_string(message)}, {after}}},"


def planner_rows():
    cell = lambda c: f"{{{c[0]}, {c[1]}, {cpp_string(c[2])}, {c[3]}}}"
    for baud in BAUD_ITEMS:
        normal, double, better, tie = planner_16mhz(baud)
        yield (f"{{{cpp_string(str(baud))}, {cell(normal)}, {cell(double)}, "
               f"{'U2X' if better else 'N'}}},{'  // a tie stays normal' if tie else ''}")


def fixed_text_cases():
    below_2_0005 = ext(F("2.0005")) - F(2) ** -62 * 3
    return [
        ("pads one digit", ("7", F(7)), 2, 0),
        ("two digits fill the width", ("47", F(47)), 2, 0),
        ("longer text stays whole", extended(ext(F("123.4"))), 2, 0),
        ("half rounds up", double_literal("0.5"), 2, 0),
        ("half rounds away, not to even", double_literal("2.5"), 2, 0),
        ("negative half rounds away", double_literal("-0.5"), 2, 0),
        ("negative below half", double_literal("-1.25"), 2, 0),
        ("negative half of odd", double_literal("-1.5"), 2, 0),
        ("negative rounding to zero has no sign", extended(-ext(F("0.3"))), 2, 0),
        ("zero with decimals", ("0", F(0)), 2, 3),
        ("negative zero", ("-0.0", F(0)), 2, 3),
        ("tiny negative rounds to unsigned zero", extended(-ext(F("0.0004"))), 2, 3),
        ("double just above -0.0005 rounds away", double_literal("-0.0005"), 2, 3),
        ("exact tie in the fraction", double_literal("0.0625"), 2, 3),
        ("exact tie after three decimals", double_literal("0.15625"), 2, 3),
        ("1e18 has no fixed form", double_literal("1e18"), 2, 0),
        ("exponent gets decimals digits", double_literal("1e18"), 2, 3),
        ("exponent form is padded to width", double_literal("1e20"), 8, 2),
        ("width pads a longer fixed text", extended(ext(F("123.456"))), 12, 2),
        ("integer part beyond the kept digits", double_literal("1234567.0"), 2, 1),
        # 18-digit form ties go to even before the half-away rounding.
        ("18-digit tie to even stays", extended(F(999999999999999998) + F(1, 2)), 2, 0),
        ("18-digit tie to even carries to 1E18", extended(F(999999999999999999) + F(1, 2)), 2, 0),
        ("carry to a new digit", extended(ext(F("9.9995"))), 2, 3),
        ("carry from 99.5", double_literal("99.5"), 2, 0),
        ("the double nearest 9.9995 lies below", double_literal("9.9995"), 2, 3),
        ("binary value below the tie rounds up via 18 digits", extended(below_2_0005), 2, 3),
        ("huge double", double_literal("1e300"), 2, 0),
        ("huge negative double", double_literal("-1e300"), 2, 0),
        ("no exponent padding above 4 decimals", double_literal("1e300"), 2, 5),
        ("largest extended", extended((2 - F(2) ** -63) * F(2) ** 16383), 2, 0),
        ("tiny double", double_literal("1e-300"), 2, 3),
        ("smallest extended subnormal", extended(F(2) ** -16445), 2, 18),
        ("eighteen decimals", double_literal("0.125"), 2, 18),
    ]


def fixed_text_rows():
    for name, (literal, v), width, decimals in fixed_text_cases():
        text = fixed_text(v, width, decimals)
        yield f"{{{cpp_string(name)}, {literal}, {width}, {decimals}, {cpp_string(text)}}},"


def general_text_cases():
    return [
        ("crystal", double_literal("7.3728")),
        ("one", ("1", F(1))),
        ("ten", ("10", F(10))),
        ("double crystal", double_literal("14.7456")),
        ("sixteen", ("16", F(16))),
        ("zero", ("0", F(0))),
        ("negative zero", ("-0.0", F(0))),
        ("negative", ("-5", F(-5))),
        ("smallest plain fraction", double_literal("0.0001")),
        ("below 1e-4 goes to exponent form", double_literal("0.00001")),
        ("fraction with several digits", double_literal("0.00012345")),
        ("1e15 in exponent form", double_literal("1e15")),
        ("fifteen nines", double_literal("999999999999999.0")),
        ("sixteenth digit 5 rounds up", double_literal("1234567890123445.0")),
        ("1e20", double_literal("1e20")),
        ("0.1 double", double_literal("0.1")),
        ("mixed digits", double_literal("123456.789")),
        ("huge double", double_literal("1e300")),
        ("tiny negative double", double_literal("-1e-300")),
        ("tiny extended", extended(ext(F("1e-4000")))),
        ("largest extended", extended((2 - F(2) ** -63) * F(2) ** 16383)),
        ("smallest extended subnormal", extended(F(2) ** -16445)),
    ]


def general_text_rows():
    for name, (literal, v) in general_text_cases():
        yield f"{{{cpp_string(name)}, {literal}, {cpp_string(general_text(v))}}},"


# Names the verdict tests give the boxes' indexes, the speeds and the verdicts.
SIZE_NAMES = {0: "k5Bits", 1: "k6Bits", 2: "k7Bits", 3: "k8Bits", 4: "k9Bits", -1: "kTypedSize"}
PARITY_NAMES = {0: "kNoParity", 1: "kReservedParity", 2: "kEven", 3: "kOdd"}
SPEED_NAMES = {2: "N", 1: "U2X"}


def verdict_name(verdict):
    return "V::" + verdict


def graded(check):
    """The check's error text and error, which a row's verdict rests on."""
    assert not isinstance(check.result, str) and check.error is not None, check
    return check.result[5], check.error


# A frame of each D at each speed: SpeedDivisor, character-size and parity index.
LIMIT_FRAMES = [(2, 0, 0), (2, 1, 0), (2, 1, 2), (2, 3, 0), (2, 3, 3), (2, 4, 2),
                (1, 0, 0), (1, 0, 3), (1, 2, 0), (1, 2, 2), (1, 4, 0), (1, 4, 3)]


def check_baud_limit_rows():
    for divisor, size, parity in LIMIT_FRAMES:
        d = frame_bits(size, parity)
        rec, low, high = RECEIVER_LIMITS[divisor][d - 5]
        for t in (rec, rec + 1, -rec, -rec - 1, low, low - 1, high, high + 1):
            crystal = check_baud_crystal(t, divisor)
            check = check_baud(crystal, 100000, divisor, size, parity)
            text, error = graded(check)
            yield (f"{{{check.d}, {SPEED_NAMES[divisor]}, {SIZE_NAMES[size]}, "
                   f"{PARITY_NAMES[parity]}, {{{rec}, {low}, {high}}}, {cpp_string(crystal)}, "
                   f"{check.result[1]}, {cpp_string(text)}, {error}, "
                   f"{verdict_name(check.verdict)}, {'true' if check.other else 'false'}}},")


# name, crystal text, baud, SpeedDivisor, character-size index, parity index,
# synchronous; a text alone is a comment
CHECK_BAUD_VERDICTS = [
    ("the start-up choices", "7.3728", 9600, 2, 3, 0, False),
    ("synchronous mode has no receiver error", "16", 115200, 2, 3, 0, True),
    ("a typed character size has no D", "4", 115200, 2, -1, 0, False),
    "A UBRR the register cannot hold outweighs a mode or frame without a grade.",
    ("synchronous mode with a negative UBRR", "16", -9600, 2, 3, 0, True),
    ("synchronous mode with a four-digit UBRR", "16", 300, 1, 3, 0, True),
    ("a typed character size with a four-digit UBRR", "16", 300, 1, -1, 0, False),
    ("the reserved parity code adds no bit", "16", 115200, 2, 3, 1, False),
    ("largest 12-bit UBRR", "19.6608", 300, 2, 3, 0, False),
    ("UBRR 4096 does not fit", "19.6656", 300, 2, 3, 0, False),
    ("four-digit UBRR at double speed", "16", 300, 1, 3, 0, False),
    ("negative baud gives a negative UBRR", "16", -9600, 2, 3, 0, False),
    ("UBRR 0 is in range, its error is not", "1", 124999, 2, 3, 0, False),
]


def check_baud_verdict_rows():
    for case in CHECK_BAUD_VERDICTS:
        if isinstance(case, str):
            yield "// " + case
            continue
        name, crystal, baud, divisor, size, parity, synchronous = case
        check = check_baud(crystal, baud, divisor, size, parity, synchronous)
        text, _ = graded(check)
        yield (f"{{{cpp_string(name)}, {cpp_string(crystal)}, {baud}, {SPEED_NAMES[divisor]}, "
               f"{SIZE_NAMES[size]}, {PARITY_NAMES[parity]}, {'true' if synchronous else 'false'}, "
               f"{verdict_name(check.verdict)}, {check.result[1]}, {cpp_string(text)}, "
               f"{check.d or 0}}},")


# name, crystal text, baud, SpeedDivisor, character-size index; no parity
CHECK_BAUD_OTHER_SPEED = [
    ("same verdict, smaller error", "16", 115200, 2, 3),
    ("same verdict, larger error", "16", 115200, 1, 3),
    ("a better verdict", "8", 115200, 2, 3),
    ("five bits at double speed turn good", "16", 115200, 2, 0),
    ("the same error is no better", "4", 115200, 2, 3),
]


def check_baud_other_speed_rows():
    for name, crystal, baud, divisor, size in CHECK_BAUD_OTHER_SPEED:
        check = check_baud(crystal, baud, divisor, size)
        _, error = graded(check)
        other = check.other
        assert other is not None, name
        other_text, _ = graded(other)
        yield (f"{{{cpp_string(name)}, {cpp_string(crystal)}, {baud}, {SPEED_NAMES[divisor]}, "
               f"{SIZE_NAMES[size]}, {verdict_name(check.verdict)}, {error}, "
               f"{SPEED_NAMES[3 - divisor]}, {verdict_name(other.verdict)}, {other.result[1]}, "
               f"{cpp_string(other_text)}, {'true' if check.better else 'false'}}},")


# decimal symbol, crystal text (written with "."), baud; 8N1 at normal speed
CHECK_BAUD_SEPARATORS = [
    ("5", "16", 115200),
    ("0", "1.673288", 100000),
    ("5", "1.673304", 100000),
]


def check_baud_separator_rows():
    for symbol, crystal, baud in CHECK_BAUD_SEPARATORS:
        check = check_baud(crystal, baud, 2, sep=symbol)
        text, error = graded(check)
        yield (f"{{{cpp_string(symbol)}, {cpp_string(crystal)}, {baud}, {cpp_string(text)}, "
               f"{error}, {verdict_name(check.verdict)}}},")


# usartgen check, USART 0: name, clock (MHz text), baud, data bits, parity
# letter, speed option. A crystal of check_baud_crystal puts the error on a
# receiver limit or one past it.
def _edge(t, divisor):
    return check_baud_crystal(t, divisor)


CLI_CHECKS = [
    ("16 MHz 9600 normal: good", "16", 9600, 8, "N", "normal"),
    ("16 MHz 115200 normal: marginal", "16", 115200, 8, "N", "normal"),
    ("16 MHz 115200 auto: double speed, marginal", "16", 115200, 8, "N", "auto"),
    ("16 MHz 230400 normal: bad", "16", 230400, 8, "N", "normal"),
    ("8 MHz 115200 u2x: marginal", "8", 115200, 8, "N", "u2x"),
    ("7.3728 MHz 115200 auto: good", "7.3728", 115200, 8, "N", "auto"),
    ("8N1 normal at +2.000 %", _edge(2000, 2), 100000, 8, "N", "normal"),
    ("8N1 normal at +2.001 %", _edge(2001, 2), 100000, 8, "N", "normal"),
    ("8N1 normal at -2.000 %", _edge(-2000, 2), 100000, 8, "N", "normal"),
    ("8N1 normal at -2.001 %", _edge(-2001, 2), 100000, 8, "N", "normal"),
    ("8N1 normal at +4.580 %", _edge(4580, 2), 100000, 8, "N", "normal"),
    ("8N1 normal at +4.581 %", _edge(4581, 2), 100000, 8, "N", "normal"),
    ("8N1 normal at -4.540 %", _edge(-4540, 2), 100000, 8, "N", "normal"),
    ("8N1 normal at -4.541 %", _edge(-4541, 2), 100000, 8, "N", "normal"),
    ("8E1 u2x at +1.500 %", _edge(1500, 1), 100000, 8, "E", "u2x"),
    ("8E1 u2x at +1.501 %", _edge(1501, 1), 100000, 8, "E", "u2x"),
    ("8E1 u2x at +3.530 %", _edge(3530, 1), 100000, 8, "E", "u2x"),
    ("8E1 u2x at +3.531 %", _edge(3531, 1), 100000, 8, "E", "u2x"),
]


def cli_check_rows():
    parity_index = {"N": 0, "E": 2, "O": 3}
    for name, crystal, baud, bits, parity, option in CLI_CHECKS:
        size = bits - 5
        divisor = 1 if option == "u2x" else 2
        check = check_baud(crystal, baud, divisor, size, parity_index[parity])
        if option == "auto" and check.better:
            divisor, check = 1, check_one_speed(crystal, baud, 1, size, parity_index[parity])
        text, _ = graded(check)
        verdict = check.verdict
        exits = [0 if verdict == "Good" else 1,
                 0 if verdict in ("Good", "Marginal") else 1]
        setup = f"0:{baud},{bits}{parity}1,{option}"
        yield (f"{{{cpp_string(name)}, {cpp_string(crystal + 'MHz')}, {cpp_string(setup)}, "
               f"{cpp_string('u2x' if divisor == 1 else 'normal')}, {check.result[1]}, "
               f"{cpp_string(text)}, {cpp_string(verdict.lower())}, {exits[0]}, {exits[1]}}},")


def cpp_text(parts):
    """A C++ std::string expression for a text given as parts: str (UTF-8),
    bytes as typed, or (count, character) for a run of one character."""
    pieces, literal = [], b""
    for part in list(parts) + [None]:
        if isinstance(part, (str, bytes)):
            literal += part.encode("utf-8") if isinstance(part, str) else part
            continue
        if literal:
            pieces.append(cpp_bytes(literal))
            literal = b""
        if part is not None:
            count, character = part
            pieces.append(f"std::string({count}, {cpp_char(character)})")
    return " + ".join(pieces) or '""'


def cpp_char(character):
    return "'" + {"'": "\\'", "\\": "\\\\"}.get(character, character) + "'"


def cpp_bytes(data):
    """A C++ string literal for bytes: UTF-8 as it is, other bytes escaped; a
    literal holding a NUL becomes a std::string of its length."""
    out, i, split_before = "", 0, ""
    while i < len(data):
        b = data[i]
        size = 1 if b < 0x80 else 2 if b >> 5 == 6 else 3 if b >> 4 == 14 else 4 if b >> 3 == 30 else 0
        try:
            character = data[i:i + size].decode("utf-8") if size else None
        except UnicodeDecodeError:
            character = None
        if character is not None and len(character) == 1 and (b >= 0x80 or 0x20 <= b < 0x7F):
            if character in split_before:  # would extend the escape before it
                out += '" "'
            out += {'"': '\\"', "\\": "\\\\"}.get(character, character)
            i += size
            split_before = ""
        else:
            escape = {0: "\\0", 9: "\\t"}.get(b, f"\\x{b:02X}")
            out += escape
            i += 1
            split_before = "01234567" if escape == "\\0" else "" if b == 9 else "0123456789abcdefABCDEF"
    literal = '"' + out + '"'
    return f"std::string({literal}, {len(data)})" if 0 in data else literal


def double_cpp(negative, v, text):
    """A C++ literal for a parsed double: an integer as one, the text itself
    where it is short and the double nearest to it names a normal value, else
    the exact hex form."""
    if v == 0:
        return "-0.0" if negative else "0"
    signed = -v if negative else v
    if v.denominator == 1 and v < 2 ** 53:
        return str(signed)
    plain = text.strip(" ").lstrip("+")
    if (len(plain) <= 12 and re.fullmatch(r"-?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?", plain)
            and v >= F(2) ** -1022 and dbl(F(plain)) == signed):
        return re.sub(r"^(-?)\.", r"\g<1>0.", plain)
    return float(signed).hex()


NINES = (10000, "9")

# text (a str, bytes, or a list of parts as cpp_text takes them), and the name
# the test shows where the text does not say it; a text alone is a comment
PARSE_REAL_CASES = [
    "Exactly rounded values.",
    ("7.3728",),
    ("  8 ",),
    ("8.",),
    (".5",),
    (".",),
    ("1e",),
    ("1e+",),
    ("1E5",),
    ("-2.5e-3",),
    ("4.608",),
    ("0.00000000000000000000000000000000000000000001e44",),
    (["1e", (5000, "0"), "1"], "leading zeros keep the exponent below 500"),
    (["1.", (10000, "0"), "1"],),
    ("1e-320", "subnormal"),
    ("1e-400",),
    ("-1e-400", "negative underflow keeps its sign"),
    (["0.", (10000, "0"), "1"],),
    ("1.7976931348623158e308",),
    "The nearest double is ...d5p-9; the extended rounding lands on the tie.",
    ("0.002877", "rounds to extended, then to double"),
    (["0.", NINES], "10,000 nines after the point"),
    (["3.", (9999, "3")], "10,000 threes after the point"),
    (["0.", (300, "0"), "7", (9000, "1")], "digits far beyond the 300th decimal"),
    (["1e-", (5000, "0"), "3"], "exponent with 5,000 leading zeros"),
    (["-", (10000, "0")], "negative zero of 10,000 digits"),
    ([(10000, " "), "8", (10000, " ")], "blanks around"),
    "Rejected, with the whole text in the message.",
    ("",),
    (" ",),
    ("+",),
    ("e5",),
    ("1,5",),
    ("1.5.",),
    ("1 000",),
    ("0x10",),
    ("1e5000",),
    ("1e-5000",),
    (["1e", (3000, "1")],),
    ("2e4932", "beyond the extended range"),
    ([(10000, "7")],),
    (["1", (10000, "0")],),
    ("٣", "Arabic-Indic digit"),
    (b"1.5\xC3",),
    ("1\x005",),
    ("\t1",),
    ("1e-9999", "exponent digit left over after 999"),
    (["1e", (3000, "9")], "exponent of 3,000 digits"),
    (["1e-", (3000, "9")], "negative exponent of 3,000 digits"),
    (["1", (4933, "0")], "10^4933 lies beyond the extended range"),
    ("\x00", "just the NUL"),
    ("7.5\x00", "NUL after a number"),
    (" \x00 ", "NUL between blanks"),
    ("７.５", "full-width digits"),
    ("7。5", "ideographic full stop"),
    ("16 MHz", "unit after the number"),
    (b"\xFF\xFE7", "bytes that are no UTF-8"),
    (b"7\x80", "a lone continuation byte"),
    ("INF", "infinity spelt out"),
    ("NAN", "not a number spelt out"),
    ("0x1p3", "hex float"),
    "Overflows.",
    ("1e400",),
    ("1e4932",),
    ("-1.7976931348623159e308",),
    (["1", (4932, "0")], "10^4932 lies within the extended range"),
]


def text_bytes(parts):
    if isinstance(parts, (str, bytes)):
        parts = [parts]
    out = b""
    for part in parts:
        if isinstance(part, tuple):
            out += (part[1] * part[0]).encode("utf-8")
        else:
            out += part.encode("utf-8") if isinstance(part, str) else part
    return out


def parse_real_rows():
    for case in PARSE_REAL_CASES:
        if isinstance(case, str):
            yield "// " + case
            continue
        parts, name = case[0], case[1] if len(case) > 1 else None
        data = text_bytes(parts)
        got = parse_real(data)
        if got == "invalid":
            value, message = "{}", ""
        elif got == "overflow":
            value, message = "{}", "Floating point overflow"
        else:
            value, message = double_cpp(*got, data.decode("utf-8", "replace")), ""
        columns = [cpp_text(parts if isinstance(parts, list) else [parts]), value]
        if message or name:
            columns.append(cpp_string(message))
        if name:
            columns.append(cpp_string(name))
        yield "{" + ", ".join(columns) + "},"


# file name -> (what the rows are, their generator)
GOLDEN_TABLES = {
    "compute_baud.inc": ("ComputeBaud: name, crystal, baud, speed, UBRR text, UBRR, low and high "
                         "byte texts, real rate, error text", compute_baud_rows),
    "compute_baud_failures.inc": ("ComputeBaud at normal speed: name, crystal, baud, message, "
                                  "UBRR after the failure", compute_baud_failures),
    "synchronous_ubrr.inc": ("ComputeSynchronousUbrr: name, crystal, baud, UBRR, failure "
                             "message (empty: none)", synchronous_ubrr_rows),
    "planner_16mhz.inc": ("Baud planner, 16 MHz, 8N1: rate, {UBRR, real rate, error text, verdict} "
                          "at normal and double speed, the better speed", planner_rows),
    "fixed_text.inc": ("FixedText: name, value, width, decimals, text", fixed_text_rows),
    "general_text.inc": ("GeneralText: name, value, text", general_text_rows),
    "parse_real.inc": ("ParseReal with \".\": text, value or {} for a failure, the failure's "
                       "message (empty: the invalid-text one), name", parse_real_rows),
    "check_baud_limits.inc": ("CheckBaud, 100000 baud, UBRR 0, at each receiver limit and one "
                              "past it: D, speed, size, parity, limits, crystal, UBRR, error "
                              "text, error, verdict, whether the other speed is given",
                              check_baud_limit_rows),
    "check_baud_verdicts.inc": ("CheckBaud: name, crystal, baud, speed, size, parity, "
                                "synchronous, verdict, UBRR, error text, D (0: none)",
                                check_baud_verdict_rows),
    "check_baud_other_speed.inc": ("CheckBaud, no parity: name, crystal, baud, speed, size, "
                                   "verdict, error, other speed, its verdict, UBRR and error "
                                   "text, whether it is better", check_baud_other_speed_rows),
    "cli_check.inc": ("usartgen check on an atmega328p: name, clock, setup, speed, UBRR, "
                      "error text, verdict, exit status at the recommended and the maximum "
                      "limit", cli_check_rows),
    "check_baud_separators.inc": ("CheckBaud, 8N1 at normal speed: decimal symbol, crystal, baud, "
                                  "error text, error, verdict", check_baud_separator_rows),
}


def write_golden(folder):
    os.makedirs(folder, exist_ok=True)
    for file_name, (what, rows) in GOLDEN_TABLES.items():
        with open(os.path.join(folder, file_name), "w", encoding="utf-8", newline="\n") as out:
            out.write(GENERATED + "// " + what + "\n")
            for row in rows():
                out.write(row + "\n")


if __name__ == "__main__" and sys.argv[1:2] == ["--golden"]:
    if len(sys.argv) != 3:
        sys.exit("usage: exact_reference.py [--golden DIR]")
    write_golden(sys.argv[2])
    sys.exit(0)

if __name__ == "__main__":
    rows = [("7.3728", 9600, 2), ("16", 115200, 2), ("16", 115200, 1), ("1", 115200, 2),
            ("1", 300, 1), ("16", 300, 1), ("6", 1200, 2), ("4.608", 38400, 2),
            ("4.608", 115200, 2), ("1.8432", 76800, 2), ("4.608", 14400, 1),
            ("1.8432", 9600, 2), ("2.4576", 300, 1), ("16", 1, 2), ("16", -9600, 2),
            ("1000", 100000000, 2), ("1", 124999, 2), ("1", 125000, 2), ("0", 9600, 2),
            ("100000000", 300, 2), ("1e20", 300, 2),
            ("14.7456", 115200, 1), ("20", 250000, 1), ("1e300", 1, 2)]
    print("ComputeBaud")
    for row in rows:
        print(" ", row, compute_baud(*row))

    print("FixedText")
    below_2_0005 = ext(F("2.0005")) - F(2) ** -62 * 3
    cases = [
        (F(999999999999999998) + F(1, 2), 2, 0),  # 18-digit tie to even, stays
        (F(999999999999999999) + F(1, 2), 2, 0),  # 18-digit tie to even, carries
        (ext(F("9.9995")), 2, 3),
        (dbl(F("9.9995")), 2, 3),
        (F(995, 10), 2, 0),
        (below_2_0005, 2, 3),
        (dbl(F("1e300")), 2, 0),
        (-dbl(F("1e300")), 2, 0),
        (dbl(F("1e300")), 2, 3),
        (dbl(F("1e300")), 2, 5),
        (dbl(F("1e-300")), 2, 3),
        (F(10) ** 18, 2, 3),
        (dbl(F("1e20")), 8, 2),
        (ext(F("123.456")), 12, 2),
        ((2 - F(2) ** -63) * F(2) ** 16383, 2, 0),  # largest extended
        (F(2) ** -16445, 2, 18),                     # smallest subnormal extended
    ]
    for v, w, d in cases:
        print(" ", hex_float_ext(v) if v else 0, w, d, repr(fixed_text(v, w, d)))

    print("GeneralText")
    for v in [dbl(F("1e300")), dbl(F("-1e-300")), ext(F("1e-4000")),
              (2 - F(2) ** -63) * F(2) ** 16383, F(2) ** -16445, dbl(F("0.1")),
              dbl(F("123456.789")), dbl(F("1234567890123445")), dbl(F("0.00012345"))]:
        print(" ", hex_float_ext(v), repr(general_text(v)))

    print("Extended values nearest to decimal literals")
    for t in ["123.4", "-0.3", "-0.0004", "123.456", "9.9995", "1e-4000"]:
        print(" ", t, binary_ext(ext(F(t))))

    print("ParseReal")
    for t in ["0.002877", "7.3728", "4.608", "1e-320", "1.7976931348623158e308",
              "1.7976931348623159e308", "4.9406564584124654e-324", "2.4703282292062328e-324"]:
        got = parse_real(t)
        if isinstance(got, str):
            print(" ", t, got)
        else:
            print(" ", t, float(got[1]).hex(), "nearest", float(dbl(F(t))).hex())

    check_baud_section()
    planner_section()
