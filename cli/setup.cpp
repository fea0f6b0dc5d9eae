#include "cli/setup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "settings/baud_verdict.h"
#include "settings/failure.h"
#include "settings/options.h"

namespace cli {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c); });
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// "a", "a or b", "a, b or c"; joiner "and" for a list of facts.
std::string Listed(const std::vector<std::string>& items, const std::string& joiner) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += i + 1 == items.size() ? " " + joiner + " " : ", ";
    text += items[i];
  }
  return text;
}

std::string_view StripZeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

void ReadFrame(std::string_view item, UsartSetup& setup) {
  const std::string frame = Lower(item);
  if (frame.size() != 3 || frame[0] < '5' || frame[0] > '9' ||
      std::string_view("neo").find(frame[1]) == std::string_view::npos ||
      (frame[2] != '1' && frame[2] != '2'))
    throw Failure("bad frame " + Quoted(item) +
                  ": data bits 5 to 9, parity N, E or O, stop bits 1 or 2, as in 8N1");
  setup.DataBits = frame[0] - '0';
  setup.Parity = frame[1] == 'n' ? 0 : frame[1] == 'e' ? 2 : 3;
  setup.TwoStopBits = frame[2] == '2';
}

const char* const kOptionList =
    "auto, normal, u2x, rx, tx, rxc, txc, udre, mpcm, sync-rising, sync-falling";

// Optimal string alignment distance, an "x" of text matching any digit.
std::size_t Distance(std::string_view text, std::string_view name) {
  const auto same = [](char t, char n) {
    return t == n || (t == 'x' && std::isdigit(static_cast<unsigned char>(n)));
  };
  std::vector<std::vector<std::size_t>> d(text.size() + 1,
                                          std::vector<std::size_t>(name.size() + 1));
  for (std::size_t i = 0; i <= text.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= name.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= text.size(); ++i)
    for (std::size_t j = 1; j <= name.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (same(text[i - 1], name[j - 1]) ? 0 : 1)});
      if (i > 1 && j > 1 && text[i - 1] == name[j - 2] && text[i - 2] == name[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[text.size()][name.size()];
}

// Whole digits with an optional "." and more digits: "2", "0.5".
bool DecimalNumber(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return AllDigits(text);
  return AllDigits(text.substr(0, point)) && AllDigits(text.substr(point + 1));
}

const char* const kClockSourceList =
    "crystal, resonator, rc, rc-calibrated, or a tolerance such as 2% or 50ppm";
const char* const kPeerList = "unknown, exact, same, ft232r[:TOL], atmega16u2 or RATE[:TOL]";

}  // namespace

std::int64_t ParseTolerance(std::string_view text) {
  const std::string lower = Lower(text);
  const std::size_t end = lower.find_first_not_of("0123456789.");
  const std::string number = lower.substr(0, end);
  const std::string unit = end == std::string::npos ? "" : lower.substr(end);
  // Decimal places from the unit to parts per billion.
  const int places = unit == "%" ? 7 : unit == "ppm" ? 3 : -1;
  if (places < 0 || !DecimalNumber(number))
    throw Failure("tolerance " + Quoted(text) +
                  " is not a tolerance: write it as 2%, 0.5% or 50ppm");
  const std::size_t point = number.find('.');
  const std::string_view whole = StripZeros(std::string_view(number).substr(0, point));
  std::string fraction = point == std::string::npos ? "" : number.substr(point + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (fraction.size() > static_cast<std::size_t>(places))
    throw Failure("tolerance " + Quoted(text) + " is finer than 1 ppb");
  // 100% is 10^9 ppb: ten digits or more are out of range before they overflow.
  if (whole.size() + static_cast<std::size_t>(places) > 10)
    throw Failure("tolerance " + Quoted(text) + " is out of range (0 up to, not including, 100%)");
  fraction.resize(static_cast<std::size_t>(places), '0');
  const std::int64_t ppb = std::stoll(std::string(whole) + fraction);
  if (ppb >= 1000000000)
    throw Failure("tolerance " + Quoted(text) + " is out of range (0 up to, not including, 100%)");
  return ppb;
}

ClockSource ParseClockSource(std::string_view text) {
  const std::string name = Lower(text);
  if (name == "crystal") return ClockSourceOf(ClockSourceKind::Crystal);
  if (name == "resonator") return ClockSourceOf(ClockSourceKind::CeramicResonator);
  if (name == "rc") return ClockSourceOf(ClockSourceKind::FactoryRc);
  if (name == "rc-calibrated") return ClockSourceOf(ClockSourceKind::CalibratedRc);
  if (!name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '.'))
    return ClockSourceOf(ClockSourceKind::Given, ParseTolerance(text));
  throw Failure("unknown clock source " + Quoted(text) + " (the choices: " + kClockSourceList +
                ")");
}

