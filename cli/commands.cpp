#include "cli/commands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/setup.h"
#include "devices/device_table.h"
#include "preview/device_code.h"
#include "preview/generator.h"
#include "preview/request.h"
#include "preview/sink.h"
#include "settings/baud_planner.h"
#include "settings/baud_verdict.h"
#include "settings/extended.h"
#include "settings/failure.h"
#include "settings/item_lists.h"
#include "settings/number_text.h"
#include "settings/options.h"

namespace cli {

namespace {

using nlohmann::json;

// Runs a reader, its failure prefixed with the option and the value.
template <typename Read>
auto ForOption(const std::string& option, const std::string& value, Read read) {
  try {
    return read();
  } catch (const Failure& failure) {
    throw Failure(option + " " + value + ": " + failure.Message());
  }
}

struct Asked {
  std::string Text;  // as given to --usart
  UsartSetup Setup;
  const devices::Usart* Usart;
  UsartSettings Record;  // the USART on channel 0
  BaudCheck Check;
};

struct Inputs {
  const devices::Device* Device;
  std::string ClockMHz;
  std::vector<Asked> Usarts;  // by USART number
};

// Every input read and checked before anything is printed. gradeUbrr: a UBRR
// beyond 12 bits is a bad input (not for the tables, which show it).
Inputs Read(const Target& target, bool gradeUbrr = true) {
  Inputs inputs;
  inputs.Device = ForOption("--mcu", target.Mcu, [&] { return &ParseDevice(target.Mcu); });
  inputs.ClockMHz = ForOption("--clock", target.Clock, [&] { return ClockMHzText(target.Clock); });
  for (const std::string& text : target.Usarts) {
    ForOption("--usart", text, [&] {
      Asked asked{
          .Text = text, .Setup = ParseSetup(text), .Usart = nullptr, .Record = {}, .Check = {}};
      asked.Usart = &UsartOf(*inputs.Device, asked.Setup.Number);
      for (const Asked& other : inputs.Usarts)
        if (other.Setup.Number == asked.Setup.Number)
          throw Failure("USART " + std::to_string(asked.Setup.Number) + " is given twice");
      asked.Record = ChannelRecord(*asked.Usart, inputs.ClockMHz, asked.Setup);
      asked.Check = CheckBaud(asked.Record, 0, kFormat);
      if (asked.Check.Verdict == BaudVerdict::Failed) throw Failure(asked.Check.FailureMessage);
      if (gradeUbrr && asked.Check.Verdict == BaudVerdict::OutOfRange)
        throw Failure("UBRR " + DecimalText(asked.Check.Result->Ubrr) +
                      " does not fit its 12 bits (0 to 4095)");
      inputs.Usarts.push_back(asked);
      return 0;
    });
  }
  std::ranges::sort(inputs.Usarts, {}, [](const Asked& a) { return a.Setup.Number; });
  return inputs;
}

// Thousandths of a percent as the window writes the limits: 4540 -> "4.540".
std::string Percent(std::int64_t thousandths, bool sign = false) {
  const std::string text =
      FixedText(Extended::FromInteger(thousandths) / Extended::FromInteger(1000), 0, 3, kFormat);
  return sign && thousandths >= 0 ? "+" + text : text;
}

double PercentNumber(const std::string& text) { return std::stod(text); }

std::string SpeedName(SpeedMode speed) { return speed == SpeedMode::Double ? "u2x" : "normal"; }
std::string SpeedWords(SpeedMode speed) {
  return speed == SpeedMode::Double ? "double speed (U2X)" : "normal speed";
}

std::string VerdictName(BaudVerdict verdict) {
  switch (verdict) {
    case BaudVerdict::Failed:
      return "failed";
    case BaudVerdict::OutOfRange:
      return "out-of-range";
    case BaudVerdict::NotApplicable:
      return "not-graded";
    case BaudVerdict::Good:
      return "good";
    case BaudVerdict::Marginal:
      return "marginal";
    case BaudVerdict::Bad:
      return "bad";
  }
  return {};
}

std::string UsartName(const Asked& asked) { return "USART" + std::to_string(asked.Setup.Number); }

bool Within(const BaudCheck& check, bool maximum) {
  return check.Verdict == BaudVerdict::Good || check.Verdict == BaudVerdict::NotApplicable ||
         (maximum && check.Verdict == BaudVerdict::Marginal);
}

std::string LimitsWords(const BaudCheck& check) {
  const BaudLimits& limits = *check.Limits;
  return "recommended ±" + Percent(limits.Recommended) + " %, maximum " +
         Percent(limits.MaxNegative, true) + " % to " + Percent(limits.MaxPositive, true) + " %";
}

// The verdict in words, with the other speed where it does better.
std::string VerdictWords(const BaudCheck& check) {
  std::string words;
  switch (check.Verdict) {
    case BaudVerdict::Good:
      words = "good: within the recommended error";
      break;
    case BaudVerdict::Marginal:
      words = "marginal: beyond the recommended error, within the maximum";
      break;
    case BaudVerdict::Bad:
      words = "bad: beyond the maximum error";
      break;
    case BaudVerdict::NotApplicable:
      words = check.D ? "not graded in synchronous mode" : "not graded";
      if (check.SynchronousUbrr)
        words +=
            " (a synchronous master's UBRR would be " + DecimalText(*check.SynchronousUbrr) + ")";
      break;
    default:
      words = VerdictName(check.Verdict);
  }
  if (check.OtherSpeed && check.OtherSpeed->Better && check.OtherSpeed->Result)
    words += "; " + SpeedWords(check.OtherSpeed->Speed) + " does better: UBRR " +
             DecimalText(check.OtherSpeed->Result->Ubrr) + ", " +
             check.OtherSpeed->Result->ErrorText + " %, " + VerdictName(check.OtherSpeed->Verdict);
  return words;
}

json CheckJson(const BaudCheck& check) {
  json cell = {{"verdict", VerdictName(check.Verdict)}};
  if (!check.Result) {
    cell["failure"] = check.FailureMessage;
    return cell;
  }
  cell["speed"] = SpeedName(check.Speed);
  cell["ubrr"] = check.Result->Ubrr;
  cell["real_rate"] = check.Result->ActualBaud;
  cell["error_percent"] = PercentNumber(check.Result->ErrorText);
  return cell;
}

// Columns lined up: the first to the left, the others to the right.
std::string Columns(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  const auto width = [](const std::string& text) {
    // Display width of UTF-8 text: one per character.
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](unsigned char c) { return (c & 0xC0) != 0x80; }));
  };
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (widths.size() <= i) widths.push_back(0);
      widths[i] = std::max(widths[i], width(row[i]));
    }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string pad(widths[i] - width(row[i]), ' ');
      line += i == 0 ? row[i] + pad : "  " + pad + row[i];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

