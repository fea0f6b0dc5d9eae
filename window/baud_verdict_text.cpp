#include "window/baud_verdict_text.h"

#include <cmath>
#include <string>

#include "preview/device_code.h"
#include "settings/extended.h"
#include "settings/failure.h"
#include "settings/number_text.h"
#include "window/contrast.h"

std::string ToleranceShown(std::int64_t ppb, const NumberFormat& format);

namespace {

std::string SpeedText(SpeedMode speed) {
  return speed == SpeedMode::Double ? "倍速 (U2X=1)" : "正常速度 (U2X=0)";
}

// Thousandths of a percent with the given decimals: 4540 -> "4.54".
std::string Percent(std::int64_t thousandths, int decimals, const NumberFormat& format) {
  return FixedText(Extended::FromInteger(thousandths) / Extended::FromInteger(1000), 0, decimals,
                   format);
}

std::string ShortVerdict(BaudVerdict verdict) {
  switch (verdict) {
    case BaudVerdict::Good:
      return "良好";
    case BaudVerdict::Marginal:
      return "勉强";
    case BaudVerdict::Bad:
      return "不可用";
    case BaudVerdict::OutOfRange:
      return "UBRR 超出范围";
    case BaudVerdict::NotApplicable:
      return "不适用";
    case BaudVerdict::Failed:
      break;
  }
  return "无法计算";
}

std::string UbrrLine(const BaudResult& result) {
  return "UBRR：" + DecimalText(result.Ubrr) + "（UBRRH 0x" + HexText(result.UbrrHigh, 2) +
         "，UBRRL 0x" + HexText(result.UbrrLow, 2) + "）";
}

// Thousandths of a percent with their sign: "+2.057%", "−2.290%".
std::string SignedPercent(std::int64_t thousandths, const NumberFormat& format) {
  const std::string digits = Percent(thousandths < 0 ? -thousandths : thousandths, 3, format);
  return (thousandths < 0 ? "−" : "+") + digits + "%";
}

std::string ClockWords(const ClockSource& clock, const NumberFormat& format) {
  const std::string tolerance = "（±" + ToleranceShown(clock.TolerancePpb, format) + "）";
  switch (clock.Kind) {
    case ClockSourceKind::Crystal:
      return "晶振" + tolerance;
    case ClockSourceKind::CeramicResonator:
      return "陶瓷谐振器" + tolerance;
    case ClockSourceKind::FactoryRc:
      return "内部 RC 振荡器，出厂校准" + tolerance;
    case ClockSourceKind::CalibratedRc:
      return "内部 RC 振荡器，自行校准" + tolerance;
    case ClockSourceKind::Given:
      break;
  }
  return "误差 ±" + ToleranceShown(clock.TolerancePpb, format) + " 的时钟";
}

std::string PeerWords(const Peer& peer, const NumberFormat& format) {
  switch (peer.Kind) {
    case PeerKind::Unknown:
      return "未知";
    case PeerKind::Exact:
      return "精确的标称波特率";
    case PeerKind::SameAvr:
      return "设置与时钟源相同的另一片 AVR";
    case PeerKind::Ft232r:
      return "FT232R（±" + ToleranceShown(peer.TolerancePpb.value_or(kFt232rPpb), format) + "）";
    case PeerKind::Atmega16u2:
      return "ATmega16U2，16 MHz 晶振，倍速（±" + ToleranceShown(kCrystalPpb, format) + "）";
    case PeerKind::GivenRate:
      break;
  }
  const std::int64_t ppb = peer.TolerancePpb.value_or(0);
  return GeneralText(peer.Rate, format) + " Bps" +
         (ppb == 0 ? "，精确" : "（±" + ToleranceShown(ppb, format) + "）");
}

bool AvrPeer(PeerKind kind) { return kind == PeerKind::SameAvr || kind == PeerKind::Atmega16u2; }

bool GradedLink(const LinkCheck& link) {
  return link.Verdict == LinkVerdict::Works || link.Verdict == LinkVerdict::CanFail;
}

}  // namespace

std::string ToleranceShown(std::int64_t ppb, const NumberFormat& format) {
  std::string text = ToleranceText(ppb);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, format.Decimal);
  return text;
}

std::optional<ui::Color> VerdictColor(BaudVerdict verdict) {
  switch (verdict) {
    case BaudVerdict::Marginal:
      return ui::Color{0xB3, 0x59, 0x00};  // dark orange, 4.8:1 on white
    case BaudVerdict::Bad:
    case BaudVerdict::OutOfRange:
    case BaudVerdict::Failed:
      return ui::Color{0xCC, 0x00, 0x00};  // red, 5.9:1 on white
    case BaudVerdict::Good:
    case BaudVerdict::NotApplicable:
      break;
  }
  return std::nullopt;
}

