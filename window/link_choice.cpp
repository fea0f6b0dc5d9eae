#include "window/link_choice.h"

#include <cmath>

#include "settings/baud_verdict.h"
#include "settings/failure.h"
#include "window/baud_verdict_text.h"

namespace {

constexpr ClockSourceKind kClockKinds[] = {
    ClockSourceKind::Crystal, ClockSourceKind::CeramicResonator, ClockSourceKind::FactoryRc,
    ClockSourceKind::CalibratedRc, ClockSourceKind::Given};
constexpr PeerKind kPeerKinds[] = {PeerKind::Unknown, PeerKind::Exact,      PeerKind::SameAvr,
                                   PeerKind::Ft232r,  PeerKind::Atmega16u2, PeerKind::GivenRate};

const std::vector<std::string> kClockItems = {"晶振", "陶瓷谐振器", "内部 RC，出厂校准",
                                              "内部 RC，自行校准", "自定误差"};
const std::vector<std::string> kPeerItems = {
    "未知（默认）", "精确", "另一片相同设置的 AVR", "FT232R", "ATmega16U2（16 MHz，倍速）",
    "自定波特率"};

template <class Kinds>
auto KindAt(const Kinds& kinds, int index) {
  return kinds[index >= 0 && index < int(std::size(kinds)) ? index : 0];
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::int64_t ParseToleranceText(const std::string& text, const NumberFormat& format) {
  std::string number = Trimmed(text);
  double scale = 0;  // ppb per unit
  if (EndsWith(number, "%")) {
    scale = double(kPpbPerPercent);
    number.resize(number.size() - 1);
  } else if (EndsWith(number, "ppm") || EndsWith(number, "PPM")) {
    scale = 1000;
    number.resize(number.size() - 3);
  }
  const std::string how = "误差“" + OneLine(text) + "”不可用：请写成 2%、0" + format.Decimal +
                          "5% 或 50 ppm 的形式，0 到 100% 之间（不含 100%）";
  double value = -1;
  try {
    if (scale > 0) value = ParseReal(Trimmed(number), format);
  } catch (const Failure&) {
  }
  if (!(value >= 0)) throw Failure(how);
  const double ppb = std::round(value * scale);
  if (!(ppb < 1e9)) throw Failure(how);
  return static_cast<std::int64_t>(ppb);
}

LinkAssumption LinkAssumptionOf(const ui::PlannerLinkPick& pick, const NumberFormat& format) {
  LinkAssumption link;
  try {
    const ClockSourceKind clock = KindAt(kClockKinds, pick.ClockIndex);
    link.Clock = ClockSourceOf(clock, clock == ClockSourceKind::Given
                                          ? ParseToleranceText(pick.ClockTolerance, format)
                                          : 0);
    const PeerKind peer = KindAt(kPeerKinds, pick.PeerIndex);
    if (peer != PeerKind::GivenRate) {
      link.Other = PeerOf(peer);
      return link;
    }
    double rate = 0;
    try {
      rate = ParseReal(Trimmed(pick.PeerRate), format);
    } catch (const Failure&) {
    }
    if (!(rate > 0)) throw Failure("对端波特率“" + OneLine(pick.PeerRate) + "”不是大于 0 的数字");
    const std::string tolerance = Trimmed(pick.PeerTolerance);
    link.Other = GivenRatePeer(rate, tolerance.empty() ? 0 : ParseToleranceText(tolerance, format));
  } catch (const Failure& failure) {
    link.Other = {};
    link.Problem = failure.Message() + "，对端按未知计";
  }
  return link;
}

ui::PlannerLinkControls LinkControlsOf(const ui::PlannerLinkPick& pick,
                                       const NumberFormat& format) {
  ui::PlannerLinkControls controls;
  controls.ClockItems = kClockItems;
  controls.PeerItems = kPeerItems;
  controls.ClockIndex = pick.ClockIndex;
  controls.PeerIndex = pick.PeerIndex;
  const ClockSourceKind clock = KindAt(kClockKinds, pick.ClockIndex);
  controls.ClockToleranceEditable = clock == ClockSourceKind::Given;
  controls.ClockTolerance = controls.ClockToleranceEditable
                                ? pick.ClockTolerance
                                : ToleranceShown(ClockSourceOf(clock).TolerancePpb, format);
  controls.PeerRateEditable = KindAt(kPeerKinds, pick.PeerIndex) == PeerKind::GivenRate;
  controls.PeerRate = pick.PeerRate;
  controls.PeerTolerance = pick.PeerTolerance;
  controls.Resettable = pick.ClockIndex != 0 || pick.PeerIndex != 0;
  const LinkAssumption link = LinkAssumptionOf(pick, format);
  controls.Note =
      link.Problem.empty() ? LinkAssumptionLines(link.Clock, link.Other, format) : link.Problem;
  return controls;
}

ui::PlannerDiagnosis DiagnosisOf(const std::string& mcu, const UsartSettings& settings, int channel,
                                 const std::string& seen, const NumberFormat& format) {
  ui::PlannerDiagnosis page;
  page.Seen = seen;
  if (Trimmed(seen).empty()) {
    page.Lines = {"输入终端能正确读出器件文字时的波特率(Bps)，这里推算器件实际的时钟和可能的原因"};
    return page;
  }
  const McuClockFacts facts = McuClockFactsFor(mcu);
  ClockDiagnosis d;
  double rate = 0;
  try {
    try {
      rate = ParseReal(Trimmed(seen), format);
    } catch (const Failure&) {
      throw Failure("“" + OneLine(seen) + "”不是可用的波特率");
    }
    d = DiagnoseClock(facts, settings, channel, format, rate);
  } catch (const Failure& failure) {
    page.Lines = {"无法诊断：" + failure.Message()};
    return page;
  }
  const BaudCheck check = CheckBaud(settings, channel, format);
  const std::string given = GeneralText(settings.CrystalMHz, format) + " MHz";
  const auto mhz = [&format](double value) { return GeneralText(value, format) + " MHz"; };
  page.Lines.push_back("设置：" + DecimalText(settings.BaudRate[channel]) + " Bps，" +
                       (check.Speed == SpeedMode::Double ? "倍速 (U2X=1)" : "正常速度 (U2X=0)") +
                       "，UBRR " + DecimalText(check.Result->Ubrr) + "，晶振 " + given);
  page.Lines.push_back("所见：" + GeneralText(rate, format) + " Bps，按终端接收端的容许范围");
  page.Lines.push_back("推算时钟：" + FixedText(d.ImpliedClockMHz, 0, 4, format) + " MHz，为给定 " +
                       given + " 的 " + FixedText(d.Ratio, 0, 4, format) + " 倍");
  std::string cause;
  switch (d.Cause) {
    case ClockCause::Ckdiv8:
      cause = "CKDIV8 熔丝把时钟 8 分频：器件运行在 " + mhz(d.ClockMHz) +
              "；取消 CKDIV8 的编程，或在启动时写 CLKPR 设为 1 分频";
      break;
    case ClockCause::FactoryClock:
      cause = std::string(facts.HasCkdiv8 ? "出厂时钟，即内部 8 MHz RC 振荡器经 CKDIV8 8 分频"
                                          : "出厂时钟，即内部 1 MHz RC 振荡器") +
              "，而不是 " + given + " 晶振：CKSEL 熔丝仍是出厂设置，请按晶振设置它们";
      break;
    case ClockCause::DoubleSpeed:
      cause = d.SpeedFactor > 0
                  ? "只有器件设了倍速 (U2X)：它以设置的两倍波特率发送；清除 U2X，或按倍速计算 UBRR"
                  : "只有设置里用了倍速 (U2X)：器件以一半的波特率发送；在器件上设 "
                    "U2X，或按正常速度计算 UBRR";
      break;
    case ClockCause::OtherCrystal:
      cause = "另一个晶振：板上是 " + d.CrystalText + " MHz 而不是 " + given +
              "；把 F_CPU 和晶振频率设为它，或换上 " + given + " 晶振";
      break;
    case ClockCause::None:
      cause = d.GivenClockFits
                  ? "无：给定的 " + given + " 时钟与所见相符"
                  : "CKDIV8、出厂时钟、单侧倍速、列表中的其他晶振都不相符；时钟为给定的 " +
                        FixedText(d.Ratio, 0, 4, format) + " 倍";
      break;
  }
  page.Lines.push_back("可能原因：" + cause);
  return page;
}
