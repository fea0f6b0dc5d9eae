/*
 * Measures how well text stands out and searches for colours that pass kReadableContrast. Both
 * searches blend in steps, measure each blend after rounding to whole channel values and return
 * the first that passes: ReadableOn moves away from the wanted colour, FadedTextColor back toward
 * the text.
 */
#include "window/contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// Mixes are tried in 64 steps: finer than one channel value matters.
constexpr int kSteps = 64;

double Linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(ui::Color color) {
  return 0.2126 * Linear(color.Red) + 0.7152 * Linear(color.Green) + 0.0722 * Linear(color.Blue);
}

double ContrastRatio(ui::Color a, ui::Color b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ui::Color Mix(ui::Color from, ui::Color to, double share) {
  const auto mix = [share](std::uint8_t a, std::uint8_t b) {
    // The difference is an int and may be negative: from 200 to 0 with share 0.25 gives 150.
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * share));
  };
  return {mix(from.Red, to.Red), mix(from.Green, to.Green), mix(from.Blue, to.Blue)};
}

ui::Color ReadableOn(ui::Color wanted, ui::Color field) {
  // A field darker than the middle grey takes light text, a lighter one dark.
  const bool darkField = ContrastRatio(field, ui::kWhite) > ContrastRatio(field, ui::kBlack);
  // The ratios to white and to black multiply to 21, so the larger is at least √21, about 4.58,
  // and this end passes 4.5.
  const ui::Color end = darkField ? ui::kWhite : ui::kBlack;
  for (int step = 0; step <= kSteps; ++step) {
    const ui::Color mixed = Mix(wanted, end, double(step) / kSteps);
    if (ContrastRatio(mixed, field) >= kReadableContrast) return mixed;
  }
  return end;
}

ui::Color FadedTextColor(ui::Color text, ui::Color field) {
  // Starts half faded and stops before step 0, which is the text itself, returned below whatever
  // its contrast.
  for (int step = kSteps / 2; step > 0; --step) {
    const ui::Color faded = Mix(text, field, double(step) / kSteps);
    if (ContrastRatio(faded, field) >= kReadableContrast) return faded;
  }
  return text;
}
