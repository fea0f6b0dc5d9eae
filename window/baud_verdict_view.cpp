/*
 * Shows a BaudCheck on a Qt baud box: ShowBaudVerdict sets the edit's text colour and the box's
 * tooltip. The tooltip is gathered in a QStringList, whose lines depend on which optional parts
 * the check holds. An invalid QColor means that a verdict has no colour, and both the table tint
 * and the box test for it.
 */
#include "window/baud_verdict_view.h"

#include <QLineEdit>
#include <QPalette>
#include <QStringList>
#include <string>

#include "settings/extended.h"
#include "settings/number_text.h"

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

QString SpeedText(SpeedMode speed) {
  return speed == SpeedMode::Double ? QStringLiteral("倍速 (U2X=1)")
                                    : QStringLiteral("正常速度 (U2X=0)");
}

// Thousandths of a percent with the given decimals: 4540 -> "4.54".
QString Percent(std::int64_t thousandths, int decimals, const NumberFormat& format) {
  // 1500 becomes 1.5 in Extended; an integer division would leave 1.
  return Text(FixedText(Extended::FromInteger(thousandths) / Extended::FromInteger(1000), 0,
                        decimals, format));
}

QString ShortVerdict(BaudVerdict verdict) {
  switch (verdict) {
    case BaudVerdict::Good:
      return QStringLiteral("良好");
    case BaudVerdict::Marginal:
      return QStringLiteral("勉强");
    case BaudVerdict::Bad:
      return QStringLiteral("不可用");
    case BaudVerdict::OutOfRange:
      return QStringLiteral("UBRR 超出范围");
    case BaudVerdict::NotApplicable:
      return QStringLiteral("不适用");
    case BaudVerdict::Failed:
      // Failed leaves the switch for the shared return, which also gives a value outside the
      // enumeration a text.
      break;
  }
  return QStringLiteral("无法计算");
}

QString Conclusion(const BaudCheck& check) {
  switch (check.Verdict) {
    case BaudVerdict::Good:
      return QStringLiteral("良好，误差在推荐范围内");
    case BaudVerdict::Marginal:
      return QStringLiteral("勉强，误差超出推荐范围，仍在最大允许误差内");
    case BaudVerdict::Bad:
      return QStringLiteral("不可用，误差超出最大允许误差，接收端无法可靠接收");
    case BaudVerdict::OutOfRange:
      return QStringLiteral("UBRR 超出 12 位寄存器范围（0 ~ 4095）");
    case BaudVerdict::NotApplicable:
      // Decided before the synchronous case: without D the character length is the reason given,
      // whatever the mode.
      if (!check.D) return QStringLiteral("字符长度为保留代码 (UCSZ2:0)，无法判断");
      return QStringLiteral("同步模式 (UMSEL=1)，接收端由 XCK 取时钟，不计波特率误差");
    case BaudVerdict::Failed:
      break;
  }
  return QStringLiteral("无法计算：") + Text(check.FailureMessage);
}

QString UbrrLine(const BaudResult& result) {
  // One arg call with several strings fills all markers in a single pass, so inserted text is not
  // searched for markers again. This form takes strings only, hence the conversions.
  return QStringLiteral("UBRR：%1（UBRRH 0x%2，UBRRL 0x%3）")
      .arg(Text(DecimalText(result.Ubrr)), Text(HexText(result.UbrrHigh, 2)),
           Text(HexText(result.UbrrLow, 2)));
}

}  // namespace

QColor VerdictColor(BaudVerdict verdict) {
  switch (verdict) {
    case BaudVerdict::Marginal:
      return QColor(0xB3, 0x59, 0x00);  // dark orange, 4.8:1 on white
    case BaudVerdict::Bad:
    case BaudVerdict::OutOfRange:
    case BaudVerdict::Failed:
      return QColor(0xCC, 0x00, 0x00);  // red, 5.9:1 on white
    case BaudVerdict::Good:
    case BaudVerdict::NotApplicable:
      break;
  }
  return QColor();
}

QColor VerdictBackground(BaudVerdict verdict) {
  const QColor color = VerdictColor(verdict);
  // An invalid colour reads as 0, 0, 0, so without this test Good would get a grey tint of 191,
  // 191, 191.
  if (!color.isValid()) return color;
  constexpr double kShare = 0.25;  // of the verdict's colour; the rest is white
  // Dark orange 179, 89, 0 gives 236, 213.5 and 191.25, rounded to 236, 214 and 191.
  const auto mix = [](int channel) { return qRound(255 - (255 - channel) * kShare); };
  return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

QString VerdictConclusion(const BaudCheck& check) { return Conclusion(check); }

QString VerdictToolTip(const BaudCheck& check, const NumberFormat& format) {
  QStringList lines;
  if (check.Result) {
    lines << UbrrLine(*check.Result)
          << QStringLiteral("实际波特率：%1 Bps").arg(check.Result->ActualBaud)
          << QStringLiteral("误差率：%1%").arg(Text(check.Result->ErrorText));
  }
  const QString d = check.D ? QStringLiteral("%1 位（数据位 + 校验位）").arg(*check.D)
                            : QStringLiteral("未知（UCSZ2:0 为保留代码）");
  lines << QStringLiteral("D：%1，%2").arg(d, SpeedText(check.Speed));
  if (check.Limits) {
    const BaudLimits& limits = *check.Limits;
    // A percent sign with no digit after it is no marker, so %1% prints the value and then the
    // sign.
    lines << QStringLiteral("允许误差：推荐 ±%1%，最大 %2% ~ +%3%")
                 .arg(Percent(limits.Recommended, 1, format),
                      Percent(limits.MaxNegative, 2, format),
                      Percent(limits.MaxPositive, 2, format));
  }
  lines << QStringLiteral("结论：") + Conclusion(check);
  // The other speed is offered only when marked better; its Result must then be present, as it is
  // read without a test.
  if (check.OtherSpeed && check.OtherSpeed->Better) {
    const OtherSpeedCheck& other = *check.OtherSpeed;
    lines << QStringLiteral("改用%1：UBRR %2，误差率 %3%，%4")
                 .arg(SpeedText(other.Speed), Text(DecimalText(other.Result->Ubrr)),
                      Text(other.Result->ErrorText), ShortVerdict(other.Verdict));
  }
  return lines.join(QLatin1Char('\n'));
}

// Relies on the box having a line edit, which the constructor of ctl::ComboBox installs.
void ShowBaudVerdict(ctl::ComboBox& box, const BaudCheck& check, const NumberFormat& format) {
  // The edit part shows the text; the drop-down list keeps its own colours.
  QLineEdit* edit = box.lineEdit();
  const QColor color = VerdictColor(check.Verdict);
  if (color.isValid()) {
    // Starting from the edit's present palette changes just the text role, in the active, inactive
    // and disabled groups alike.
    QPalette colors = edit->palette();
    colors.setColor(QPalette::Text, color);
    edit->setPalette(colors);
  } else {
    edit->setPalette(QPalette());  // back to the inherited colours
  }
  box.setToolTip(VerdictToolTip(check, format));
}
