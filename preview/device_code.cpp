#include "preview/device_code.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/baud.h"
#include "settings/extended.h"
#include "settings/failure.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"

namespace {

using devices::Bit;
using devices::Device;
using devices::Usart;

// C source and its comments always take the point, whatever the user's symbol.
const NumberFormat kPoint{"."};

std::string S(std::string_view text) { return std::string(text); }

// "USART 0 only", "USARTs 0 and 1", "USARTs 0, 1, 2 and 3".
std::string UsartList(const Device& device) {
  const std::size_t n = device.Usarts.size();
  if (n == 1) return "USART " + DecimalText(device.Usarts[0].Number) + " only";
  std::string text = "USARTs ";
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) text += i + 1 == n ? " and " : ", ";
    text += DecimalText(device.Usarts[i].Number);
  }
  return text;
}

// avr-libc names its registers UDR, UCSRA, ... on a device with one
// unnumbered USART; the code's own names follow.
bool Unnumbered(const Usart& usart) { return usart.Udr == "UDR"; }

std::string UsartName(const Usart& usart) {
  return Unnumbered(usart) ? "USART" : "USART" + DecimalText(usart.Number);
}

std::string InitName(const Usart& usart) {
  return Unnumbered(usart) ? "usart_init" : "usart" + DecimalText(usart.Number) + "_init";
}

// The right-hand side of a register write: "(1 << RXEN0) | (1 << TXEN0); /* 0x18 */",
// the bits from the highest, or "0x00;" for none.
std::string Value(std::vector<Bit> bits) {
  std::erase_if(bits, [](const Bit& bit) { return bit.Position < 0; });
  if (bits.empty()) return "0x00;";
  std::sort(bits.begin(), bits.end(),
            [](const Bit& a, const Bit& b) { return a.Position > b.Position; });
  std::string text;
  std::int32_t value = 0;
  for (const Bit& bit : bits) {
    if (!text.empty()) text += " | ";
    text += "(1 << " + S(bit.Name) + ")";
    value |= std::int32_t{1} << bit.Position;
  }
  return text + "; /* 0x" + HexText(value, 2) + " */";
}

// The record's channel 0, as the window's masks hold it, in the device's bits.
struct Registers {
  std::vector<Bit> A, B, C;
};

Registers DeviceBits(const Usart& u, const UsartSettings& s) {
  const std::int32_t a = s.RegA[0], b = s.RegB[0], c = s.RegC[0];
  Registers r;
  if (a & U2X) r.A.push_back(u.U2x);
  if (a & MPCM) r.A.push_back(u.Mpcm);
  for (auto [mask, bit] :
       {std::pair{RXCIE, u.Rxcie}, std::pair{TXCIE, u.Txcie}, std::pair{UDRIE, u.Udrie},
        std::pair{RXEN, u.Rxen}, std::pair{TXEN, u.Txen}, std::pair{UCSZ2, u.Ucsz2}})
    if (b & mask) r.B.push_back(bit);
  // The record's URSEL belongs to the window's MCU rule; here the device decides.
  if (u.SharedAddress) r.C.push_back(u.Ursel);
  const bool synchronous = (c & UMSEL) != 0;
  // UMSELn0 alone: synchronous in both the one-bit and the two-bit field;
  // UMSELn1 (master SPI) is never set.
  if (synchronous) r.C.push_back(u.Umsel0);
  for (auto [mask, bit] :
       {std::pair{UPM1, u.Upm1}, std::pair{UPM0, u.Upm0}, std::pair{USBS, u.Usbs},
        std::pair{UCSZ1, u.Ucsz1}, std::pair{UCSZ0, u.Ucsz0}})
    if (c & mask) r.C.push_back(bit);
  // The data sheets want UCPOL zero in asynchronous mode.
  if (synchronous && (c & UCPOL)) r.C.push_back(u.Ucpol);
  return r;
}