std::string Heading(const Inputs& inputs) {
  return std::string(inputs.Device->Mcu) + " at " + inputs.ClockMHz + " MHz\n";
}

}  // namespace

Output Mcus(bool json) {
  Output output;
  if (json) {
    nlohmann::json list = nlohmann::json::array();
    for (const devices::Device& device : devices::AllDevices()) {
      nlohmann::json usarts = nlohmann::json::array();
      for (const devices::Usart& usart : device.Usarts)
        usarts.push_back({{"number", usart.Number},
                          {"shared_address", usart.SharedAddress},
                          {"rx_vector", usart.RxcVector},
                          {"udre_vector", usart.UdreVector},
                          {"tx_vector", usart.TxcVector}});
      list.push_back({{"mcu", device.Mcu}, {"name", device.Name}, {"usarts", usarts}});
    }
    output.Out =
        nlohmann::json{{"avr_libc", devices::AvrLibcVersion()}, {"devices", list}}.dump(2) + "\n";
    return output;
  }
  std::vector<std::vector<std::string>> rows{{"-mmcu", "data sheet", "USARTs"}};
  for (const devices::Device& device : devices::AllDevices()) {
    std::string numbers;
    for (const devices::Usart& usart : device.Usarts)
      numbers += (numbers.empty() ? "" : " ") + std::to_string(usart.Number);
    rows.push_back({std::string(device.Mcu), std::string(device.Name), numbers});
  }
  // Left-aligned: names, not numbers.
  for (const auto& row : rows) {
    std::string line = row[0] + std::string(16 - std::min<std::size_t>(row[0].size(), 15), ' ') +
                       row[1] + std::string(16 - std::min<std::size_t>(row[1].size(), 15), ' ') +
                       row[2];
    output.Out += line + "\n";
  }
  return output;
}

