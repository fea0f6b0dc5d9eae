#pragma once

#include "window/components.h"

// Contrast of text against what it is drawn on, by WCAG 2: relative
// luminance of sRGB colours and the ratio (L1 + 0.05) / (L2 + 0.05), from 1
// (the same) to 21 (black on white). Text reads well from 4.5 on.

inline constexpr double kReadableContrast = 4.5;

double RelativeLuminance(ui::Color color);
double ContrastRatio(ui::Color a, ui::Color b);

// from with share (0 to 1) of to mixed in, channel by channel.
ui::Color Mix(ui::Color from, ui::Color to, double share);

// wanted itself where it reads well on field; otherwise the least mix of it
// toward white (on a dark field) or black (on a light one) that does, so its
// hue stays. Where no mix reaches the ratio, the end that comes nearest.
ui::Color ReadableOn(ui::Color wanted, ui::Color field);

// Digits that are there but not graded: the text colour faded toward the
// field as far as they still read well on it.
ui::Color FadedTextColor(ui::Color text, ui::Color field);