double ParseRate(std::string_view text) {
  const std::size_t point = text.find('.');
  if (!DecimalNumber(text) || point == 0 || point + 1 == text.size())
    throw Failure("rate " + Quoted(text) + " is not a rate in Bd: write it as 9600 or 10039.2");
  double rate = 0;
  std::from_chars(text.data(), text.data() + text.size(), rate);
  if (!(rate > 0)) throw Failure("rate " + Quoted(text) + " is not above 0 Bd");
  if (rate > INT_MAX)
    throw Failure("rate " + Quoted(text) + " is out of range (up to 2147483647 Bd)");
  return rate;
}

BitTimeReading ParseBitTime(std::string_view text) {
  const std::string lower = Lower(text);
  const std::size_t end = lower.find_first_not_of("0123456789.");
  const std::string number = lower.substr(0, end);
  const std::string unit = end == std::string::npos ? "" : lower.substr(end);
  const int exponent = unit == "s"                    ? 0
                       : unit == "ms"                 ? 3
                       : unit == "us" || unit == "µs" ? 6
                       : unit == "ns"                 ? 9
                                                      : -1;
  const std::size_t point = number.find('.');
  if (exponent < 0 || !DecimalNumber(number) || point == 0 || point + 1 == number.size())
    throw Failure("bit time " + Quoted(text) + " is not a time: write it as 104.2us or 0.1042ms");
  // The digits N and their decimal places f: the time is N x 10^-f units.
  // Owns the characters that digits views.
  const std::string joined =
      point == std::string::npos ? number : number.substr(0, point) + number.substr(point + 1);
  const std::string_view digits = StripZeros(joined);
  const int places = point == std::string::npos ? 0 : static_cast<int>(number.size() - point - 1);
  if (digits == "0") throw Failure("bit time " + Quoted(text) + " is not above 0");
  if (digits.size() > 15) throw Failure("bit time " + Quoted(text) + " has more than 15 digits");
  const std::int64_t n = std::stoll(std::string(digits));
  double scale = 1;
  for (int i = 0; i < places + exponent; ++i) scale *= 10;
  BitTimeReading reading;
  reading.Rate = scale / static_cast<double>(n);
  if (!(reading.Rate <= INT_MAX))
    throw Failure("bit time " + Quoted(text) + " is too short (above 2147483647 Bd)");
  // Half a unit of N: 1 / (2N), in ppb rounded up.
  reading.TolerancePpb = (1000000000 + 2 * n - 1) / (2 * n);
  return reading;
}

Peer ParsePeer(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::string_view head = text.substr(0, colon);
  const std::string name = Lower(head);
  const bool hasTolerance = colon != std::string_view::npos;
  const auto tolerance = [&]() -> std::optional<std::int64_t> {
    if (!hasTolerance) return std::nullopt;
    return ParseTolerance(text.substr(colon + 1));
  };
  if (name == "ft232r") return PeerOf(PeerKind::Ft232r, tolerance());
  if (!name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '.'))
    return GivenRatePeer(ParseRate(head), tolerance().value_or(0));
  PeerKind kind;
  if (name == "unknown")
    kind = PeerKind::Unknown;
  else if (name == "exact")
    kind = PeerKind::Exact;
  else if (name == "same")
    kind = PeerKind::SameAvr;
  else if (name == "atmega16u2")
    kind = PeerKind::Atmega16u2;
  else
    throw Failure("unknown other end " + Quoted(head) + " (the choices: " + kPeerList + ")");
  if (hasTolerance)
    throw Failure(Quoted(head) + " takes no tolerance; ft232r and a RATE do, as in ft232r:100ppm");
  return PeerOf(kind);
}