// "8N1"; a reserved code is named with its bits.
std::string FrameText(const UsartSettings& s) {
  const std::int32_t code = CharacterSizeCode(s, 0);
  const auto size = std::find_if(kCharacterSizes.begin(), kCharacterSizes.end(),
                                 [code](const CharacterSize& c) { return c.Code == code; });
  const std::int32_t upm = (s.RegC[0] & UPM1 ? 2 : 0) | (s.RegC[0] & UPM0 ? 1 : 0);
  const char* const parities[] = {"N", "", "E", "O"};
  const std::string stop = s.RegC[0] & USBS ? "2" : "1";
  if (size != kCharacterSizes.end() && upm != 1)
    return DecimalText(size->DataBits) + parities[upm] + stop;
  std::string text = size != kCharacterSizes.end() ? DecimalText(size->DataBits) + " data bits"
                                                   : "reserved character size UCSZ 100";
  text += upm == 1 ? ", reserved parity UPM 01" : std::string(", parity ") + parities[upm];
  return text + ", " + stop + " stop bit" + (stop == "2" ? "s" : "");
}

std::string ModeText(const UsartSettings& s) {
  std::string text;
  if (s.RegC[0] & UMSEL)
    text = s.RegC[0] & UCPOL ? "synchronous, UCPOL 1" : "synchronous, UCPOL 0";
  else
    text = "asynchronous";
  text += s.RegA[0] & U2X ? ", double speed" : ", normal speed";
  if (s.RegA[0] & MPCM) text += ", multi-processor mode";
  return text;
}

struct Planned {
  const Usart* Port;
  UsartSettings Settings;
  BaudResult Baud;
  std::optional<LinkCheck> Link;  // a peer was given
};

// "0.001" from 1, "-7.049" from -7049: thousandths with three decimals.
std::string Thousandths(std::int64_t value) {
  const std::string digits = std::to_string(value < 0 ? -value : value);
  const std::string padded = std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
  return (value < 0 ? "-" : "") + padded.substr(0, padded.size() - 3) + "." +
         padded.substr(padded.size() - 3);
}

// "1666.667" from 1666667 thousandths, "100" from 100000: trailing zeros gone.
std::string Trimmed(std::int64_t value, int decimals) {
  std::string text = std::to_string(value);
  text.insert(0,
              text.size() <= static_cast<std::size_t>(decimals)
                  ? static_cast<std::size_t>(decimals) + 1 - text.size()
                  : 0,
              '0');
  text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// The link's two comment lines: what it assumes, then how it does.
void WriteLinkComment(std::string& out, const LinkCheck& link) {
  out += "//   assumed: " + ClockSourceWords(link.Clock) + " here, " + PeerWords(link.Other) +
         " at the other end";
  if (link.Directions && ((*link.Directions)[0].AssumedSixteenTimes))
    out += ", judged as a 16x oversampling receiver";
  out += "\n";
  switch (link.Verdict) {
    case LinkVerdict::Works:
    case LinkVerdict::CanFail:
      out += std::string("//   link: ") +
             (link.Verdict == LinkVerdict::Works ? "works" : "can fail") + ", worst-case margin " +
             MarginText(link.Margin) + " (sending " + MarginText((*link.Directions)[0].Margin) +
             ", receiving " + MarginText((*link.Directions)[1].Margin) + ")\n";
      break;
    default:
      out += "//   link: not graded\n";
  }
}

void WriteInit(std::string& out, const Planned& p) {
  const Usart& u = *p.Port;
  const Registers bits = DeviceBits(u, p.Settings);
  const std::string ubrrh = "0x" + HexText(p.Baud.UbrrHigh, 2) + ";";
  out += "void " + InitName(u) + "(void)\n{\n";
  out += "    " + S(u.Ucsrb) + " = 0x00; /* receiver and transmitter off while it changes */\n";
  out += "    " + S(u.Ucsra) + " = " + Value(bits.A) + "\n";
  out += "    " + S(u.Ucsrc) + " = " + Value(bits.C) + "\n";
  // UBRRnL last: its write starts the new rate.
  out += "    " + S(u.Ubrrh) + " = " + ubrrh +
         (u.SharedAddress
              ? " /* " + S(u.Ursel.Name) + " clear: " + S(u.Ubrrh) + ", not " + S(u.Ucsrc) + " */\n"
              : "\n");
  out += "    " + S(u.Ubrrl) + " = 0x" + HexText(p.Baud.UbrrLow, 2) + "; /* UBRR " +
         DecimalText(p.Baud.Ubrr) + " */\n";
  out += "    " + S(u.Ucsrb) + " = " + Value(bits.B) + "\n";
  out += "}\n";
}

void WriteHandler(std::string& out, std::string_view vector, const std::string& comment) {
  out += "\nISR(" + S(vector) + ")\n{\n    /* " + comment + " */\n}\n";
}

}  // namespace