Output Code(const Target& target, const std::string& style) {
  const Inputs inputs = Read(target);
  Output output;
  for (const Asked& asked : inputs.Usarts) {
    const BaudCheck& check = asked.Check;
    if (check.Verdict != BaudVerdict::Marginal && check.Verdict != BaudVerdict::Bad) continue;
    output.Err += "usartgen: warning: " + UsartName(asked) + " at " + asked.Setup.Rate + " Bd, " +
                  FrameText(asked.Setup) + ", " + SpeedWords(check.Speed) + ": the error " +
                  check.Result->ErrorText + " % is beyond the " +
                  (check.Verdict == BaudVerdict::Bad ? "maximum" : "recommended") + " error (" +
                  LimitsWords(check) + ")";
    if (check.OtherSpeed && check.OtherSpeed->Better && check.OtherSpeed->Result)
      output.Err += "; " + SpeedWords(check.OtherSpeed->Speed) + " gives " +
                    check.OtherSpeed->Result->ErrorText + " %";
    output.Err += "\n";
  }

  if (style == "pane") {
    const std::string mcu = WindowMcuName(*inputs.Device);
    if (mcu.empty())
      throw Failure(
          "--style pane: the pane writes code for ATMega8, ATMega16, ATMega32, ATMega64 "
          "and ATMega128 only, not " +
          std::string(inputs.Device->Mcu));
    // The window's record and request after its boxes were set so and
    // 代码预览 pressed.
    UsartSettings record{};
    ResetSettings(record);
    SelectMcu(record, mcu);
    SetCrystalFromText(record, inputs.ClockMHz, kFormat);
    PreviewRequest request{.McuText = mcu, .Format = kFormat};
    for (const Asked& asked : inputs.Usarts) {
      const int c = asked.Setup.Number;
      const auto i = static_cast<std::size_t>(c);
      ApplySetup(record, c, asked.Setup);
      request.UartTicked[i] = true;
      request.CharSizeText[i] = std::to_string(asked.Setup.DataBits) + "位";
      request.ParityText[i] = kParityItems[static_cast<std::size_t>(asked.Setup.Parity)];
      request.Synchro[i] = asked.Setup.Mode != UsartMode::Asynchronous;
      request.MultiProcessor[i] = (record.RegA[c] & MPCM) != 0;
      request.RxCompleteInterrupt[i] = asked.Setup.RxComplete;
      request.TxCompleteInterrupt[i] = asked.Setup.TxComplete;
      request.DataRegisterEmptyInterrupt[i] = asked.Setup.DataRegisterEmpty;
    }
    TextSink sink;
    GeneratePreview(request, record, sink);
    output.Out = sink.Text;
    return output;
  }

  std::vector<UsartChoice> choices;
  for (const Asked& asked : inputs.Usarts) choices.push_back({asked.Setup.Number, asked.Record});
  output.Out = DeviceCode(*inputs.Device, choices);
  return output;
}

