#include "cli/commands.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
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
#include "settings/link_budget.h"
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
  std::optional<LinkCheck> Link;  // a peer was given
};

struct Inputs {
  const devices::Device* Device;
  std::string ClockMHz;
  std::vector<Asked> Usarts;  // by USART number
  LinkAssumptions Assumed;
  bool Linked = false;  // a peer other than unknown
};

// Every input read and checked before anything is printed. gradeUbrr: a UBRR
// beyond 12 bits is a bad input (not for the tables, which show it).
Inputs Read(const Target& target, bool gradeUbrr = true) {
  Inputs inputs;
  inputs.Device = ForOption("--mcu", target.Mcu, [&] { return &ParseDevice(target.Mcu); });
  inputs.ClockMHz = ForOption("--clock", target.Clock, [&] { return ClockMHzText(target.Clock); });
  if (!target.ClockSource.empty())
    inputs.Assumed.Clock = ForOption("--clock-source", target.ClockSource,
                                     [&] { return ParseClockSource(target.ClockSource); });
  if (!target.Peer.empty())
    inputs.Assumed.Other = ForOption("--peer", target.Peer, [&] { return ParsePeer(target.Peer); });
  inputs.Linked = inputs.Assumed.Other.Kind != PeerKind::Unknown;
  for (const std::string& text : target.Usarts) {
    ForOption("--usart", text, [&] {
      Asked asked{.Text = text,
                  .Setup = ParseSetup(text),
                  .Usart = nullptr,
                  .Record = {},
                  .Check = {},
                  .Link = std::nullopt};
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
    Asked& asked = inputs.Usarts.back();
    if (!inputs.Linked) continue;
    // The record's own failures came first; what is left is the peer's.
    asked.Link = CheckLink(asked.Record, 0, kFormat, inputs.Assumed.Clock, inputs.Assumed.Other);
    const auto peerFailure = [&](const std::string& why) {
      return Failure("--peer " + target.Peer + ": with --usart " + text + " " + why);
    };
    if (gradeUbrr && asked.Link->Verdict == LinkVerdict::Failed)
      throw peerFailure("its calculation fails: " + asked.Link->PeerCheck->FailureMessage);
    if (gradeUbrr && asked.Link->Verdict == LinkVerdict::OutOfRange)
      throw peerFailure("its UBRR " + DecimalText(asked.Link->PeerCheck->Result->Ubrr) +
                        " does not fit its 12 bits (0 to 4095)");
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

std::string LinkVerdictName(LinkVerdict verdict) {
  switch (verdict) {
    case LinkVerdict::Failed:
      return "failed";
    case LinkVerdict::OutOfRange:
      return "out-of-range";
    case LinkVerdict::NotApplicable:
      return "not-graded";
    case LinkVerdict::Good:
      return "good";
    case LinkVerdict::Marginal:
      return "marginal";
    case LinkVerdict::Bad:
      return "bad";
    case LinkVerdict::Works:
      return "works";
    case LinkVerdict::CanFail:
      return "can-fail";
  }
  return {};
}

bool Graded(const LinkCheck& link) {
  return link.Verdict == LinkVerdict::Works || link.Verdict == LinkVerdict::CanFail;
}

// The generator's ASCII words with the sign pair the terminal shows.
std::string Plain(std::string text) {
  for (std::size_t at = text.find("+-"); at != std::string::npos; at = text.find("+-", at + 2))
    text.replace(at, 2, "±");
  return text;
}

std::string ClockSourceName(ClockSourceKind kind) {
  switch (kind) {
    case ClockSourceKind::Crystal:
      return "crystal";
    case ClockSourceKind::CeramicResonator:
      return "resonator";
    case ClockSourceKind::FactoryRc:
      return "rc";
    case ClockSourceKind::CalibratedRc:
      return "rc-calibrated";
    case ClockSourceKind::Given:
      return "given";
  }
  return {};
}

std::string PeerName(PeerKind kind) {
  switch (kind) {
    case PeerKind::Unknown:
      return "unknown";
    case PeerKind::Exact:
      return "exact";
    case PeerKind::SameAvr:
      return "same";
    case PeerKind::Ft232r:
      return "ft232r";
    case PeerKind::Atmega16u2:
      return "atmega16u2";
    case PeerKind::GivenRate:
      return "rate";
  }
  return {};
}

double PpmNumber(std::int64_t ppb) { return static_cast<double>(ppb) / 1000; }

// The link's part of check's JSON.
json LinkJson(const LinkCheck& link) {
  json cell = {{"verdict", LinkVerdictName(link.Verdict)},
               {"clock_source", ClockSourceName(link.Clock.Kind)},
               {"clock_tolerance_ppm", PpmNumber(link.Clock.TolerancePpb)},
               {"peer", PeerName(link.Other.Kind)}};
  if (!link.Directions) return cell;
  cell["margin_percent"] = PercentNumber(Percent(link.Margin));
  json directions = json::array();
  for (const DirectionBudget& d : *link.Directions)
    directions.push_back({{"from", d.ThisEndTransmits ? "this-end" : "peer"},
                          {"transmitter_rate", d.TransmitterRate},
                          {"receiver_rate", d.ReceiverRate},
                          {"transmitter_tolerance_ppm", PpmNumber(d.TransmitterTolerancePpb)},
                          {"receiver_tolerance_ppm", PpmNumber(d.ReceiverTolerancePpb)},
                          {"ratio_low_percent", PercentNumber(Percent(d.RatioLow))},
                          {"ratio_high_percent", PercentNumber(Percent(d.RatioHigh))},
                          {"window_slow_percent", PercentNumber(Percent(d.WindowSlow))},
                          {"window_fast_percent", PercentNumber(Percent(d.WindowFast))},
                          {"receiver_as_16x", d.AssumedSixteenTimes},
                          {"margin_percent", PercentNumber(Percent(d.Margin))},
                          {"works", d.Works}});
  cell["peer_rate"] = (*link.Directions)[0].ReceiverRate;
  cell["peer_tolerance_ppm"] = PpmNumber((*link.Directions)[0].ReceiverTolerancePpb);
  cell["directions"] = directions;
  return cell;
}

// check's rows for the link: the assumptions, each direction, the verdict.
void LinkRows(const LinkCheck& link, std::vector<std::vector<std::string>>& rows) {
  rows.push_back({"  clock", Plain(ClockSourceWords(link.Clock))});
  if (!link.Directions) {
    rows.push_back({"  other end", Plain(PeerWords(link.Other))});
    rows.push_back({"  link", "not graded"});
    return;
  }
  const DirectionBudget& out = (*link.Directions)[0];
  rows.push_back({"  other end", Plain(PeerWords(link.Other)) + ", " +
                                     FixedText(out.ReceiverRate, 0, 3, kFormat) + " Bd" +
                                     (out.AssumedSixteenTimes ? ", as a 16× receiver" : "")});
  for (const DirectionBudget& d : *link.Directions)
    rows.push_back({d.ThisEndTransmits ? "  sending" : "  receiving",
                    Percent(d.RatioLow, true) + " % to " + Percent(d.RatioHigh, true) + " % in " +
                        Percent(d.WindowSlow, true) + " % to " + Percent(d.WindowFast, true) +
                        " %: margin " + Percent(d.Margin, true) + " %"});
  rows.push_back({"  link", std::string(link.Verdict == LinkVerdict::Works ? "works" : "can fail") +
                                ": worst-case margin " + Percent(link.Margin, true) + " %"});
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
  if (style == "pane" && inputs.Linked)
    throw Failure("--peer " + target.Peer +
                  ": the pane's text has no link budget; it is for --style avr-gcc");
  Output output;
  for (const Asked& asked : inputs.Usarts) {
    const BaudCheck& check = asked.Check;
    if (asked.Link && Graded(*asked.Link)) {
      if (asked.Link->Verdict == LinkVerdict::CanFail)
        output.Err += "usartgen: warning: " + UsartName(asked) + " at " + asked.Setup.Rate +
                      " Bd, " + FrameText(asked.Setup) + ", " + SpeedWords(check.Speed) +
                      ": the link to " + Plain(PeerWords(asked.Link->Other)) +
                      " can fail, worst-case margin " + Percent(asked.Link->Margin, true) + " %\n";
      continue;
    }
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
  output.Out = inputs.Linked ? DeviceCode(*inputs.Device, choices, inputs.Assumed)
                             : DeviceCode(*inputs.Device, choices);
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
    const bool within = asked.Link && Graded(*asked.Link)
                            ? asked.Link->Verdict == LinkVerdict::Works
                            : Within(check, maximum);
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
    if (asked.Link) {
      entry["link"] = LinkJson(*asked.Link);
      LinkRows(*asked.Link, rows);
    }
    usarts.push_back(entry);

    text += UsartName(asked) + ": " + asked.Setup.Rate + " Bd, " + FrameText(asked.Setup) + ", " +
            (asked.Setup.Mode == UsartMode::Asynchronous ? "asynchronous" : "synchronous") + ", " +
            SpeedWords(check.Speed) + "\n";
    // Left-aligned values after the names.
    for (const auto& row : rows)
      text += row[0] + std::string(15 - row[0].size(), ' ') + row[1] + "\n";
  }
  output.Status = beyond.empty() ? 0 : 1;
  const std::string limitWords = inputs.Linked ? "link" : maximum ? "maximum" : "recommended";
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
    if (inputs.Linked)
      text += beyond.empty()
                  ? "no USART's link can fail\n"
                  : names + (beyond.size() == 1 ? ": its link" : ": their links") + " can fail\n";
    else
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

  // With a peer, every cell's link, both speeds, indexed as BySpeed: the
  // record at that crystal (empty: its own), rate and speed.
  const auto linkAt = [&](const std::string& crystal, const std::string& rate, SpeedMode speed) {
    UsartSettings record = asked.Record;
    if (!crystal.empty()) SetCrystalFromText(record, crystal, kFormat);
    SetBaudFromText(record, 0, rate);
    SetDoubleSpeed(record, 0, speed == SpeedMode::Double);
    return CheckLink(record, 0, kFormat, inputs.Assumed.Clock, inputs.Assumed.Other);
  };
  using Links = std::array<LinkCheck, 2>;
  const auto linksAt = [&](const std::string& crystal, const std::string& rate) {
    return Links{linkAt(crystal, rate, SpeedMode::Normal),
                 linkAt(crystal, rate, SpeedMode::Double)};
  };
  // The larger margin of the graded speeds; a tie stays at normal speed.
  const auto betterLink = [](const Links& links, SpeedMode otherwise) {
    const bool normal = Graded(links[0]), fast = Graded(links[1]);
    if (normal && fast)
      return links[1].Margin > links[0].Margin ? SpeedMode::Double : SpeedMode::Normal;
    if (normal || fast) return fast ? SpeedMode::Double : SpeedMode::Normal;
    return otherwise;
  };
  std::vector<Links> rateLinks;
  if (inputs.Linked)
    for (const RatePlan& plan : ratePlans) rateLinks.push_back(linksAt("", plan.RateText));
  const auto rowBetter = [&](std::size_t r) {
    return inputs.Linked ? betterLink(rateLinks[r], better(ratePlans[r])) : better(ratePlans[r]);
  };
  // Per crystal and rate: the better speed's check and, with a peer, its link.
  struct Cell {
    BaudCheck Check;
    std::optional<LinkCheck> Link;
  };
  std::vector<std::vector<Cell>> grid;
  for (const CrystalPlan& plan : crystalPlans) {
    std::vector<Cell>& row = grid.emplace_back();
    for (std::size_t r = 0; r < rates.size(); ++r) {
      if (!inputs.Linked) {
        row.push_back({plan.ByRate[r], std::nullopt});
        continue;
      }
      Links links = linksAt(plan.CrystalText, rates[r]);
      const auto i = static_cast<std::size_t>(betterLink(links, plan.ByRate[r].Speed));
      row.push_back({links[i].Own, links[i]});
    }
  }
  const auto marginText = [](const LinkCheck& link) {
    return Graded(link) ? Percent(link.Margin, true) : std::string("-");
  };

  Output output;
  const std::string title = std::string(inputs.Device->Mcu) + " " + UsartName(asked) + ", " +
                            FrameText(asked.Setup) +
                            (asked.Setup.Mode == UsartMode::Asynchronous ? "" : ", synchronous");
  const auto cellJson = [](const BaudCheck& check, const std::optional<LinkCheck>& link) {
    json cell = CheckJson(check);
    if (link) {
      cell["link"] = {{"verdict", LinkVerdictName(link->Verdict)}};
      if (Graded(*link)) cell["link"]["margin_percent"] = PercentNumber(Percent(link->Margin));
    }
    return cell;
  };
  if (format == "json") {
    json rateRows = json::array();
    for (std::size_t r = 0; r < ratePlans.size(); ++r) {
      const RatePlan& plan = ratePlans[r];
      std::array<std::optional<LinkCheck>, 2> links;
      if (inputs.Linked) links = {rateLinks[r][0], rateLinks[r][1]};
      rateRows.push_back({{"rate", std::stoll(plan.RateText)},
                          {"normal", cellJson(plan.BySpeed[0], links[0])},
                          {"u2x", cellJson(plan.BySpeed[1], links[1])},
                          {"better", SpeedName(rowBetter(r))}});
    }
    json doc = {{"mcu", inputs.Device->Mcu},
                {"usart", asked.Setup.Number},
                {"clock_mhz", asked.Record.CrystalMHz},
                {"frame", FrameText(asked.Setup)},
                {"synchronous", asked.Setup.Mode != UsartMode::Asynchronous},
                {"rates", rateRows}};
    if (inputs.Linked)
      doc["link"] = {{"clock_source", ClockSourceName(inputs.Assumed.Clock.Kind)},
                     {"clock_tolerance_ppm", PpmNumber(inputs.Assumed.Clock.TolerancePpb)},
                     {"peer", PeerName(inputs.Assumed.Other.Kind)}};
    if (crystals) {
      json crystalRows = json::array();
      for (std::size_t c = 0; c < crystalPlans.size(); ++c) {
        json cells = json::array();
        for (std::size_t r = 0; r < rates.size(); ++r) {
          json cell = cellJson(grid[c][r].Check, grid[c][r].Link);
          cell["rate"] = std::stoll(rates[r]);
          cells.push_back(cell);
        }
        crystalRows.push_back({{"crystal_mhz", crystalPlans[c].CrystalText}, {"cells", cells}});
      }
      doc["crystals"] = crystalRows;
    }
    output.Out = doc.dump(2) + "\n";
    return output;
  }

  // Column 3 is the verdict: the link's where a peer is given.
  const auto field = [](const BaudCheck& check, const std::optional<LinkCheck>& link,
                        int column) -> std::string {
    if (column == 3 && link) return LinkVerdictName(link->Verdict);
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
  const bool linked = inputs.Linked;
  if (tsv) {
    rows.push_back({"rate", "ubrr", "real_rate", "error_percent", "verdict"});
    if (linked) rows[0].push_back("margin_percent");
    for (const char* name : {"ubrr_u2x", "real_rate_u2x", "error_percent_u2x", "verdict_u2x"})
      rows[0].push_back(name);
    if (linked) rows[0].push_back("margin_percent_u2x");
    rows[0].push_back("better");
  } else {
    rows.push_back({"rate", "UBRR", "real rate", "error %", linked ? "link" : "verdict"});
    if (linked) rows[0].push_back("margin %");
    for (const char* name :
         {"UBRR u2x", "real u2x", "error % u2x", linked ? "link u2x" : "verdict u2x"})
      rows[0].push_back(name);
    if (linked) rows[0].push_back("margin % u2x");
    rows[0].push_back("better");
  }
  for (std::size_t r = 0; r < ratePlans.size(); ++r) {
    const RatePlan& plan = ratePlans[r];
    std::vector<std::string> row{plan.RateText};
    for (std::size_t speed = 0; speed < 2; ++speed) {
      std::optional<LinkCheck> link;
      if (linked) link = rateLinks[r][speed];
      for (int column = 0; column < 4; ++column)
        row.push_back(field(plan.BySpeed[speed], link, column));
      if (link) row.push_back(marginText(*link));
    }
    row.push_back(SpeedName(rowBetter(r)));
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
  const std::string assumed =
      linked ? "; the link with " + Plain(ClockSourceWords(inputs.Assumed.Clock)) + " here and " +
                   Plain(PeerWords(inputs.Assumed.Other)) + " at the other end"
             : "";
  if (tsv) {
    output.Out = tsvText(rows);
  } else {
    output.Out = title + " at " + inputs.ClockMHz + " MHz: every rate at both speeds" + assumed +
                 "\n\n" + Columns(rows);
  }
  if (!crystals) return output;

  if (tsv) {
    // One line per cell, for a spreadsheet's filters.
    std::vector<std::vector<std::string>> cells{
        {"crystal_mhz", "rate", "speed", "ubrr", "real_rate", "error_percent", "verdict"}};
    if (linked) cells[0].push_back("margin_percent");
    for (std::size_t c = 0; c < crystalPlans.size(); ++c)
      for (std::size_t r = 0; r < rates.size(); ++r) {
        const Cell& cell = grid[c][r];
        cells.push_back({crystalPlans[c].CrystalText, rates[r], SpeedName(cell.Check.Speed),
                         field(cell.Check, cell.Link, 0), field(cell.Check, cell.Link, 1),
                         field(cell.Check, cell.Link, 2), field(cell.Check, cell.Link, 3)});
        if (cell.Link) cells.back().push_back(marginText(*cell.Link));
      }
    output.Out += "\n" + tsvText(cells);
    return output;
  }
  std::vector<std::vector<std::string>> table{{"MHz"}};
  for (const std::string& rate : rates) table[0].push_back(rate);
  for (std::size_t c = 0; c < crystalPlans.size(); ++c) {
    std::vector<std::string> row{crystalPlans[c].CrystalText};
    for (const Cell& cell : grid[c]) {
      const BaudCheck& check = cell.Check;
      std::string text = check.Verdict == BaudVerdict::OutOfRange ? "UBRR " + field(check, {}, 0)
                         : !check.Result                          ? "failed"
                         : cell.Link && Graded(*cell.Link)        ? marginText(*cell.Link)
                                                                  : field(check, {}, 2);
      if (check.Result && check.Speed == SpeedMode::Double) text += "×2";
      const bool marginal = cell.Link ? false : check.Verdict == BaudVerdict::Marginal;
      const bool bad = check.Verdict == BaudVerdict::OutOfRange ||
                       check.Verdict == BaudVerdict::Failed ||
                       (cell.Link ? cell.Link->Verdict == LinkVerdict::CanFail ||
                                        cell.Link->Verdict == LinkVerdict::Failed ||
                                        cell.Link->Verdict == LinkVerdict::OutOfRange
                                  : check.Verdict == BaudVerdict::Bad);
      if (marginal) text += " ▲";
      if (bad) text += " ✖";
      row.push_back(text);
    }
    table.push_back(row);
  }
  output.Out += linked
                    ? "\nevery crystal against every rate, the link's worst-case margin % at the "
                      "better speed (×2: u2x; ✖ the link can fail or no UBRR)\n\n"
                    : "\nevery crystal against every rate, error % at the better speed (×2: u2x;"
                      " ▲ beyond the recommended error, ✖ beyond the maximum or no UBRR)\n\n";
  output.Out += Columns(table);
  return output;
}

Output Diagnose(const Target& target, const std::string& seen, const std::string& seenBit) {
  if (target.Usarts.size() != 1) throw Failure("--usart: diagnose takes exactly one USART");
  if (seen.empty() == seenBit.empty())
    throw Failure("--seen: give the rate a terminal reads at, or --seen-bit, not both");
  const Inputs inputs = Read(target);
  const Asked& asked = inputs.Usarts[0];
  if (asked.Setup.Mode != UsartMode::Asynchronous)
    throw Failure("--usart " + asked.Text +
                  ": in synchronous mode the master's clock sets the rate");
  double rate = 0;
  std::optional<std::int64_t> tolerance;
  if (!seen.empty()) {
    rate = ForOption("--seen", seen, [&] { return ParseRate(seen); });
  } else {
    const BitTimeReading reading =
        ForOption("--seen-bit", seenBit, [&] { return ParseBitTime(seenBit); });
    rate = reading.Rate;
    tolerance = reading.TolerancePpb;
  }
  // The window's five by their own names; any other is a newer part.
  const std::string windowName = WindowMcuName(*inputs.Device);
  const McuClockFacts facts =
      McuClockFactsFor(windowName.empty() ? std::string(inputs.Device->Mcu) : windowName);
  const ClockDiagnosis d =
      ForOption(seen.empty() ? "--seen-bit" : "--seen", seen.empty() ? seenBit : seen,
                [&] { return DiagnoseClock(facts, asked.Record, 0, kFormat, rate, tolerance); });

  const std::string given = inputs.ClockMHz + " MHz";
  const auto mhz = [](double value) { return GeneralText(value, kFormat) + " MHz"; };
  const auto implied = [](double value) { return FixedText(value, 0, 4, kFormat) + " MHz"; };
  std::string text = Heading(inputs) + UsartName(asked) + ": " + asked.Setup.Rate + " Bd, " +
                     FrameText(asked.Setup) + ", " + SpeedWords(asked.Check.Speed) + ", UBRR " +
                     DecimalText(asked.Check.Result->Ubrr) + "\n";
  text += "seen: " + GeneralText(rate, kFormat) + " Bd, " +
          (d.TerminalWindow ? "as a terminal reads it (its receiver's window)"
                            : "to ±" + ToleranceText(*tolerance) + " (the bit time's last digit)") +
          "\n";
  text += "implied clock: " + implied(d.ImpliedClockMHz) + ", " +
          FixedText(d.Ratio, 0, 4, kFormat) + " × the " + given + " given\n";
  std::string cause;
  switch (d.Cause) {
    case ClockCause::Ckdiv8:
      cause = "the CKDIV8 fuse divides the clock by 8: the device runs at " + mhz(d.ClockMHz) +
              "; unprogram CKDIV8, or write CLKPR to divide by 1 at start-up";
      break;
    case ClockCause::FactoryClock:
      cause = std::string(facts.HasCkdiv8
                              ? "the factory clock, the internal 8 MHz RC oscillator divided by 8 "
                                "(CKDIV8)"
                              : "the factory clock, the internal 1 MHz RC oscillator") +
              ", instead of the " + given +
              " crystal: the CKSEL fuses are as shipped; set them for the crystal";
      break;
    case ClockCause::DoubleSpeed:
      cause = d.SpeedFactor > 0
                  ? "double speed (U2X) on the device only: it sends at twice the set-up's rate; "
                    "clear U2X or compute UBRR for double speed"
                  : "double speed (U2X) in the set-up only: the device sends at half its rate; "
                    "set U2X on the device or compute UBRR for normal speed";
      break;
    case ClockCause::OtherCrystal:
      cause = "another crystal: " + d.CrystalText + " MHz on the board instead of " + given +
              "; set F_CPU and the clock to it, or fit the " + given + " crystal";
      break;
    case ClockCause::None:
      cause = d.GivenClockFits ? "none: the " + given + " clock explains the reading"
                               : "none of CKDIV8, the factory clock, double speed on one side or "
                                 "another crystal of the list fits; the clock is " +
                                     FixedText(d.Ratio, 0, 4, kFormat) + " × the one given";
      break;
  }
  text += "likely cause: " + cause + "\n";
  Output output;
  output.Out = text;
  return output;
}

}  // namespace cli