namespace {

std::string WriteCode(const Device& device, const std::vector<UsartChoice>& usarts,
                      const LinkAssumptions* link) {
  // Everything is checked and computed before a line is written.
  std::vector<Planned> planned;
  for (const UsartChoice& choice : usarts) {
    const Usart* usart = device.FindUsart(choice.Number);
    if (usart == nullptr) throw Failure(S(device.Mcu) + " has " + UsartList(device));
    if (std::any_of(planned.begin(), planned.end(),
                    [&](const Planned& p) { return p.Port == usart; }))
      throw Failure("USART " + DecimalText(choice.Number) + " is given twice");
    if (choice.Settings.BaudRate[0] <= 0)
      throw Failure(S(device.Mcu) + " USART " + DecimalText(choice.Number) + ": rate " +
                    DecimalText(choice.Settings.BaudRate[0]) + " is not above zero");
    if (!(choice.Settings.CrystalMHz > 0))
      throw Failure(S(device.Mcu) + ": clock " + GeneralText(choice.Settings.CrystalMHz, kPoint) +
                    " MHz is not above zero");
    if (choice.Settings.CrystalMHz != usarts.front().Settings.CrystalMHz)
      throw Failure(S(device.Mcu) + ": the USARTs are given different clocks");
    Planned p{usart, choice.Settings, {}, std::nullopt};
    p.Settings.Ubrr[0] = 0;
    const auto outOfRange = [&](std::int32_t ubrr) {
      return Failure(S(device.Mcu) + " USART " + DecimalText(choice.Number) + ": UBRR " +
                     DecimalText(ubrr) + " does not fit 12 bits, 0 to 4095");
    };
    try {
      p.Baud = ComputeBaud(p.Settings, 0, kPoint);
    } catch (const Failure&) {
      // UBRR -1 fails on the real rate's division, after UBRR is stored.
      if (p.Settings.Ubrr[0] < 0) throw outOfRange(p.Settings.Ubrr[0]);
      throw;
    }
    if (p.Baud.Ubrr < 0 || p.Baud.Ubrr > 4095) throw outOfRange(p.Baud.Ubrr);
    if (link && link->Other.Kind != PeerKind::Unknown) {
      p.Link = CheckLink(choice.Settings, 0, kPoint, link->Clock, link->Other);
      const std::string peer =
          S(device.Mcu) + " USART " + DecimalText(choice.Number) + ": the other end's ";
      if (p.Link->Verdict == LinkVerdict::Failed)
        throw Failure(peer + "calculation fails: " + p.Link->PeerCheck->FailureMessage);
      if (p.Link->Verdict == LinkVerdict::OutOfRange)
        throw Failure(peer + "UBRR " + DecimalText(p.Link->PeerCheck->Result->Ubrr) +
                      " does not fit 12 bits, 0 to 4095");
    }
    planned.push_back(p);
  }

  std::string out =
      "// USART set-up for the " + S(device.Name) + " (avr-gcc -mmcu=" + S(device.Mcu) + ")";
  if (planned.empty()) return out + ": no USART given\n\n#include <avr/io.h>\n";

  // A clock that passed ComputeBaud with a UBRR of 12 bits, so a whole number
  // of Hz fits 64 bits.
  const double mhz = planned.front().Settings.CrystalMHz;
  const std::string clock = GeneralText(mhz, kPoint) + " MHz";
  const std::string hertz = std::to_string(std::llround(mhz * 1e6));
  out += ", clock " + clock + "\n";
  for (const Planned& p : planned) {
    out += "// " + UsartName(*p.Port) + ": " + DecimalText(p.Settings.BaudRate[0]) +
           " Bps asked, " + std::to_string(p.Baud.ActualBaud) + " Bps real, error " +
           p.Baud.ErrorText + "%, " + FrameText(p.Settings) + ", " + ModeText(p.Settings) + "\n";
    if (p.Link) WriteLinkComment(out, *p.Link);
  }
  out += "\n#include <avr/io.h>\n#include <avr/interrupt.h>\n\n";
  // The rates above hold for this clock only.
  out += "#if defined(F_CPU) && F_CPU != " + hertz + "UL\n";
  out += "#error \"this USART set-up is for a " + clock + " clock (F_CPU " + hertz + "UL)\"\n";
  out += "#endif\n";

  for (const Planned& p : planned) {
    out += "\n";
    WriteInit(out, p);
  }
  for (const Planned& p : planned) {
    const Usart& u = *p.Port;
    const std::int32_t b = p.Settings.RegB[0];
    if (b & RXCIE) WriteHandler(out, u.RxcVector, "a character has arrived in " + S(u.Udr));
    if (b & TXCIE) WriteHandler(out, u.TxcVector, "the last character has been sent");
    if (b & UDRIE)
      WriteHandler(out, u.UdreVector,
                   S(u.Udr) + " is empty: write the next character, or clear " + S(u.Udrie.Name));
  }
  return out;
}

}  // namespace