Output Check(const Target& target, const std::string& limit, bool asJson) {
  const Inputs inputs = Read(target);
  const bool maximum = limit == "maximum";
  Output output;
  std::vector<std::string> beyond;
  json usarts = json::array();
  std::string text = Heading(inputs);
  for (const Asked& asked : inputs.Usarts) {
    const BaudCheck& check = asked.Check;
    const BaudResult& result = *check.Result;
    const bool within = Within(check, maximum);
    if (!within) beyond.push_back(UsartName(asked));
    json entry = {{"usart", asked.Setup.Number},
                  {"rate", asked.Record.BaudRate[0]},
                  {"frame", FrameText(asked.Setup)},
                  {"synchronous", asked.Setup.Mode != UsartMode::Asynchronous},
                  {"speed", SpeedName(check.Speed)},
                  {"ubrr", result.Ubrr},
                  {"real_rate", result.ActualBaud},
                  {"error_percent", PercentNumber(result.ErrorText)},
                  {"verdict", VerdictName(check.Verdict)},
                  {"within_limit", within}};
    std::vector<std::vector<std::string>> rows{
        {"  UBRR", DecimalText(result.Ubrr)},
        {"  real rate", std::to_string(result.ActualBaud) + " Bd"},
        {"  error", result.ErrorText + " %"}};
    if (check.Limits) {
      const BaudLimits& limits = *check.Limits;
      entry["data_and_parity_bits"] = *check.D;
      entry["recommended_percent"] = PercentNumber(Percent(limits.Recommended));
      entry["max_negative_percent"] = PercentNumber(Percent(limits.MaxNegative));
      entry["max_positive_percent"] = PercentNumber(Percent(limits.MaxPositive));
      rows.push_back({"  recommended", "±" + Percent(limits.Recommended) + " %"});
      rows.push_back({"  maximum", Percent(limits.MaxNegative, true) + " % to " +
                                       Percent(limits.MaxPositive, true) + " %"});
    }
    if (check.OtherSpeed) {
      const OtherSpeedCheck& other = *check.OtherSpeed;
      json& speed = entry["other_speed"] = {{"speed", SpeedName(other.Speed)},
                                            {"verdict", VerdictName(other.Verdict)},
                                            {"better", other.Better}};
      if (other.Result) {
        speed["ubrr"] = other.Result->Ubrr;
        speed["real_rate"] = other.Result->ActualBaud;
        speed["error_percent"] = PercentNumber(other.Result->ErrorText);
      }
    }
    if (check.SynchronousUbrr) entry["synchronous_master_ubrr"] = *check.SynchronousUbrr;
    rows.push_back({"  verdict", VerdictWords(check)});
    usarts.push_back(entry);

    text += UsartName(asked) + ": " + asked.Setup.Rate + " Bd, " + FrameText(asked.Setup) + ", " +
            (asked.Setup.Mode == UsartMode::Asynchronous ? "asynchronous" : "synchronous") + ", " +
            SpeedWords(check.Speed) + "\n";
    // Left-aligned values after the names.
    for (const auto& row : rows)
      text += row[0] + std::string(15 - row[0].size(), ' ') + row[1] + "\n";
  }
  output.Status = beyond.empty() ? 0 : 1;
  const std::string limitWords = maximum ? "maximum" : "recommended";
  if (asJson) {
    output.Out =
        json{{"mcu", inputs.Device->Mcu},
             {"clock_mhz", inputs.Usarts.empty() ? 0.0 : inputs.Usarts[0].Record.CrystalMHz},
             {"limit", limitWords},
             {"within_limit", beyond.empty()},
             {"usarts", usarts}}
            .dump(2) +
        "\n";
  } else {
    std::string names;
    for (const std::string& name : beyond) names += (names.empty() ? "" : ", ") + name;
    text += beyond.empty() ? "every USART is within the " + limitWords + " error\n"
                           : names + (beyond.size() == 1 ? " is" : " are") + " beyond the " +
                                 limitWords + " error\n";
    output.Out = text;
  }
  return output;
}

