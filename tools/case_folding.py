#!/usr/bin/env python3
"""Writes window/case_folding.cpp: Unicode's simple case folding (the one Qt
compares with when it ignores case), as runs of code points that fold by the
same offset, from Python's own Unicode tables.

  tools/case_folding.py > window/case_folding.cpp
"""
import sys
import unicodedata


def simple_fold(c):
    # casefold() gives the full folding; where that is more than one
    # character, the simple one is the lower case when it is one character.
    full = c.casefold()
    if len(full) == 1:
        return full
    lower = c.lower()
    return lower if len(lower) == 1 else c


def runs():
    folds = {}
    for cp in range(0x110000):
        if 0xD800 <= cp < 0xE000:
            continue
        to = ord(simple_fold(chr(cp)))
        if to != cp:
            folds[cp] = to - cp
    keys = sorted(folds)
    i = 0
    while i < len(keys):
        first, offset = keys[i], folds[keys[i]]
        for stride in (1, 2):
            j = i
            while (j + 1 < len(keys) and keys[j + 1] == keys[j] + stride
                   and folds[keys[j + 1]] == offset):
                j += 1
            if j > i:
                break
        yield first, keys[j], offset, stride if j > i else 1
        i = j + 1


def main():
    out = sys.stdout
    out.write(f"""// Written by tools/case_folding.py from Unicode {unicodedata.unidata_version}; do not edit.

#include "window/case_folding.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {{

// Code points first..last, every stride-th one, fold to themselves + offset.
struct Run {{
  char32_t first, last;
  std::int32_t offset;
  std::uint8_t stride;
}};

// clang-format off
constexpr Run kRuns[] = {{
""")
    for first, last, offset, stride in runs():
        out.write(f"    {{0x{first:04X}, 0x{last:04X}, {offset}, {stride}}},\n")
    out.write("""};
// clang-format on

}  // namespace

char32_t FoldCase(char32_t c) {
  const Run* run = std::upper_bound(std::begin(kRuns), std::end(kRuns), c,
                                    [](char32_t c, const Run& r) { return c < r.first; });
  if (run == std::begin(kRuns)) return c;
  --run;
  if (c > run->last || (c - run->first) % run->stride != 0) return c;
  return char32_t(std::int32_t(c) + run->offset);
}
""")


main()
