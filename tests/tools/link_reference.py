#!/usr/bin/env python3
"""Exact reference for the link budget tests.

The receiver's window from the data sheets' "Asynchronous Operational Range"
model, and the margins of two-ended links, in exact rational arithmetic. The
UBRR of each AVR end is exact_reference.py's ComputeBaud. Run:
    python3 tests/tools/link_reference.py --golden tests/settings/golden
to write link_windows.inc and link_budgets.inc; without arguments it prints
the four example links.
"""
from fractions import Fraction as F
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import exact_reference as ref  # noqa: E402

NORMAL, DOUBLE = 2, 1  # SpeedDivisor
# Oversampling S, the sample that starts the bit S_F and the middle one S_M.
SAMPLING = {NORMAL: (16, 8, 9), DOUBLE: (8, 4, 5)}


def window(d, divisor):
    """(R_slow, R_fast): the ratios of incoming to own rate a receiver of D
    bits accepts."""
    s, sf, sm = SAMPLING[divisor]
    return F(s * (d + 1), s * (d + 1) + sf - 1), F(s * (d + 2), s * (d + 1) + sm)


PPB = F(1, 10 ** 9)
CRYSTAL, RESONATOR, FACTORY_RC, CALIBRATED_RC = 100_000, 5_000_000, 100_000_000, 10_000_000
FT232R_PPB = 1_666_667  # its data sheet: 12 MHz +-0.02 MHz
ATMEGA16U2_PPB = CRYSTAL


def avr_rate(crystal, baud, divisor):
    """(UBRR, exact real rate) of an AVR end, or None where ComputeBaud fails."""
    result = ref.compute_baud(crystal, baud, divisor)
    if isinstance(result, str):
        return None
    ubrr = result[1]
    hz = ref.parse_decimal(crystal) * 1000000
    return ubrr, hz / (8 * divisor * (ubrr + 1))


def ft232r_rate(baud):
    """3 MHz / (n + k/8) at the nearest eighth; 3 MBd (divisor 1) is the one
    below 2."""
    eighths = math.floor(F(24000000, baud) + F(1, 2))
    eighths = 8 if eighths < 12 else max(16, min(eighths, 16384 * 8 + 7))
    return F(24000000, eighths)


def floor_units(x):
    return math.floor(x * 100000)


def ceil_units(x):
    return math.ceil(x * 100000)


def direction(b_t, t_t, b_r, t_r, d, divisor):
    """Ratio range (outward), window (inward), margin (down), in thousandths
    of a percent of the ratio."""
    low = b_t * (1 - t_t) / (b_r * (1 + t_r))
    high = b_t * (1 + t_t) / (b_r * (1 - t_r))
    slow, fast = window(d, divisor)
    margin = min(fast - high, low - slow)
    return (floor_units(low - 1), ceil_units(high - 1), ceil_units(slow - 1),
            floor_units(fast - 1), floor_units(margin)), margin


