#!/usr/bin/env python3
"""Exact reference for the baud and number-text tests.

Models the 80-bit extended and 64-bit double formats with exact rational
arithmetic (round to nearest, ties to even) and the decimal text rules, and
prints the expected values that the C++ tests use. Run: python3 exact_reference.py
"""
from fractions import Fraction as F
import math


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


BAUD_ITEMS = [300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 43000,
              56000, 57600, 76800, 115200]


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


def planner_section():
    print("Baud planner: 16 MHz, 8N1, every baud item: (UBRR, real rate, error, verdict)"
          " at normal and double speed, and the better speed")
    rank = {"Good": 3, "Marginal": 2, "Bad": 1}
    for baud in BAUD_ITEMS:
        cells = []
        for divisor in (2, 1):
            r = compute_baud("16", baud, divisor)
            cells.append((r[1], r[4], r[5].strip(), verdict(r, divisor)))
        normal, double = cells
        better = (rank.get(double[3], 0) > rank.get(normal[3], 0) or
                  (rank.get(double[3], 0) == rank.get(normal[3], 0) > 0 and
                   abs(F(double[2])) < abs(F(normal[2]))))
        print(" ", baud, normal, double, "double" if better else "normal")


def binary_ext(v):
    """v (exactly an extended value) as the tests write it in C++."""
    literal = hex_float_ext(v)
    sign = "-" if literal.startswith("-") else ""
    significand, exponent = literal.lstrip("-")[:-1].split("p")
    return f"{sign}Extended::Binary({significand}, {exponent})"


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