Output Table(const Target& target, bool crystals, const std::string& format) {
  if (target.Usarts.size() != 1) throw Failure("--usart: table takes exactly one USART");
  const Inputs inputs = Read(target, false);
  const Asked& asked = inputs.Usarts[0];
  // The window's lists, with the asked rate and clock after them where
  // they are no item.
  std::vector<std::string> rates(kBaudItems.begin(), kBaudItems.end());
  if (std::ranges::find(rates, asked.Setup.Rate) == rates.end()) rates.push_back(asked.Setup.Rate);
  std::vector<std::string> clocks(kCrystalItems.begin(), kCrystalItems.end());
  if (std::ranges::none_of(clocks, [&](const std::string& item) {
        return ClockMHzText(item + "MHz") == inputs.ClockMHz;
      }))
    clocks.push_back(inputs.ClockMHz);

  const std::vector<RatePlan> ratePlans = PlanRates(asked.Record, 0, rates, kFormat);
  const auto better = [](const RatePlan& plan) {
    return RanksAbove(plan.BySpeed[1], plan.BySpeed[0]) ? SpeedMode::Double : SpeedMode::Normal;
  };
  std::vector<CrystalPlan> crystalPlans;
  if (crystals) crystalPlans = PlanCrystals(asked.Record, 0, clocks, rates, kFormat);

  Output output;
  const std::string title = std::string(inputs.Device->Mcu) + " " + UsartName(asked) + ", " +
                            FrameText(asked.Setup) +
                            (asked.Setup.Mode == UsartMode::Asynchronous ? "" : ", synchronous");
  if (format == "json") {
    json rateRows = json::array();
    for (const RatePlan& plan : ratePlans)
      rateRows.push_back({{"rate", std::stoll(plan.RateText)},
                          {"normal", CheckJson(plan.BySpeed[0])},
                          {"u2x", CheckJson(plan.BySpeed[1])},
                          {"better", SpeedName(better(plan))}});
    json doc = {{"mcu", inputs.Device->Mcu},
                {"usart", asked.Setup.Number},
                {"clock_mhz", asked.Record.CrystalMHz},
                {"frame", FrameText(asked.Setup)},
                {"synchronous", asked.Setup.Mode != UsartMode::Asynchronous},
                {"rates", rateRows}};
    if (crystals) {
      json crystalRows = json::array();
      for (const CrystalPlan& plan : crystalPlans) {
        json cells = json::array();
        for (std::size_t r = 0; r < rates.size(); ++r) {
          json cell = CheckJson(plan.ByRate[r]);
          cell["rate"] = std::stoll(rates[r]);
          cells.push_back(cell);
        }
        crystalRows.push_back({{"crystal_mhz", plan.CrystalText}, {"cells", cells}});
      }
      doc["crystals"] = crystalRows;
    }
    output.Out = doc.dump(2) + "\n";
    return output;
  }

  const auto field = [](const BaudCheck& check, int column) -> std::string {
    if (!check.Result) return column == 3 ? VerdictName(check.Verdict) : "-";
    switch (column) {
      case 0:
        return DecimalText(check.Result->Ubrr);
      case 1:
        return std::to_string(check.Result->ActualBaud);
      case 2:
        return check.Result->ErrorText;
      default:
        return VerdictName(check.Verdict);
    }
  };
  const bool tsv = format == "tsv";
  std::vector<std::vector<std::string>> rows;
  if (tsv)
    rows.push_back({"rate", "ubrr", "real_rate", "error_percent", "verdict", "ubrr_u2x",
                    "real_rate_u2x", "error_percent_u2x", "verdict_u2x", "better"});
  else
    rows.push_back({"rate", "UBRR", "real rate", "error %", "verdict", "UBRR u2x", "real u2x",
                    "error % u2x", "verdict u2x", "better"});
  for (const RatePlan& plan : ratePlans) {
    std::vector<std::string> row{plan.RateText};
    for (const BaudCheck& check : plan.BySpeed)
      for (int column = 0; column < 4; ++column) row.push_back(field(check, column));
    row.push_back(SpeedName(better(plan)));
    rows.push_back(row);
  }
  const auto tsvText = [](const std::vector<std::vector<std::string>>& lines) {
    std::string text;
    for (const auto& line : lines) {
      for (std::size_t i = 0; i < line.size(); ++i) text += (i ? "\t" : "") + line[i];
      text += "\n";
    }
    return text;
  };
  if (tsv) {
    output.Out = tsvText(rows);
  } else {
    output.Out =
        title + " at " + inputs.ClockMHz + " MHz: every rate at both speeds\n\n" + Columns(rows);
  }
  if (!crystals) return output;

  if (tsv) {
    // One line per cell, for a spreadsheet's filters.
    std::vector<std::vector<std::string>> cells{
        {"crystal_mhz", "rate", "speed", "ubrr", "real_rate", "error_percent", "verdict"}};
    for (const CrystalPlan& plan : crystalPlans)
      for (std::size_t r = 0; r < rates.size(); ++r) {
        const BaudCheck& check = plan.ByRate[r];
        cells.push_back({plan.CrystalText, rates[r], SpeedName(check.Speed), field(check, 0),
                         field(check, 1), field(check, 2), field(check, 3)});
      }
    output.Out += "\n" + tsvText(cells);
    return output;
  }
  std::vector<std::vector<std::string>> grid{{"MHz"}};
  for (const std::string& rate : rates) grid[0].push_back(rate);
  for (const CrystalPlan& plan : crystalPlans) {
    std::vector<std::string> row{plan.CrystalText};
    for (const BaudCheck& check : plan.ByRate) {
      std::string cell = check.Verdict == BaudVerdict::OutOfRange ? "UBRR " + field(check, 0)
                         : check.Result                           ? field(check, 2)
                                                                  : "failed";
      if (check.Result && check.Speed == SpeedMode::Double) cell += "×2";
      if (check.Verdict == BaudVerdict::Marginal) cell += " ▲";
      if (check.Verdict == BaudVerdict::Bad || check.Verdict == BaudVerdict::OutOfRange ||
          check.Verdict == BaudVerdict::Failed)
        cell += " ✖";
      row.push_back(cell);
    }
    grid.push_back(row);
  }
  output.Out +=
      "\nevery crystal against every rate, error % at the better speed (×2: u2x;"
      " ▲ beyond the recommended error, ✖ beyond the maximum or no UBRR)\n\n" +
      Columns(grid);
  return output;
}

}  // namespace cli