UsartSetup ParseSetup(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos)
    throw Failure("a USART is N:BAUD[,FRAME][,OPTION]..., as in 0:115200,8N1,rx,tx");
  UsartSetup setup;
  const std::string_view number = text.substr(0, colon);
  if (!AllDigits(number) || StripZeros(number).size() > 2)
    throw Failure("USART number " + Quoted(number) + " is not a whole number from 0");
  setup.Number = std::stoi(std::string(number));

  const std::vector<std::string_view> items = Split(text.substr(colon + 1), ',');
  const std::string_view rate = items[0];
  if (!AllDigits(rate) || StripZeros(rate) == "0")
    throw Failure("rate " + Quoted(rate) + " is not a positive whole number of Bd");
  const std::string_view digits = StripZeros(rate);
  if (digits.size() > 10 || std::stoll(std::string(digits)) > INT_MAX)
    throw Failure("rate " + Quoted(rate) + " is out of range (1 to 2147483647 Bd)");
  setup.Rate = digits;

  std::optional<std::string> speed, sync;
  for (std::size_t i = 1; i < items.size(); ++i) {
    const std::string_view item = items[i];
    const std::string option = Lower(item);
    if (!item.empty() && std::isdigit(static_cast<unsigned char>(item[0]))) {
      if (i != 1) throw Failure("the frame " + Quoted(item) + " comes right after the rate");
      ReadFrame(item, setup);
    } else if (option == "auto" || option == "normal" || option == "u2x") {
      if (speed && *speed != option)
        throw Failure(Quoted(*speed) + " and " + Quoted(option) + " contradict each other");
      speed = option;
      setup.Speed = option == "auto"     ? UsartSpeed::Auto
                    : option == "normal" ? UsartSpeed::Normal
                                         : UsartSpeed::Double;
    } else if (option == "sync-rising" || option == "sync-falling") {
      if (sync && *sync != option)
        throw Failure(Quoted(*sync) + " and " + Quoted(option) + " contradict each other");
      sync = option;
      setup.Mode =
          option == "sync-rising" ? UsartMode::SynchronousRising : UsartMode::SynchronousFalling;
    } else if (option == "rx") {
      setup.Receiver = true;
    } else if (option == "tx") {
      setup.Transmitter = true;
    } else if (option == "rxc") {
      setup.RxComplete = true;
    } else if (option == "txc") {
      setup.TxComplete = true;
    } else if (option == "udre") {
      setup.DataRegisterEmpty = true;
    } else if (option == "mpcm") {
      setup.MultiProcessor = true;
    } else {
      throw Failure("unknown option " + Quoted(item) + " (the options: " + kOptionList + ")");
    }
  }
  if (setup.MultiProcessor && sync)
    throw Failure("'mpcm' is for asynchronous frames only, not with " + Quoted(*sync));
  return setup;
}

std::string FrameText(const UsartSetup& setup) {
  return std::to_string(setup.DataBits) +
         (setup.Parity == 0   ? "N"
          : setup.Parity == 2 ? "E"
                              : "O") +
         (setup.TwoStopBits ? "2" : "1");
}

std::string ClockMHzText(std::string_view text) {
  const std::string lower = Lower(text);
  const std::size_t end = lower.find_first_not_of("0123456789.");
  const std::string number = lower.substr(0, end);
  const std::string unit = end == std::string::npos ? "" : lower.substr(end);
  const std::size_t point = number.find('.');
  const std::string whole = number.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : number.substr(point + 1);
  int shift = 0;  // decimal places from the unit to MHz
  if (unit == "" || unit == "hz")
    shift = 6;
  else if (unit == "k" || unit == "khz")
    shift = 3;
  else if (unit != "m" && unit != "mhz")
    shift = -1;
  if (shift < 0 || whole.size() + fraction.size() == 0 || fraction.find('.') != std::string::npos ||
      (point != std::string::npos && fraction.empty()))
    throw Failure("clock " + Quoted(text) +
                  " is not a frequency: write it as 16MHz, 7.3728MHz, 16M or 16000000 (Hz)");

  // The same digits with the point moved, so that ParseReal reads the MHz
  // from a text as the crystal box's.
  std::string digits = whole + fraction;
  std::size_t wholeDigits = whole.size();
  while (wholeDigits < static_cast<std::size_t>(shift)) {
    digits.insert(0, "0");
    ++wholeDigits;
  }
  wholeDigits -= static_cast<std::size_t>(shift);
  std::string mhzWhole(StripZeros(wholeDigits ? digits.substr(0, wholeDigits) : "0"));
  std::string mhzFraction = digits.substr(wholeDigits);
  while (!mhzFraction.empty() && mhzFraction.back() == '0') mhzFraction.pop_back();
  if (mhzWhole == "0" && mhzFraction.empty())
    throw Failure("clock " + Quoted(text) + " is not a positive number");
  if (mhzWhole.size() > 3 || (mhzWhole.size() == 3 && (mhzWhole > "100" || !mhzFraction.empty())))
    throw Failure("clock " + Quoted(text) + " is out of range (up to 100 MHz)");
  return mhzFraction.empty() ? mhzWhole : mhzWhole + "." + mhzFraction;
}

