#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "preview/generator.h"
#include "preview/request.h"
#include "preview/sink.h"
#include "settings/baud.h"
#include "settings/baud_planner.h"
#include "settings/item_lists.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/preview/request_for.h"
#include "window/baud_planner_model.h"

// The work of one press of the preview button, without the window.

namespace {

// Keeps what a window would show, so the texts are really built.
class CountingSink : public PreviewSink {
 public:
  std::size_t characters = 0;
  void ClearLines() override { characters = 0; }
  void AddLine(const std::string& line) override { characters += line.size(); }
  void SetUbrrText(int, const std::string& text) override { characters += text.size(); }
};

void BM_ComputeBaud(benchmark::State& state) {
  UsartSettings settings{};
  ResetSettings(settings);
  settings.CrystalMHz = ParseReal("4.608", NumberFormat{});
  settings.BaudRate[0] = 14400;
  settings.SpeedDivisor[0] = 1;
  for (auto _ : state) benchmark::DoNotOptimize(ComputeBaud(settings, 0, NumberFormat{}));
}
BENCHMARK(BM_ComputeBaud);

void BM_TwoChannelPreview(benchmark::State& state) {
  UsartSettings settings{};
  ResetSettings(settings);
  settings.CrystalMHz = ParseReal("14.7456", NumberFormat{});
  settings.BaudRate = {115200, 38400};
  settings.RegB = {RXCIE | TXCIE | UDRIE | RXEN | TXEN, RXCIE | RXEN | TXEN};
  const PreviewRequest request = RequestFor(settings, "ATMega128");
  CountingSink sink;
  for (auto _ : state) {
    GeneratePreview(request, settings, sink);
    benchmark::DoNotOptimize(sink.characters);
  }
}
BENCHMARK(BM_TwoChannelPreview);

// The planner's crystal table as the window shows it: 19 crystals, 15 rates,
// both speeds each. Must stay well under 5 ms to follow every change live.
void BM_CrystalTable(benchmark::State& state) {
  UsartSettings settings{};
  ResetSettings(settings);
  const std::vector<std::string> crystals(kCrystalItems.begin(), kCrystalItems.end());
  const std::vector<std::string> rates(kBaudItems.begin(), kBaudItems.end());
  for (auto _ : state)
    benchmark::DoNotOptimize(PlanCrystals(settings, 0, crystals, rates, NumberFormat{}));
}
BENCHMARK(BM_CrystalTable)->Unit(benchmark::kMillisecond);

// One keystroke in the baud box with the planner open, as the model sees
// it: the typed text changes, the lists and the set-up stay. The typed texts
// take turns, so each refresh has a new row and column to compute: both
// tables in view, as the hardest case, or the "波特率" page's alone, as the
// planner opens. Must stay under 0.3 ms.
void BM_PlannerRefreshForATypedRate(benchmark::State& state, Peer other,
                                    std::array<bool, 2> inView) {
  UsartSettings settings{};
  ResetSettings(settings);
  BaudPlannerInput input{.RateItems = {kBaudItems.begin(), kBaudItems.end()},
                         .Rate = "9600",
                         .CrystalItems = {kCrystalItems.begin(), kCrystalItems.end()},
                         .Crystal = "7.3728",
                         .RatesColumn = 0,
                         .CrystalsColumn = std::nullopt,
                         .Clock = {},
                         .Other = other,
                         .InView = inView};
  BaudPlanner planner;
  planner.Refresh(settings, 0, input, NumberFormat{});
  const char* const typed[] = {"2", "25", "250", "2500", "25000", "250000"};
  std::size_t next = 0;
  for (auto _ : state) {
    input.Rate = typed[next++ % std::size(typed)];
    settings.BaudRate[0] = std::stoi(input.Rate);
    benchmark::DoNotOptimize(planner.Refresh(settings, 0, input, NumberFormat{}));
  }
}
constexpr std::array<bool, 2> kBothTables{true, true}, kRatesPage{true, false};
BENCHMARK_CAPTURE(BM_PlannerRefreshForATypedRate, other_end_unknown, Peer{}, kBothTables)
    ->Unit(benchmark::kMicrosecond);
// With an FT232R at the other end: each new cell's link both ways.
BENCHMARK_CAPTURE(BM_PlannerRefreshForATypedRate, ft232r, PeerOf(PeerKind::Ft232r), kBothTables)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlannerRefreshForATypedRate, ft232r_rates_page, PeerOf(PeerKind::Ft232r),
                  kRatesPage)
    ->Unit(benchmark::kMicrosecond);

// The same refresh built afresh, as every keystroke did before.
void BM_PlannerBuiltAfresh(benchmark::State& state) {
  UsartSettings settings{};
  ResetSettings(settings);
  BaudPlannerInput input{.RateItems = {kBaudItems.begin(), kBaudItems.end()},
                         .Rate = "250000",
                         .CrystalItems = {kCrystalItems.begin(), kCrystalItems.end()},
                         .Crystal = "7.3728",
                         .RatesColumn = 0,
                         .CrystalsColumn = std::nullopt,
                         .Clock = {},
                         .Other = {}};
  settings.BaudRate[0] = 250000;
  for (auto _ : state) benchmark::DoNotOptimize(PlanBaudTables(settings, 0, input, NumberFormat{}));
}
BENCHMARK(BM_PlannerBuiltAfresh)->Unit(benchmark::kMillisecond);

void BM_ParseReal(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ParseReal("7.3728", NumberFormat{}));
}
BENCHMARK(BM_ParseReal);

}  // namespace
