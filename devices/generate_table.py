#!/usr/bin/env python3
"""Writes devices/device_table.inc from the installed avr-gcc and avr-libc.

Every device avr-gcc accepts (one device-specs file each, confirmed by the
compiler) goes through its preprocessor twice: once for the macro list
(`-E -dM -include avr/io.h`), once to expand the names found there, with
avr-libc's register and vector macros redefined to markers, so that the
preprocessor itself resolves aliases such as `#define UCSRC UBRRH`. Nothing
reads a header's text.

    python3 devices/generate_table.py [--cc avr-gcc] [-o FILE] [--compare FILE]

With --compare it also compares what it wrote with FILE and fails, with a
diff, when they differ.
"""
import argparse
import ast
import concurrent.futures
import difflib
import os
import shutil
import subprocess
import sys

REGISTER = "__usart_register__"
VECTOR = "__usart_vector__"
PROBE = "__usart_probe__"

# USART suffixes as avr-libc writes them: UDR, UDR0 ... UDR9.
SUFFIXES = [""] + [str(n) for n in range(10)]


class Refused(Exception):
    """A device whose facts do not add up: the table would be wrong."""


def run(command, stdin=None):
    done = subprocess.run(command, input=stdin, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def macro_list(cc, mcu):
    """Object-like macros of avr/io.h for the device, name -> body."""
    status, out, err = run(
        [cc, f"-mmcu={mcu}", "-E", "-dM", "-include", "avr/io.h", "-x", "c", "/dev/null"])
    if status != 0:
        return None, err
    macros = {}
    for line in out.splitlines():
        if not line.startswith("#define "):
            continue
        name, _, body = line[len("#define "):].partition(" ")
        if "(" not in name:  # function-like macros are of no use here
            macros[name] = body
    return macros, err


def expand(cc, mcu, names):
    """The preprocessor's expansion of each name, with registers and vectors
    turned into markers: name -> text."""
    lines = [
        "#undef _MMIO_BYTE",
        f"#define _MMIO_BYTE(mem_addr) {REGISTER}(mem_addr)",
        "#undef _MMIO_WORD",
        f"#define _MMIO_WORD(mem_addr) {REGISTER}(mem_addr)",
        "#undef _VECTOR",
        f"#define _VECTOR(n) {VECTOR}(n)",
        f"#define USART_PROBE(name) {PROBE} #name name",
    ]
    lines += [f"USART_PROBE({name})" for name in names]
    status, out, err = run(
        [cc, f"-mmcu={mcu}", "-E", "-P", "-include", "avr/io.h", "-x", "c", "-"],
        stdin="\n".join(lines) + "\n")
    if status != 0:
        raise Refused(f"{mcu}: the preprocessor refused the names: {err.strip()}")
    expanded = {}
    for line in out.splitlines():
        line = line.strip()
        if not line.startswith(PROBE + " "):
            continue
        quoted, _, text = line[len(PROBE) + 1:].partition(" ")
        expanded[ast.literal_eval(quoted)] = text.strip()
    missing = [name for name in names if name not in expanded]
    if missing:
        raise Refused(f"{mcu}: no expansion of {', '.join(missing)}")
    return expanded


def integer(text):
    """The value of a constant integer expression of the preprocessor's
    output (numbers, + - * << >> | and parentheses), or None."""
    try:
        tree = ast.parse(text, mode="eval")
    except SyntaxError:
        return None
    ops = {ast.Add: lambda a, b: a + b, ast.Sub: lambda a, b: a - b,
           ast.Mult: lambda a, b: a * b, ast.LShift: lambda a, b: a << b,
           ast.RShift: lambda a, b: a >> b, ast.BitOr: lambda a, b: a | b}

    def value(node):
        if isinstance(node, ast.Constant) and type(node.value) is int:
            return node.value
        if isinstance(node, ast.BinOp) and type(node.op) in ops:
            left, right = value(node.left), value(node.right)
            if left is None or right is None:
                return None
            return ops[type(node.op)](left, right)
        return None

    return value(tree.body)


def marked(text, marker):
    """The integer inside marker(...) when the text is exactly that."""
    if not (text.startswith(marker + "(") and text.endswith(")")):
        return None
    return integer(text[len(marker) + 1:-1])


class Device:
    def __init__(self, mcu, macros, expanded):
        self.mcu = mcu
        self.macros = macros
        self.expanded = expanded

    def register(self, name):
        """The data address of a register name, or None."""
        if name not in self.expanded:
            return None
        return marked(self.expanded[name], REGISTER)

    def bit(self, name):
        """The position of a bit name, or None."""
        if name not in self.expanded:
            return None
        position = integer(self.expanded[name])
        return position if position is not None and 0 <= position <= 7 else None

    def vector(self, name):
        if name not in self.expanded:
            return None
        return marked(self.expanded[name], VECTOR)


def candidate_names(macros):
    """The defined names the table may need; the rest are not expanded."""
    stems = ("UDR", "UCSR", "UBRR", "U2X", "MPCM", "RXCIE", "TXCIE", "UDRIE", "RXEN", "TXEN",
             "UCSZ", "URSEL", "UMSEL", "UPM", "USBS", "UCPOL", "USART")
    return sorted(name for name in macros if name.startswith(stems))


def find_bit(device, mcu, number, *names):
    for name in names:
        position = device.bit(name)
        if position is not None:
            return (name, position)
    raise Refused(f"{mcu}: USART{number} has no bit {' or '.join(names)}")


def mode_field(device, mcu, number, s):
    """UMSELn: one bit, or the two bits UMSELn1:0. Which one is told by the
    bit values, not the names: UMSEL0 and UMSEL1 are one bit each of two
    USARTs on some parts and the two bits of one field on others."""
    low, high, single = f"UMSEL{s}0", f"UMSEL{s}1", f"UMSEL{s}"
    low_bit, high_bit = device.bit(low), device.bit(high)
    if low_bit is not None and high_bit is not None and low_bit != high_bit:
        if (low_bit, high_bit) != (6, 7):
            raise Refused(f"{mcu}: USART{number}'s mode field is at bits {low_bit}, {high_bit}")
        return 2, (low, low_bit), (high, high_bit)
    return 1, find_bit(device, mcu, number, single, low), None


def find_vector(device, mcu, number, s, single, event_names):
    """The first usable spelling of the USART's vector, the registers' own
    suffix first: USARTn_..., and on a one-USART part also USART_... (some
    mix the two, some have both)."""
    prefixes = [f"USART{s}"]
    if single:
        prefixes.append(f"USART{number}" if s == "" else "USART")
    tried = []
    for prefix in prefixes:
        for event in event_names:
            name = f"{prefix}_{event}_vect"
            tried.append(name)
            found = device.vector(name)
            if found is not None:
                return name, found
    raise Refused(f"{mcu}: USART{number} has no vector {' or '.join(tried)}")


def usarts_of(device):
    """The classic USARTs: UDRn with UCSRnA, UCSRnB, UCSRnC, UBRRnH and
    UBRRnL, counted by UDRn's address (UDR0...UDR7 are UDR's bits on some
    parts, and an alias would count twice)."""
    mcu = device.mcu
    found = []
    seen = set()
    for s in SUFFIXES:
        udr = f"UDR{s}"
        registers = dict(udr=udr, ucsra=f"UCSR{s}A", ucsrb=f"UCSR{s}B", ucsrc=f"UCSR{s}C",
                         ubrrh=f"UBRR{s}H", ubrrl=f"UBRR{s}L")
        addresses = {key: device.register(name) for key, name in registers.items()}
        if addresses["udr"] is None or addresses["udr"] in seen:
            continue
        if any(a is None for a in addresses.values()):
            continue  # an old UART, or a USART without UCSRnC
        seen.add(addresses["udr"])
        found.append((s, registers, addresses))
    device.has_udr = bool(seen) or any(device.register(f"UDR{s}") is not None for s in SUFFIXES)
    single = len(found) == 1
    usarts = []
    for s, registers, addresses in found:
        number = int(s) if s else 0
        u = dict(number=number, **registers)

        def bit(*names):
            return find_bit(device, mcu, number, *names)

        u.update(u2x=bit(f"U2X{s}"), mpcm=bit(f"MPCM{s}"),
                 rxcie=bit(f"RXCIE{s}"), txcie=bit(f"TXCIE{s}"), udrie=bit(f"UDRIE{s}"),
                 rxen=bit(f"RXEN{s}"), txen=bit(f"TXEN{s}"), ucsz2=bit(f"UCSZ{s}2"),
                 upm1=bit(f"UPM{s}1"), upm0=bit(f"UPM{s}0"), usbs=bit(f"USBS{s}"),
                 ucsz1=bit(f"UCSZ{s}1"), ucsz0=bit(f"UCSZ{s}0"), ucpol=bit(f"UCPOL{s}"))
        u["shared"] = addresses["ubrrh"] == addresses["ucsrc"]
        u["ursel"] = bit(f"URSEL{s}", "URSEL") if u["shared"] else None
        u["mode_width"], u["umsel0"], u["umsel1"] = mode_field(device, mcu, number, s)
        vectors = [find_vector(device, mcu, number, s, single, events)
                   for events in (("RX", "RXC"), ("UDRE",), ("TX", "TXC"))]
        u["rxc_vector"], u["udre_vector"], u["txc_vector"] = (name for name, _ in vectors)
        u["vector_numbers"] = [n for _, n in vectors]
        usarts.append(u)
    numbers = [n for u in usarts for n in u["vector_numbers"]]
    if len(set(numbers)) != len(numbers):
        raise Refused(f"{mcu}: two USART events share a vector: {numbers}")
    return usarts


def data_sheet_name(mcu, macros):
    """The spelling of avr-gcc's own device macro, __AVR_ATmega328P__."""
    names = [m[len("__AVR_"):-2] for m in macros
             if m.startswith("__AVR_") and m.endswith("__") and m[len("__AVR_"):-2].lower() == mcu]
    if len(names) != 1:
        raise Refused(f"{mcu}: no single device macro among {names}")
    return names[0]


def survey(cc, mcu):
    """(kind, facts) for one name of the device-specs folder: kind is
    'architecture', 'refused', 'undeclared' or 'device'."""
    macros, err = macro_list(cc, mcu)
    if macros is None:
        return "refused", err.strip()
    if "__AVR_DEVICE_NAME__" not in macros:
        return "architecture", None
    if "RAMEND" not in macros:
        return "undeclared", None  # avr-gcc knows it, avr-libc's headers do not
    device = Device(mcu, macros, expand(cc, mcu, candidate_names(macros)))
    usarts = usarts_of(device)
    return "device", dict(mcu=mcu, name=data_sheet_name(mcu, macros), usarts=usarts,
                          has_udr=device.has_udr,
                          libc=string_macro(macros, "__AVR_LIBC_VERSION_STRING__"),
                          gcc=string_macro(macros, "__VERSION__"))


def string_macro(macros, name):
    try:
        return ast.literal_eval(macros[name])
    except (KeyError, ValueError, SyntaxError):
        raise Refused(f"no version in {name}")


def c_string(text):
    return '"' + text + '"'


def c_bit(bit):
    return "{}" if bit is None else "{" + c_string(bit[0]) + ", " + str(bit[1]) + "}"


def wrapped(items, indent, width=99, more=None):
    """Items joined by spaces into lines of at most width characters; lines
    after the first start with more (indent)."""
    more = indent if more is None else more
    lines, line = [], ""
    for item in items:
        lead = more if lines else indent
        if line and len(lead) + len(line) + 1 + len(item) > width:
            lines.append(lead + line)
            line = item
        else:
            line = f"{line} {item}" if line else item
    if line:
        lines.append((more if lines else indent) + line)
    return lines


USART_FIELDS = [
    ("Number", "number", str),
    ("Udr", "udr", c_string), ("Ucsra", "ucsra", c_string), ("Ucsrb", "ucsrb", c_string),
    ("Ucsrc", "ucsrc", c_string), ("Ubrrh", "ubrrh", c_string), ("Ubrrl", "ubrrl", c_string),
    ("U2x", "u2x", c_bit), ("Mpcm", "mpcm", c_bit),
    ("Rxcie", "rxcie", c_bit), ("Txcie", "txcie", c_bit), ("Udrie", "udrie", c_bit),
    ("Rxen", "rxen", c_bit), ("Txen", "txen", c_bit), ("Ucsz2", "ucsz2", c_bit),
    ("SharedAddress", "shared", lambda v: "true" if v else "false"), ("Ursel", "ursel", c_bit),
    ("ModeWidth", "mode_width", str), ("Umsel0", "umsel0", c_bit), ("Umsel1", "umsel1", c_bit),
    ("Upm1", "upm1", c_bit), ("Upm0", "upm0", c_bit), ("Usbs", "usbs", c_bit),
    ("Ucsz1", "ucsz1", c_bit), ("Ucsz0", "ucsz0", c_bit), ("Ucpol", "ucpol", c_bit),
    ("RxcVector", "rxc_vector", c_string), ("UdreVector", "udre_vector", c_string),
    ("TxcVector", "txc_vector", c_string),
]


def render(devices, undeclared):
    versions = {(d["gcc"], d["libc"]) for d in devices}
    if len(versions) != 1:
        raise Refused(f"mixed versions of avr-gcc and avr-libc: {sorted(versions)}")
    gcc, libc = versions.pop()
    with_usart = [d for d in devices if d["usarts"]]
    uart_only = [d["mcu"] for d in devices if d["has_udr"] and not d["usarts"]]
    out = []
    w = out.append
    w("// Written by devices/generate_table.py from avr-gcc's preprocessor; do not edit.")
    w(f"// avr-gcc {gcc}, avr-libc {libc}: {len(devices)} devices with io headers, "
      f"{len(with_usart)} of them")
    w("// with a classic USART (UDRn, UCSRnA/B/C, UBRRnH/L).")
    w("// Left out, with a UDR but no classic USART (old UARTs, no UCSRnC):")
    out.extend(wrapped(uart_only, "//   "))
    w("// Included by devices/device_table.cpp.")
    w("")
    w(f"inline constexpr std::string_view kAvrLibcVersion = {c_string(libc)};")
    w("")
    w("// Devices avr-gcc accepts but whose registers avr-libc declares nowhere.")
    w(f"inline constexpr std::array<std::string_view, {len(undeclared)}> kUndeclared{{{{")
    out.extend(wrapped([c_string(mcu) + "," for mcu in undeclared], "    "))
    w("}};")
    w("")
    count = sum(len(d["usarts"]) for d in with_usart)
    w(f"inline constexpr std::array<Usart, {count}> kUsarts{{{{")
    starts, start = [], 0
    for d in with_usart:
        starts.append(start)
        start += len(d["usarts"])
        for u in d["usarts"]:
            w(f"    // {d['name']} USART{u['number']}")
            items = [f".{field} = {show(u[key])}," for field, key, show in USART_FIELDS]
            items[0] = "{" + items[0]
            items[-1] = items[-1][:-1] + "},"
            out.extend(wrapped(items, "    ", more="     "))
    w("}};")
    w("")
    w(f"inline constexpr std::array<Device, {len(with_usart)}> kDevices{{{{")
    for d, start in zip(with_usart, starts):
        w(f"    {{{c_string(d['mcu'])}, {c_string(d['name'])}, "
          f"{{kUsarts.data() + {start}, {len(d['usarts'])}}}}},")
    w("}};")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cc", default="avr-gcc", help="the avr-gcc to ask (avr-gcc)")
    parser.add_argument("-o", "--output", help="the file to write (standard output)")
    parser.add_argument("--compare", help="the committed table to compare the output with")
    args = parser.parse_args()

    cc = shutil.which(args.cc)
    if cc is None:
        sys.exit(f"generate_table.py: avr-gcc not found: {args.cc} (install gcc-avr and avr-libc)")
    status, specs, err = run([cc, "-print-file-name=device-specs"])
    specs = specs.strip()
    if status != 0 or not os.path.isdir(specs):
        sys.exit(f"generate_table.py: {cc} has no device-specs folder ({specs or err.strip()})")
    names = sorted(f[len("specs-"):] for f in os.listdir(specs) if f.startswith("specs-"))

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        try:
            results = list(pool.map(lambda mcu: (mcu, survey(cc, mcu)), names))
        except Refused as refused:
            sys.exit(f"generate_table.py: {refused}")
    refused = [(mcu, why) for mcu, (kind, why) in results if kind == "refused"]
    for mcu, why in refused:
        print(f"generate_table.py: avr-gcc refuses -mmcu={mcu}: {why}", file=sys.stderr)
    devices = [facts for _, (kind, facts) in results if kind == "device"]
    undeclared = [mcu for mcu, (kind, _) in results if kind == "undeclared"]
    if not devices:
        sys.exit(f"generate_table.py: {cc} gave no device with avr-libc's registers")
    text = render(devices, undeclared)

    if args.output:
        os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    if args.compare:
        with open(args.compare, encoding="utf-8") as f:
            committed = f.read()
        if committed != text:
            sys.stdout.writelines(difflib.unified_diff(
                committed.splitlines(True), text.splitlines(True), args.compare,
                args.output or "regenerated"))
            sys.exit(f"generate_table.py: {args.compare} differs from what avr-libc gives")


if __name__ == "__main__":
    main()