# name, crystal, baud, SpeedDivisor, size index, parity index, own tolerance
# (ppb), peer, peer rate (given only), peer tolerance (ppb, None: the preset's)
LINKS = [
    "The four example links.",
    ("16 MHz U2X 115200 to an FT232R at +-100 ppm", "16", 115200, DOUBLE, 3, 0, CRYSTAL,
     "Ft232r", None, 100_000),
    ("16 MHz U2X 115200 to an FT232R", "16", 115200, DOUBLE, 3, 0, CRYSTAL, "Ft232r", None, None),
    ("16 MHz U2X 115200 to an ATmega16U2", "16", 115200, DOUBLE, 3, 0, CRYSTAL, "Atmega16u2",
     None, None),
    ("two ATmega8 on their 1 MHz RC at 3%, 4800 U2X", "1", 4800, DOUBLE, 3, 0, 30_000_000, "SameAvr",
     None, None),
    ("8 MHz RC at 10%, 38400 U2X, to an FT232R at +-100 ppm", "8", 38400, DOUBLE, 3, 0,
     FACTORY_RC, "Ft232r", None, 100_000),
    ("8 MHz RC at 2%, 38400 U2X, to an FT232R at +-100 ppm", "8", 38400, DOUBLE, 3, 0,
     20_000_000, "Ft232r", None, 100_000),
    ("8 MHz RC at 1%, 38400 U2X, to an FT232R at +-100 ppm", "8", 38400, DOUBLE, 3, 0,
     CALIBRATED_RC, "Ft232r", None, 100_000),
    ("8 MHz RC at 10%, 38400 U2X, to an FT232R", "8", 38400, DOUBLE, 3, 0, FACTORY_RC, "Ft232r",
     None, None),
    ("8 MHz RC at 2%, 38400 U2X, to an FT232R", "8", 38400, DOUBLE, 3, 0, 20_000_000, "Ft232r",
     None, None),
    ("8 MHz RC at 1%, 38400 U2X, to an FT232R", "8", 38400, DOUBLE, 3, 0, CALIBRATED_RC,
     "Ft232r", None, None),
    "Either side of each edge: 7.3728 MHz gives 9600 exactly, both clocks exact.",
    ("peer too fast for a normal-speed AVR, inside", "7.3728", 9600, NORMAL, 3, 0, 0, "GivenRate",
     "10039.2", 0),
    ("peer too fast for a normal-speed AVR, outside", "7.3728", 9600, NORMAL, 3, 0, 0, "GivenRate",
     "10039.3", 0),
    ("peer too slow for a normal-speed AVR, inside", "7.3728", 9600, NORMAL, 3, 0, 0, "GivenRate",
     "9155", 0),
    ("peer too slow for a normal-speed AVR, outside", "7.3728", 9600, NORMAL, 3, 0, 0, "GivenRate",
     "9154.9", 0),
    ("AVR too fast for the peer, on the edge", "7.3728", 9600, NORMAL, 3, 0, 0, "GivenRate", "9180", 0),
    ("AVR too fast for the peer, outside", "7.3728", 9600, NORMAL, 3, 0, 0, "GivenRate", "9179.9", 0),
    ("AVR too slow for the peer, inside", "7.3728", 9600, NORMAL, 3, 0, 0, "GivenRate", "10066.6", 0),
    ("AVR too slow for the peer, outside", "7.3728", 9600, NORMAL, 3, 0, 0, "GivenRate", "10066.7", 0),
    ("peer too fast for a double-speed AVR, inside", "7.3728", 9600, DOUBLE, 3, 0, 0, "GivenRate",
     "9974", 0),
    ("peer too fast for a double-speed AVR, outside", "7.3728", 9600, DOUBLE, 3, 0, 0, "GivenRate",
     "9974.1", 0),
    ("peer too slow for a double-speed AVR, on the edge", "7.3728", 9600, DOUBLE, 3, 0, 0, "GivenRate",
     "9216", 0),
    ("peer too slow for a double-speed AVR, outside", "7.3728", 9600, DOUBLE, 3, 0, 0, "GivenRate",
     "9215.9", 0),
    "Two like ends at double speed, 9 bits and parity: (1 + t) / (1 - t) reaches 96/93 at t = 1/63.",
    ("like ends, 9E1, tolerance inside", "7.3728", 9600, DOUBLE, 4, 2, 15_873_015, "SameAvr", None,
     None),
    ("like ends, 9E1, tolerance outside", "7.3728", 9600, DOUBLE, 4, 2, 15_873_016, "SameAvr", None,
     None),
    "Other peers and frames.",
    ("an exact peer, 5 bits", "4", 115200, NORMAL, 0, 0, RESONATOR, "Exact", None, None),
    ("a given rate with its tolerance, 7O1", "11.0592", 57600, NORMAL, 2, 3, CRYSTAL, "GivenRate",
     "57000", 5_000_000),
    ("an FT232R at 300 baud", "16", 300, NORMAL, 3, 0, CRYSTAL, "Ft232r", None, None),
]