std::string DeviceCode(const Device& device, const std::vector<UsartChoice>& usarts) {
  return WriteCode(device, usarts, nullptr);
}

std::string DeviceCode(const Device& device, const std::vector<UsartChoice>& usarts,
                       const LinkAssumptions& link) {
  return WriteCode(device, usarts, &link);
}

std::string ToleranceText(std::int64_t ppb) {
  // Hundredths of a percent from 0.1% up read better as a percentage.
  if (ppb >= 1000000 && ppb % 100000 == 0) return Trimmed(ppb / 100000, 2) + "%";
  return Trimmed(ppb, 3) + " ppm";
}

std::string MarginText(std::int64_t thousandths) {
  return (thousandths >= 0 ? "+" : "") + Thousandths(thousandths) + "%";
}

std::string ClockSourceWords(const ClockSource& clock) {
  const std::string tolerance = " (+-" + ToleranceText(clock.TolerancePpb) + ")";
  switch (clock.Kind) {
    case ClockSourceKind::Crystal:
      return "a crystal" + tolerance;
    case ClockSourceKind::CeramicResonator:
      return "a ceramic resonator" + tolerance;
    case ClockSourceKind::FactoryRc:
      return "the internal RC oscillator as the factory calibrates it" + tolerance;
    case ClockSourceKind::CalibratedRc:
      return "the internal RC oscillator after its own calibration" + tolerance;
    case ClockSourceKind::Given:
      break;
  }
  return "a clock of +-" + ToleranceText(clock.TolerancePpb);
}

std::string PeerWords(const Peer& peer) {
  switch (peer.Kind) {
    case PeerKind::Unknown:
      return "an unknown end";
    case PeerKind::Exact:
      return "the exact rate";
    case PeerKind::SameAvr:
      return "another AVR with the same settings and clock source";
    case PeerKind::Ft232r:
      return "an FT232R (+-" + ToleranceText(peer.TolerancePpb.value_or(kFt232rPpb)) + ")";
    case PeerKind::Atmega16u2:
      return "an ATmega16U2 at 16 MHz, double speed (+-" + ToleranceText(kCrystalPpb) + ")";
    case PeerKind::GivenRate:
      break;
  }
  const std::int64_t ppb = peer.TolerancePpb.value_or(0);
  return "a rate of " + GeneralText(peer.Rate, kPoint) + " Bps" +
         (ppb == 0 ? ", exact" : " (+-" + ToleranceText(ppb) + ")");
}