std::optional<ui::Color> VerdictColor(BaudVerdict verdict, ui::Color field) {
  const std::optional<ui::Color> color = VerdictColor(verdict);
  if (!color) return color;
  return ReadableOn(*color, field);
}

std::optional<ui::Color> VerdictBackground(BaudVerdict verdict) {
  const std::optional<ui::Color> color = VerdictColor(verdict);
  if (!color) return color;
  constexpr double kShare = 0.25;  // of the verdict's colour; the rest is white
  const auto mix = [](std::uint8_t channel) {
    return static_cast<std::uint8_t>(std::lround(255 - (255 - channel) * kShare));
  };
  return ui::Color{mix(color->Red), mix(color->Green), mix(color->Blue)};
}

std::string VerdictConclusion(const BaudCheck& check) {
  switch (check.Verdict) {
    case BaudVerdict::Good:
      return "良好，误差在推荐范围内";
    case BaudVerdict::Marginal:
      return "勉强，误差超出推荐范围，仍在最大允许误差内";
    case BaudVerdict::Bad:
      return "不可用，误差超出最大允许误差，接收端无法可靠接收";
    case BaudVerdict::OutOfRange:
      return "UBRR 超出 12 位寄存器范围（0 ~ 4095）";
    case BaudVerdict::NotApplicable:
      if (!check.D) return "字符长度为保留代码 (UCSZ2:0)，无法判断";
      return "同步模式 (UMSEL=1)，接收端由 XCK 取时钟，不计波特率误差";
    case BaudVerdict::Failed:
      break;
  }
  return "无法计算：" + check.FailureMessage;
}

std::string VerdictToolTip(const BaudCheck& check, const NumberFormat& format) {
  std::string lines;
  const auto line = [&lines](const std::string& text) {
    if (!lines.empty()) lines += '\n';
    lines += text;
  };
  if (check.Result) {
    line(UbrrLine(*check.Result));
    line("实际波特率：" + std::to_string(check.Result->ActualBaud) + " Bps");
    line("误差率：" + check.Result->ErrorText + "%");
  }
  const std::string d = check.D ? std::to_string(*check.D) + " 位（数据位 + 校验位）"
                                : std::string("未知（UCSZ2:0 为保留代码）");
  line("D：" + d + "，" + SpeedText(check.Speed));
  if (check.Limits) {
    const BaudLimits& limits = *check.Limits;
    line("允许误差：推荐 ±" + Percent(limits.Recommended, 1, format) + "%，最大 " +
         Percent(limits.MaxNegative, 2, format) + "% ~ +" + Percent(limits.MaxPositive, 2, format) +
         "%");
  }
  line("结论：" + VerdictConclusion(check));
  if (check.OtherSpeed && check.OtherSpeed->Better) {
    const OtherSpeedCheck& other = *check.OtherSpeed;
    line("改用" + SpeedText(other.Speed) + "：UBRR " + DecimalText(other.Result->Ubrr) +
         "，误差率 " + other.Result->ErrorText + "%，" + ShortVerdict(other.Verdict));
  }
  const std::string synchronous = SynchronousUbrrLine(check);
  if (!synchronous.empty()) line(synchronous);
  return lines;
}

std::string SynchronousUbrrLine(const BaudCheck& check) {
  const std::string formula = "同步主机的 UBRR = f/(2×baud) − 1";
  if (check.SynchronousUbrr) return formula + " = " + DecimalText(*check.SynchronousUbrr);
  if (!check.SynchronousFailure.empty()) return formula + "：无法计算：" + check.SynchronousFailure;
  return {};
}

std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = [&](std::size_t k) -> unsigned {
      return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
    };
    std::size_t length = 0;  // of the control character at i, in bytes
    if (byte < 0x20 || byte == 0x7F)
      length = byte == '\r' && next(1) == '\n' ? 2 : 1;
    else if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F)
      length = 2;  // C1, NEL among them
    else if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9))
      length = 3;  // line and paragraph separators
    if (length == 0) {
      line += text[i];
      continue;
    }
    line += ' ';
    i += length - 1;
  }
  return line;
}

std::string RejectedCrystalNote(const std::string& crystalText, double crystalMHz,
                                const NumberFormat& format) {
  try {
    ParseReal(crystalText, format);
    return {};
  } catch (const Failure&) {
  }
  return "晶振频率框中的“" + OneLine(crystalText) + "”不是可用的数字，这里的数字仍按 " +
         GeneralText(crystalMHz, format) + " MHz 计算";
}