def peer_of(link):
    """(rate, tolerance, AVR receiver's divisor or None) of the other end."""
    _, crystal, baud, divisor, _, _, own_ppb, peer, rate, peer_ppb = link
    if peer == "Exact":
        return F(baud), F(0), None
    if peer == "SameAvr":
        return avr_rate(crystal, baud, divisor)[1], own_ppb * PPB, divisor
    if peer == "Ft232r":
        return ft232r_rate(baud), (FT232R_PPB if peer_ppb is None else peer_ppb) * PPB, None
    if peer == "Atmega16u2":
        return avr_rate("16", baud, DOUBLE)[1], ATMEGA16U2_PPB * PPB, DOUBLE
    return F(float(rate)), peer_ppb * PPB, None


def budget(link):
    name, crystal, baud, divisor, size, parity, own_ppb, peer, rate, peer_ppb = link
    d = ref.frame_bits(size, parity)
    _, own = avr_rate(crystal, baud, divisor)
    t_own = own_ppb * PPB
    b_peer, t_peer, peer_divisor = peer_of(link)
    out, m_out = direction(own, t_own, b_peer, t_peer, d, peer_divisor or NORMAL)
    back, m_back = direction(b_peer, t_peer, own, t_own, d, divisor)
    margin = min(m_out, m_back)
    return out, back, peer_divisor is None, floor_units(margin), margin >= 0


SPEED = {NORMAL: "N", DOUBLE: "U2X"}
SIZES = {0: "k5Bits", 1: "k6Bits", 2: "k7Bits", 3: "k8Bits", 4: "k9Bits"}
PARITIES = {0: "kNoParity", 2: "kEven", 3: "kOdd"}


def window_rows():
    for divisor in (NORMAL, DOUBLE):
        for d in range(5, 11):
            slow, fast = window(d, divisor)
            yield (f"{{{d}, {SPEED[divisor]}, {{{slow.numerator}, {slow.denominator}}}, "
                   f"{{{fast.numerator}, {fast.denominator}}}}},")


def budget_rows():
    for link in LINKS:
        if isinstance(link, str):
            yield "// " + link
            continue
        name, crystal, baud, divisor, size, parity, own_ppb, peer, rate, peer_ppb = link
        out, back, sixteen, margin, works = budget(link)
        peer_tol = "kPreset" if peer_ppb is None else str(peer_ppb)
        yield (f"{{{ref.cpp_string(name)}, {ref.cpp_string(crystal)}, {baud}, {SPEED[divisor]}, "
               f"{SIZES[size]}, {PARITIES[parity]}, {own_ppb}, PeerKind::{peer}, "
               f"{rate or 0}, {peer_tol}, {{{', '.join(map(str, out))}}}, "
               f"{{{', '.join(map(str, back))}}}, {'true' if sixteen else 'false'}, {margin}, "
               f"{'L::Works' if works else 'L::CanFail'}}},")


GOLDEN = {
    "link_windows.inc": ("Receiver windows: D, speed, {R_slow}, {R_fast} as exact fractions",
                         window_rows),
    "link_budgets.inc": ("Link budgets: name, crystal, baud, speed, size, parity, own tolerance "
                         "(ppb), peer, its rate, its tolerance (ppb), out and back {ratio low, "
                         "high, window slow, fast, margin} in thousandths of a percent, peer "
                         "judged as a 16x receiver, margin, verdict", budget_rows),
}


def write_golden(folder):
    os.makedirs(folder, exist_ok=True)
    for file_name, (what, rows) in GOLDEN.items():
        with open(os.path.join(folder, file_name), "w", encoding="utf-8", newline="\n") as out:
            out.write("// generated by tests/tools/link_reference.py; do not edit\n// " + what
                      + "\n")
            for row in rows():
                out.write(row + "\n")


if __name__ == "__main__" and sys.argv[1:2] == ["--golden"]:
    if len(sys.argv) != 3:
        sys.exit("usage: link_reference.py [--golden DIR]")
    write_golden(sys.argv[2])
    sys.exit(0)

if __name__ == "__main__":
    for link in LINKS:
        if not isinstance(link, str):
            out, back, sixteen, margin, works = budget(link)
            print(f"{link[0]}: margin {margin / 1000:+.3f} %, out {out}, back {back}")
