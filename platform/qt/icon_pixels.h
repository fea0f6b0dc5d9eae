#pragma once

#include <cstdint>
#include <span>

namespace qtui {

// One rendering of the icon: QImage's premultiplied ARGB32 words, row after
// row, with no padding.
struct IconPixels {
  int width;
  int height;
  const std::uint32_t* argb;
};

// Every rendering built into the program, made at build time from the PNGs
// that are installed in the icon theme.
extern const std::span<const IconPixels> kIconRenderings;

}  // namespace qtui