void ShowBaudVerdict(ui::ComboBox& box, const BaudCheck& check, const NumberFormat& format,
                     const std::string& note) {
  const auto withNote = [&note](const std::string& text) {
    return note.empty() ? text : note + "\n" + text;
  };
  box.SetTextColor(VerdictColor(check.Verdict, box.FieldColor()));
  box.SetToolTip(withNote(VerdictToolTip(check, format)));
  std::string words = VerdictConclusion(check);
  const std::string synchronous = SynchronousUbrrLine(check);
  if (!synchronous.empty()) words += "\n" + synchronous;
  box.SetAccessibleDescription(withNote(words));
}

BaudVerdict LookOfLink(LinkVerdict verdict) {
  switch (verdict) {
    case LinkVerdict::Failed:
      return BaudVerdict::Failed;
    case LinkVerdict::OutOfRange:
      return BaudVerdict::OutOfRange;
    case LinkVerdict::NotApplicable:
      return BaudVerdict::NotApplicable;
    case LinkVerdict::Good:
    case LinkVerdict::Works:
      return BaudVerdict::Good;
    case LinkVerdict::Marginal:
      return BaudVerdict::Marginal;
    case LinkVerdict::Bad:
    case LinkVerdict::CanFail:
      break;
  }
  return BaudVerdict::Bad;
}

std::string LinkConclusion(const LinkCheck& link, const NumberFormat& format) {
  if (GradedLink(link))
    return std::string(link.Verdict == LinkVerdict::Works ? "链路可用" : "链路可能失败") +
           "，最坏情况余量 " + SignedPercent(link.Margin, format);
  // An AVR peer's own calculation is what failed.
  if ((link.Verdict == LinkVerdict::Failed || link.Verdict == LinkVerdict::OutOfRange) &&
      link.Own.Verdict != BaudVerdict::Failed && link.Own.Verdict != BaudVerdict::OutOfRange &&
      link.PeerCheck)
    return "对端" + VerdictConclusion(*link.PeerCheck);
  return VerdictConclusion(link.Own);
}

std::string LinkAssumptionLines(const ClockSource& clock, const Peer& peer,
                                const NumberFormat& format) {
  if (peer.Kind == PeerKind::Unknown) return {};
  std::string lines =
      "本端时钟：" + ClockWords(clock, format) + "\n对端：" + PeerWords(peer, format);
  if (!AvrPeer(peer.Kind))
    lines += "\n对端不是 AVR：按 16 倍采样的接收端，用 AVR 正常速度的接收窗口判断";
  return lines;
}

std::string LinkToolTip(const LinkCheck& link, const NumberFormat& format) {
  if (link.Other.Kind == PeerKind::Unknown) return VerdictToolTip(link.Own, format);
  std::string lines;
  const auto line = [&lines](const std::string& text) {
    if (!lines.empty()) lines += '\n';
    lines += text;
  };
  if (link.Own.Result) {
    line(UbrrLine(*link.Own.Result));
    line("实际波特率：" + std::to_string(link.Own.Result->ActualBaud) + " Bps");
    line("误差率：" + link.Own.Result->ErrorText + "%");
  }
  line("D：" +
       (link.Own.D ? std::to_string(*link.Own.D) + " 位（数据位 + 校验位）"
                   : std::string("未知（UCSZ2:0 为保留代码）")) +
       "，" + SpeedText(link.Own.Speed));
  line(LinkAssumptionLines(link.Clock, link.Other, format));
  if (link.Directions)
    for (const DirectionBudget& d : *link.Directions)
      line(std::string(d.ThisEndTransmits ? "本端→对端" : "对端→本端") + "：速率比 " +
           SignedPercent(d.RatioLow, format) + " ~ " + SignedPercent(d.RatioHigh, format) +
           "，接收窗口 " + SignedPercent(d.WindowSlow, format) + " ~ " +
           SignedPercent(d.WindowFast, format) + "，余量 " + SignedPercent(d.Margin, format));
  line("结论：" + LinkConclusion(link, format));
  const std::string synchronous = SynchronousUbrrLine(link.Own);
  if (!synchronous.empty()) line(synchronous);
  return lines;
}

void ShowLinkVerdict(ui::ComboBox& box, const LinkCheck& link, const NumberFormat& format,
                     const std::string& note) {
  if (link.Other.Kind == PeerKind::Unknown) return ShowBaudVerdict(box, link.Own, format, note);
  const auto withNote = [&note](const std::string& text) {
    return note.empty() ? text : note + "\n" + text;
  };
  box.SetTextColor(VerdictColor(LookOfLink(link.Verdict), box.FieldColor()));
  box.SetToolTip(withNote(LinkToolTip(link, format)));
  box.SetAccessibleDescription(withNote(LinkConclusion(link, format) + "\n" +
                                        LinkAssumptionLines(link.Clock, link.Other, format)));
}
