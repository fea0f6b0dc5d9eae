// Types a rate into UART0's baud box a keystroke at a time, on the headless
// platform, with the planner open ("open", on its first page, as it opens;
// "crystals", on the "晶振" page) or closed ("closed"). Each
// keystroke leaves the box with the next prefix of a rate that is no item of
// the list, so the planner always has the typed row and column to build.
// bench/planner_instructions.sh counts the instructions of Keystrokes() under
// callgrind; the set-up before it is left out.
#include <cstdio>
#include <string>

#include "platform/headless/toolkit.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "window/baud_planner_model.h"
#include "window/form.h"

namespace {

constexpr const char* kTexts[] = {"2", "25", "250", "2500", "25000", "250000"};
constexpr int kRounds = 5;

[[gnu::noinline]] void Keystrokes(headless::ComboBox& box) {
  for (int round = 0; round < kRounds; ++round)
    for (const char* text : kTexts) box.Paste(text);
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "open" && mode != "crystals" && mode != "closed") {
    std::fprintf(stderr, "usage: planner_typing open|crystals|closed\n");
    return 2;
  }
  headless::Toolkit toolkit{NumberFormat{}};
  UsartSettings settings{};
  TForm1 form(toolkit, settings);
  headless::Of(form.Window.get()).Show();
  if (mode != "closed") {
    headless::Of(form.Usart[0].PlannerItem).Trigger();
    if (!form.BaudPlannerView(0)) {
      std::fprintf(stderr, "planner_typing: the planner did not open\n");
      return 1;
    }
    if (mode == "crystals") headless::Of(form.BaudPlannerView(0)).TurnTo(kCrystalsTable);
  }
  Keystrokes(headless::Of(form.ComboBox1));
  if (!toolkit.App().Boxes().empty()) {
    std::fprintf(stderr, "planner_typing: an error box: %s\n", toolkit.App().Boxes()[0].c_str());
    return 1;
  }
  std::printf("%d\n", kRounds * int(std::size(kTexts)));
  return 0;
}
