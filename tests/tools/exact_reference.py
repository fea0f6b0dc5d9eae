#!/usr/bin/env python3
"""Exact reference for the baud and number-text tests.

Models the 80-bit extended and 64-bit double formats with exact rational
arithmetic (round to nearest, ties to even) and the decimal text rules, and
prints the expected values that the C++ tests use. Run: python3 exact_reference.py

With --golden DIR it writes the tests' tables instead, one include file each,
as committed in tests/settings/golden:
    python3 tests/tools/exact_reference.py --golden tests/settings/golden
"""
from fractions import Fraction as F
import math
import os
import re
import sys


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


def parse_decimal(text):
    """Nearest double after the nearest extended of a plain decimal text."""
    return dbl(ext(F(text)))


def compute_baud(crystal_text, baud, divisor):
    c = parse_decimal(crystal_text)
    f = ext(ext(ext(c * 1000000) / 8) / divisor)
    if baud == 0:
        return "Invalid floating point operation" if f == 0 else "Floating point division by zero"
    x = dbl(ext(ext(f / baud) - 1))
    if abs(x) > DBL_MAX:
        return "Floating point overflow"
    ubrr_text = fixed_text(x, 2, 0)
    try:
        ubrr = int(ubrr_text)
    except ValueError:
        return f"'{ubrr_text}' is not a valid integer value"
    if not -(2 ** 31) <= ubrr < 2 ** 31:
        return f"'{ubrr_text}' is not a valid integer value"
    high = trunc(F(ubrr, 256))
    low = ubrr - 256 * high
    if ubrr + 1 == 0:
        return ("Invalid floating point operation" if f == 0
                else "Floating point division by zero") + f" (Ubrr {ubrr})"
    q = dbl(ext(f / (ubrr + 1)))
    actual = trunc(q)
    e = ext(F((actual - baud) * 100, baud))
    return (ubrr_text, ubrr, low, high, actual, fixed_text(e, 2, 3))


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


def verdict(result, divisor, d=8):
    """The receiver's verdict on a compute_baud result, 8N1 by default."""
    if isinstance(result, str):
        return "Failed"
    if not 0 <= result[1] <= 4095:
        return "OutOfRange"
    t = int(result[5].replace(".", ""))
    rec, low, high = RECEIVER_LIMITS[divisor][d - 5]
    if abs(t) <= rec:
        return "Good"
    return "Marginal" if low <= t <= high else "Bad"


def planner_16mhz(baud):
    """The planner's cells for 16 MHz, 8N1 at one rate: (UBRR, real rate, error
    text, verdict) at normal and double speed, whether double speed is better,
    and whether the two tie."""
    rank = {"Good": 3, "Marginal": 2, "Bad": 1}
    cells = []
    for divisor in (2, 1):
        r = compute_baud("16", baud, divisor)
        cells.append((r[1], r[4], r[5].strip(), verdict(r, divisor)))
    normal, double = cells
    n, d = rank.get(normal[3], 0), rank.get(double[3], 0)
    smaller, same = (abs(F(double[2])) < abs(F(normal[2])),
                     abs(F(double[2])) == abs(F(normal[2])))
    return normal, double, d > n or (d == n > 0 and smaller), d == n > 0 and same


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
        ubrr_text, ubrr, low, high, actual, error = compute_baud(crystal, baud, divisor)
        yield (f"{{{cpp_string(name)}, {cpp_string(crystal)}, {baud}, {speed[divisor]}, "
               f"{cpp_string(ubrr_text)}, {ubrr}, {cpp_string(hex_text(low))}, "
               f"{cpp_string(hex_text(high))}, {actual}, {cpp_string(error)}}},")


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


# file name -> (what the rows are, their generator)
GOLDEN_TABLES = {
    "compute_baud.inc": ("ComputeBaud: name, crystal, baud, speed, UBRR text, UBRR, low and high "
                         "byte texts, real rate, error text", compute_baud_rows),
    "compute_baud_failures.inc": ("ComputeBaud at normal speed: name, crystal, baud, message, "
                                  "UBRR after the failure", compute_baud_failures),
    "planner_16mhz.inc": ("Baud planner, 16 MHz, 8N1: rate, {UBRR, real rate, error text, verdict} "
                          "at normal and double speed, the better speed", planner_rows),
    "fixed_text.inc": ("FixedText: name, value, width, decimals, text", fixed_text_rows),
    "general_text.inc": ("GeneralText: name, value, text", general_text_rows),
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
        d = parse_decimal(t)
        nearest = dbl(F(t))
        if abs(d) > DBL_MAX:
            print(" ", t, "overflow")
        else:
            print(" ", t, float(d).hex(), "nearest", float(nearest).hex())

    check_baud_section()
    planner_section()
