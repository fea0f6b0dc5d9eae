#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/controls.h"
#include "window/components.h"

// Random user input, as many steps as given: a click on one of boxes, an item
// picked or a text typed into one of combos, or a press of button. Runs check
// after every step and stops at the first failure. The seed makes a run
// repeatable.
inline void ReplayRandomInput(const std::vector<ui::CheckBox*>& boxes,
                              const std::vector<ui::ComboBox*>& combos,
                              const std::vector<std::string>& texts, ui::Button* button,
                              unsigned seed, int steps, const std::function<void()>& check) {
  std::mt19937 random(seed);
  const auto pick = [&](std::size_t n) { return int(random() % n); };
  for (int step = 0; step < steps && !testing::Test::HasFailure(); ++step) {
    SCOPED_TRACE(step);
    switch (pick(4)) {
      case 0:
        headless::Of(boxes[pick(boxes.size())]).Click();
        break;
      case 1: {
        headless::ComboBox& combo = headless::Of(combos[pick(combos.size())]);
        combo.Pick(pick(combo.Items().size()));
        break;
      }
      case 2:
        headless::Of(combos[pick(combos.size())]).Type(texts[pick(texts.size())]);
        break;
      default:
        headless::Of(button).Press();
    }
    check();
  }
}