std::vector<std::string> NearestDevices(std::string_view text) {
  const std::string lower = Lower(text);
  std::size_t best = 3;  // farther than 2 edits is no suggestion
  std::vector<std::string> names;
  for (const devices::Device& device : devices::AllDevices()) {
    const std::size_t d = Distance(lower, device.Mcu);
    if (d > best || d >= lower.size()) continue;
    if (d < best) names.clear();
    best = d;
    names.emplace_back(device.Mcu);
  }
  if (names.size() > 4) names.resize(4);
  return names;
}

const devices::Device& ParseDevice(std::string_view text) {
  if (const devices::Device* device = devices::FindDevice(text)) return *device;
  std::string message = "unknown MCU " + Quoted(text);
  const std::string lower = Lower(text);
  if (std::ranges::find(devices::UndeclaredDevices(), lower) != devices::UndeclaredDevices().end())
    message +=
        " (avr-libc " + std::string(devices::AvrLibcVersion()) + " declares none of its registers)";
  const std::vector<std::string> nearest = NearestDevices(text);
  if (nearest.empty())
    message += "; 'usartgen mcus' lists the known ones";
  else
    message += "; did you mean " + Listed(nearest, "or") + "?";
  throw Failure(message);
}

const devices::Usart& UsartOf(const devices::Device& device, int number) {
  if (const devices::Usart* usart = device.FindUsart(number)) return *usart;
  std::vector<std::string> numbers;
  for (const devices::Usart& usart : device.Usarts) numbers.push_back(std::to_string(usart.Number));
  throw Failure(std::string(device.Mcu) + (numbers.size() == 1
                                               ? " has USART " + numbers[0] + " only"
                                               : " has USARTs " + Listed(numbers, "and")));
}

std::string WindowMcuName(const devices::Device& device) {
  for (const McuModel& model : kMcuModels)
    if (Lower(model.Name) == Lower(device.Name)) return std::string(model.Name);
  return {};
}

void ApplySetup(UsartSettings& record, int channel, const UsartSetup& setup) {
  SetBaudFromText(record, channel, setup.Rate);
  const auto size = std::ranges::find(kCharacterSizes, setup.DataBits, &CharacterSize::DataBits);
  SetCharacterSize(record, channel, static_cast<std::int32_t>(size - kCharacterSizes.begin()));
  SetParity(record, channel, setup.Parity);
  SetTwoStopBits(record, channel, setup.TwoStopBits);
  SetReceiverEnable(record, channel, setup.Receiver);
  SetTransmitterEnable(record, channel, setup.Transmitter);
  // As the window's interlock: synchronous mode has a clock polarity and no
  // multi-processor mode, the asynchronous mode the other way round.
  const bool synchronous = setup.Mode != UsartMode::Asynchronous;
  SetSynchronousMode(record, channel, synchronous);
  SetClockPolarity(record, channel, setup.Mode == UsartMode::SynchronousRising);
  SetMultiProcessorMode(record, channel, !synchronous && setup.MultiProcessor);
  SetRxCompleteInterrupt(record, channel, setup.RxComplete);
  SetTxCompleteInterrupt(record, channel, setup.TxComplete);
  SetDataRegisterEmptyInterrupt(record, channel, setup.DataRegisterEmpty);
  SetDoubleSpeed(record, channel, setup.Speed == UsartSpeed::Double);
  if (setup.Speed == UsartSpeed::Auto) {
    // The baud box's suggestion: a tie stays at normal speed.
    const BaudCheck check = CheckBaud(record, channel, kFormat);
    if (check.OtherSpeed && check.OtherSpeed->Better) SetDoubleSpeed(record, channel, true);
  }
}

UsartSettings ChannelRecord(const devices::Usart& usart, const std::string& clockMHz,
                            const UsartSetup& setup) {
  UsartSettings record{};
  ResetSettings(record);
  SetBit(record.RegC[0], URSEL, usart.SharedAddress);
  SetCrystalFromText(record, clockMHz, kFormat);
  ApplySetup(record, 0, setup);
  return record;
}

}  // namespace cli
