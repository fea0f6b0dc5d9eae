#include "preview/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "settings/item_lists.h"
#include "settings/usart_settings.h"
#include "tests/failure_text.h"

namespace {

// One sink call; all calls go into one list so their order is checked too.
struct Call {
  enum Kind { Clear, Line, Ubrr } kind;
  int channel = 0;
  std::string text;
  bool operator==(const Call&) const = default;
};

void PrintTo(const Call& call, std::ostream* os) {
  switch (call.kind) {
    case Call::Clear:
      *os << "ClearLines()";
      break;
    case Call::Line:
      *os << "AddLine(\"" << call.text << "\")";
      break;
    case Call::Ubrr:
      *os << "SetUbrrText(" << call.channel << ", \"" << call.text << "\")";
      break;
  }
}

using Calls = std::vector<Call>;

const Call kClear{Call::Clear, 0, ""};
Call Line(const std::string& text) { return {Call::Line, 0, text}; }
Call Ubrr(int channel, const std::string& text) { return {Call::Ubrr, channel, text}; }

class RecordingSink : public PreviewSink {
 public:
  Calls calls;
  void ClearLines() override { calls.push_back(kClear); }
  void AddLine(const std::string& line) override { calls.push_back(Line(line)); }
  void SetUbrrText(int channel, const std::string& text) override {
    calls.push_back(Ubrr(channel, text));
  }
};

Calls Concat(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The pane's lines alone, numbered from 0.
std::vector<std::string> LinesOf(const Calls& calls) {
  std::vector<std::string> lines;
  for (const Call& call : calls)
    if (call.kind == Call::Line) lines.push_back(call.text);
  return lines;
}

// Where run stands in lines as a whole, at from or later; lines.size() when
// it does not.
std::size_t FindRun(const std::vector<std::string>& lines, const std::vector<std::string>& run,
                    std::size_t from = 0) {
  return static_cast<std::size_t>(std::search(lines.begin() + static_cast<std::ptrdiff_t>(from),
                                              lines.end(), run.begin(), run.end()) -
                                  lines.begin());
}

const std::string kLongRule =
    "//----------------------------------------------------------------------";
const std::string kShortRule =
    "//-------------------------------------------------------------------";

Calls Header(const std::string& mcu, const std::string& crystal) {
  return {kClear,
          Line(kLongRule),
          Line("//程序由KestovaV1.0自动生成     "),
          Line("//MCU系统的处理器为：    " + mcu),
          Line("//MCU系统的晶振频率：    " + crystal + " Mhz"),
          Line(kShortRule),
          Line("")};
}

struct Handler {
  std::string title, pragma, head, comment;
};

Calls Block(const Handler& h) {
  return {Line(kShortRule), Line(h.title), Line(kShortRule), Line(h.pragma),
          Line(h.head),     Line("{"),     Line(h.comment),  Line("}")};
}

// Receive, transmit and data-register-empty handlers of each form.
const std::vector<Handler> kUnnumberedHandlers = {
    {"//串口接收中断子程序", "#pragma interrupt_handler Uart_Rx_Isr:iv_USART_RX",
     "void Uart_Rx_Isr(void)", "//uart has received a character in UDR"},
    {"//串口发送中断子程序", "#pragma interrupt_handler Uart_Tx_Isr:iv_USART_TX",
     "void Uart_Tx_Isr(void)", "//character has been transmitted"},
    {"//串口数据寄存器空中断子程序", "#pragma interrupt_handler Uart_Udre_Isr:iv_USART_UDRE",
     "void Uart_Udre_Isr(void)", "//Character transferred to shift register so UDR is now empty"},
};
const std::vector<Handler> kNumbered0Handlers = {
    {"//串口0接收中断子程序", "#pragma interrupt_handler Uart0_Rx_Isr:iv_USART0_RX",
     "void Uart0_Rx_Isr(void)", "//uart has received a character in UDR0"},
    {"//串口0发送中断子程序", "#pragma interrupt_handler Uart0_Tx_Isr:iv_USART0_TX",
     "void Uart0_Tx_Isr(void)", "//character has been transmitted"},
    {"//串口0数据寄存器空中断子程序", "#pragma interrupt_handler Uart0_Udre_Isr:iv_USART0_UDRE",
     "void Uart0_Udre_Isr(void)", "//Character transferred to shift register so UDR0 is now empty"},
};
const std::vector<Handler> kNumbered1Handlers = {
    {"//串口1接收中断子程序", "#pragma interrupt_handler Uart1_Rx_Isr:iv_USART1_RX",
     "void Uart1_Rx_Isr(void)", "//Uart1 has received a character in UDR1"},
    {"//串口1发送中断子程序", "#pragma interrupt_handler Uart1_Tx_Isr:iv_USART1_TX",
     "void Uart1_Tx_Isr(void)", "//Character has been transmitted"},
    {"//串口1数据寄存器空中断子程序", "#pragma interrupt_handler Uart1_Udre_Isr:iv_USART1_UDRE",
     "void Uart1_Udre_Isr(void)", "//Character transferred to shift register so UDR1 is now empty"},
};

// Lines 7 to 21 of the defaults of a one-USART MCU, after the UBRR field.
const Calls kDefaultUnnumberedSection = {
    Line(kShortRule),
    Line("//串口初始化子程序"),
    Line("//字符长度：8位"),
    Line("//奇偶校验：禁止"),
    Line("//通讯模式：异步"),
    Line(kShortRule),
    Line("void Uart_Init(void)"),
    Line("{"),
    Line("    UCSRB  =  0x00;     //disable while setting baud rate"),
    Line("    UCSRA  =  0x00;     //Bit1为1则倍速发送"),
    Line("    UCSRC  =  0x86;  "),
    Line("    UBRRL  =  0x2F;     //波特率：9600 Bps"),
    Line("    UBRRH  =  0x00;     //误差率：0.000%"),
    Line("    UCSRB  =  0x00;  "),
    Line("}"),
};

// The avr-gcc form: the includes after the header, ISR() in place of the
// pragma and the handler's head, nothing else changed.

const Calls kIncludes = {Line("#include <avr/io.h>"), Line("#include <avr/interrupt.h>")};

Calls AvrGccBlock(const std::string& title, const std::string& isr, const std::string& comment) {
  return {Line(kShortRule), Line(title),   Line(kShortRule), Line(isr),
          Line("{"),        Line(comment), Line("}")};
}

// A worked example: its choices, made from the start-up ones, and what the
// preview writes after the header, the same in both forms but for the handlers.
struct WorkedExample {
  std::string mcu, crystal;
  std::function<void(UsartSettings&, PreviewRequest&)> choose = [](UsartSettings&,
                                                                   PreviewRequest&) {};
  Calls sections;  // the UBRR fields and the init sections
  Calls paneHandlers{}, avrGccHandlers{};
  ChannelPair ubrrAfter{};
};

const WorkedExample kOneUsartDefaults{
    .mcu = "ATMega16",
    .crystal = "7.3728",
    .sections = Concat({{Ubrr(0, "47")}, kDefaultUnnumberedSection}),
    .ubrrAfter = {47, 0},
};

const WorkedExample kTwoUsartDefaults{
    .mcu = "ATMega64",
    .crystal = "7.3728",
    .sections = {Ubrr(0, "47"),
                 Line(kShortRule),
                 Line("//串口0初始化子程序"),
                 Line("//字符长度：8位"),
                 Line("//奇偶校验：禁止"),
                 Line("//通讯模式：异步"),
                 Line(kShortRule),
                 Line("void Uart0_Init(void)"),
                 Line("{"),
                 Line("    UCSR0B  =  0x00;     //disable while setting baud rate"),
                 Line("    UCSR0A  =  0x00;     //Bit1为1则倍速发送"),
                 Line("    UCSR0C  =  0x06;  "),
                 Line("    UBRR0L  =  0x2F;     //波特率：9600 Bps"),
                 Line("    UBRR0H  =  0x00;     //误差率：0.000%"),
                 Line("    UCSR0B  =  0x00;  "),
                 Line("}"),
                 Ubrr(1, "47"),
                 Line(kShortRule),
                 Line("//串口1初始化子程序"),
                 Line("//字符长度：8位"),
                 Line("//奇偶校验：禁止"),
                 Line("//通讯模式：异步"),
                 Line(kShortRule),
                 Line("void Uart1_Init(void)"),
                 Line("{"),
                 Line("    UCSR1B  =  0x00;     //disable while setting baud rate"),
                 Line("    UCSR1A  =  0x00;     //Bit1为1则倍速发送"),
                 Line("    UCSR1C  =  0x06;  "),
                 Line("    UBRR1L  =  0x2F;     //波特率：9600 Bps"),
                 Line("    UBRR1H  =  0x00;     //误差率：0.000%"),
                 Line("    UCSR1B  =  0x00;  "),
                 Line("}")},
    .ubrrAfter = {47, 47},
};

const WorkedExample kOnlyUart1WithOptions{
    .mcu = "ATMega128",
    .crystal = "16",
    .choose =
        [](UsartSettings& settings, PreviewRequest& request) {
          settings.CrystalMHz = 16;
          settings.Ubrr[0] = 123;
          request.UartTicked = {false, true};
          settings.BaudRate[1] = 38400;
          settings.SpeedDivisor[1] = 1;
          settings.RegA[1] = 0x03;
          settings.RegB[1] = 0x58;
          settings.RegC[1] = 0x26;
          request.ParityText[1] = kParityItems[2];
          request.MultiProcessor[1] = true;
          request.TxCompleteInterrupt[1] = true;
        },
    .sections = {Ubrr(1, "51"), Line(kShortRule), Line("//串口1初始化子程序"),
                 Line("//字符长度：8位"), Line("//奇偶校验：偶校验"), Line("//通讯模式：异步"),
                 Line("//多处理器通讯模式"), Line(kShortRule), Line("void Uart1_Init(void)"),
                 Line("{"), Line("    UCSR1B  =  0x00;     //disable while setting baud rate"),
                 Line("    UCSR1A  =  0x03;     //Bit1为1则倍速发送"),
                 Line("    UCSR1C  =  0x26;  "),
                 Line("    UBRR1L  =  0x33;     //波特率：38400 Bps"),
                 Line("    UBRR1H  =  0x00;     //误差率：0.159%"), Line("    UCSR1B  =  0x58;  "),
                 Line("}")},
    .paneHandlers = Block(kNumbered1Handlers[1]),
    .avrGccHandlers = AvrGccBlock("//串口1发送中断子程序", "ISR(USART1_TX_vect)",
                                  "//Character has been transmitted"),
    .ubrrAfter = {123, 51},
};

class GeneratePreviewTest : public ::testing::Test {
 protected:
  GeneratePreviewTest() { ResetSettings(settings); }

  // Two-USART defaults: URSEL is clear on channel 0 as well.
  void UseDualMcu(const std::string& mcu) {
    request.McuText = mcu;
    settings.RegC = {0x06, 0x06};
  }

  Calls Run() {
    sink.calls.clear();
    GeneratePreview(request, settings, sink);
    return sink.calls;
  }

  Calls RunAvrGcc() {
    sink.calls.clear();
    GeneratePreview(request, settings, sink, CodeStyle::AvrGcc);
    return sink.calls;
  }

  // Makes the example's choices and runs its preview in the given form; gives
  // the calls after checking them and the UBRRs.
  Calls RunExample(const WorkedExample& example, CodeStyle style) {
    request.McuText = example.mcu;
    if (IsDualUsartMcu(example.mcu)) UseDualMcu(example.mcu);
    example.choose(settings, request);
    Calls calls = style == CodeStyle::AvrGcc ? RunAvrGcc() : Run();
    const Calls header = Header(example.mcu, example.crystal);
    EXPECT_EQ(calls, style == CodeStyle::AvrGcc
                         ? Concat({header, kIncludes, example.sections, example.avrGccHandlers})
                         : Concat({header, example.sections, example.paneHandlers}));
    EXPECT_EQ(settings.Ubrr, example.ubrrAfter);
    return calls;
  }

  // Runs a preview that must fail; gives its message, the calls stay in sink.
  std::string RunFailing() {
    return FailureText([this] { GeneratePreview(request, settings, sink); });
  }

  UsartSettings settings{};
  PreviewRequest request{
      .McuText = "ATMega16",
      .UartTicked = {true, true},
      .CharSizeText = {"8位", "8位"},
      .ParityText = {std::string(kParityItems[0]), std::string(kParityItems[0])}};
  RecordingSink sink;
};

TEST_F(GeneratePreviewTest, WorkedExampleOneUsartDefaults) {
  RunExample(kOneUsartDefaults, CodeStyle::Pragma);
}

TEST_F(GeneratePreviewTest, WorkedExampleTwoUsartDefaults) {
  EXPECT_EQ(LinesOf(RunExample(kTwoUsartDefaults, CodeStyle::Pragma)).size(), 36u);
}

TEST_F(GeneratePreviewTest, WorkedExampleOnlyUart1WithOptions) {
  RunExample(kOnlyUart1WithOptions, CodeStyle::Pragma);
}

TEST_F(GeneratePreviewTest, AvrGccWorkedExampleOneUsartDefaults) {
  RunExample(kOneUsartDefaults, CodeStyle::AvrGcc);
}

TEST_F(GeneratePreviewTest, AvrGccWorkedExampleTwoUsartDefaults) {
  EXPECT_EQ(LinesOf(RunExample(kTwoUsartDefaults, CodeStyle::AvrGcc)).size(), 38u);
}

TEST_F(GeneratePreviewTest, AvrGccWorkedExampleOnlyUart1WithOptions) {
  RunExample(kOnlyUart1WithOptions, CodeStyle::AvrGcc);
}

TEST_F(GeneratePreviewTest, OneUsartMcuIgnoresUart0TickAndChannel1) {
  request.UartTicked = {false, true};
  // Channel 1 would fail and add lines if it were read.
  settings.BaudRate[1] = 0;
  settings.Ubrr[1] = 123;
  request.CharSizeText[1] = "5位";
  request.ParityText[1] = kParityItems[3];
  request.Synchro[1] = request.MultiProcessor[1] = true;
  request.RxCompleteInterrupt[1] = request.TxCompleteInterrupt[1] = true;
  request.DataRegisterEmptyInterrupt[1] = true;

  EXPECT_EQ(Run(),
            Concat({Header("ATMega16", "7.3728"), {Ubrr(0, "47")}, kDefaultUnnumberedSection}));
  EXPECT_EQ(settings.Ubrr, (ChannelPair{47, 123}));
}

TEST_F(GeneratePreviewTest, VariantFollowsExactMcuTextAndSectionsFollowUartTicks) {
  struct Row {
    const char* what;
    std::string mcu;
    std::array<bool, 2> ticked;
    std::vector<std::string> initHeads;  // in the order written
    Calls ubrrCalls;
    ChannelPair ubrrAfter;
  };
  const std::vector<Row> rows = {
      {"ATMega64 with both boxes",
       "ATMega64",
       {true, true},
       {"void Uart0_Init(void)", "void Uart1_Init(void)"},
       {Ubrr(0, "47"), Ubrr(1, "47")},
       {47, 47}},
      {"ATMega128 with UART0 only",
       "ATMega128",
       {true, false},
       {"void Uart0_Init(void)"},
       {Ubrr(0, "47")},
       {47, -7}},
      {"two-USART MCU with no box gives the header only",
       "ATMega64",
       {false, false},
       {},
       {},
       {-7, -7}},
      {"upper case is a one-USART MCU",
       "ATMEGA64",
       {true, true},
       {"void Uart_Init(void)"},
       {Ubrr(0, "47")},
       {47, -7}},
      {"a trailing blank is a one-USART MCU",
       "ATMega64 ",
       {true, true},
       {"void Uart_Init(void)"},
       {Ubrr(0, "47")},
       {47, -7}},
      {"empty text is a one-USART MCU",
       "",
       {true, true},
       {"void Uart_Init(void)"},
       {Ubrr(0, "47")},
       {47, -7}},
      {"ATMega8 with UART0 unticked still writes channel 0",
       "ATMega8",
       {false, false},
       {"void Uart_Init(void)"},
       {Ubrr(0, "47")},
       {47, -7}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetSettings(settings);
    settings.Ubrr = {-7, -7};
    request.McuText = row.mcu;
    request.UartTicked = row.ticked;

    const Calls calls = Run();
    const std::vector<std::string> lines = LinesOf(calls);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[2], "//MCU系统的处理器为：    " + row.mcu);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines.size(), 6 + 15 * row.initHeads.size());
    if (!row.initHeads.empty()) {
      EXPECT_EQ(lines.back(), "}");
    }

    std::vector<std::string> heads;
    Calls ubrrCalls;
    for (const Call& call : calls) {
      if (call.kind == Call::Line && call.text.starts_with("void ")) heads.push_back(call.text);
      if (call.kind == Call::Ubrr) ubrrCalls.push_back(call);
    }
    EXPECT_EQ(heads, row.initHeads);
    EXPECT_EQ(ubrrCalls, row.ubrrCalls);
    EXPECT_EQ(settings.Ubrr, row.ubrrAfter);
  }
}

TEST_F(GeneratePreviewTest, AllInterruptsFollowEachSectionInReceiveTransmitEmptyOrder) {
  struct Row {
    const char* what;
    std::string mcu;
    std::vector<std::vector<Handler>> handlersPerSection;
    std::size_t lineCount;
  };
  const std::vector<Row> rows = {
      {"one-USART MCU", "ATMega16", {kUnnumberedHandlers}, 46},
      {"two-USART MCU, the longest preview",
       "ATMega64",
       {kNumbered0Handlers, kNumbered1Handlers},
       86},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    request.McuText = row.mcu;
    request.MultiProcessor = request.RxCompleteInterrupt = {true, true};
    request.TxCompleteInterrupt = request.DataRegisterEmptyInterrupt = {true, true};

    const std::vector<std::string> lines = LinesOf(Run());
    // 16 section lines with the multi-processor line, then 3 blocks of 8.
    ASSERT_EQ(lines.size(), row.lineCount);
    // Each section's handlers follow its init function, in section order.
    std::size_t from = 0;
    for (std::size_t s = 0; s < row.handlersPerSection.size(); ++s) {
      SCOPED_TRACE(s);
      const auto& handlers = row.handlersPerSection[s];
      const std::size_t first = FindRun(
          lines, LinesOf(Concat({Block(handlers[0]), Block(handlers[1]), Block(handlers[2])})),
          from);
      ASSERT_LT(first, lines.size()) << "handler blocks missing";
      ASSERT_GT(first, from);
      EXPECT_EQ(lines[first - 1], "}");
      from = first + 24;
    }
  }
}

TEST_F(GeneratePreviewTest, TicksDecideLinesWhileRegisterBytesDecideHex) {
  // Interrupt, mode and multi-processor bits set, their boxes clear.
  settings.RegA[0] = MPCM;
  settings.RegB[0] = RXCIE | TXCIE | UDRIE;
  settings.RegC[0] = URSEL | UMSEL | UCSZ1 | UCSZ0;
  EXPECT_EQ(LinesOf(Run()),
            LinesOf(Concat(
                {Header("ATMega16", "7.3728"),
                 {Line(kShortRule), Line("//串口初始化子程序"), Line("//字符长度：8位"),
                  Line("//奇偶校验：禁止"), Line("//通讯模式：异步"), Line(kShortRule),
                  Line("void Uart_Init(void)"), Line("{"),
                  Line("    UCSRB  =  0x00;     //disable while setting baud rate"),
                  Line("    UCSRA  =  0x01;     //Bit1为1则倍速发送"),
                  Line("    UCSRC  =  0xC6;  "), Line("    UBRRL  =  0x2F;     //波特率：9600 Bps"),
                  Line("    UBRRH  =  0x00;     //误差率：0.000%"), Line("    UCSRB  =  0xE0;  "),
                  Line("}")}})));

  // The boxes ticked, the bits clear; Synchro and multi-processor together.
  ResetSettings(settings);
  request.Synchro[0] = request.MultiProcessor[0] = true;
  request.RxCompleteInterrupt[0] = request.TxCompleteInterrupt[0] = true;
  request.DataRegisterEmptyInterrupt[0] = true;
  const std::vector<std::string> lines = LinesOf(Run());
  ASSERT_EQ(lines.size(), 6u + 16 + 3 * 8);
  EXPECT_LT(FindRun(lines, {"//奇偶校验：禁止", "//通讯模式：同步", "//多处理器通讯模式",
                            kShortRule, "void Uart_Init(void)", "{",
                            "    UCSRB  =  0x00;     //disable while setting baud rate",
                            "    UCSRA  =  0x00;     //Bit1为1则倍速发送", "    UCSRC  =  0x86;  ",
                            "    UBRRL  =  0x2F;     //波特率：9600 Bps",
                            "    UBRRH  =  0x00;     //误差率：0.000%", "    UCSRB  =  0x00;  "}),
            lines.size());
}

TEST_F(GeneratePreviewTest, NumbersFollowTheRecordAndTheBaudCalculation) {
  struct Row {
    const char* what;
    double crystal;
    std::int32_t baud, divisor;
    std::string crystalText, ubrrText, ubrrLLine, ubrrHLine;
    std::int32_t ubrr;
  };
  const std::vector<Row> rows = {
      {"one-digit UBRR keeps its leading blank in the field", 1, 9600, 2, "1", " 6",
       "    UBRRL  =  0x06;     //波特率：9600 Bps", "    UBRRH  =  0x00;     //误差率：-7.000%",
       6},
      {"double speed", 16, 115200, 1, "16", "16", "    UBRRL  =  0x10;     //波特率：115200 Bps",
       "    UBRRH  =  0x00;     //误差率：2.124%", 16},
      {"UBRR split over both registers", 1, 300, 1, "1", "416",
       "    UBRRL  =  0xA0;     //波特率：300 Bps", "    UBRRH  =  0x01;     //误差率：-0.333%",
       416},
      {"UBRRH above 255 prints all its digits", 16, 1, 2, "16", "999999",
       "    UBRRL  =  0x3F;     //波特率：1 Bps", "    UBRRH  =  0xF42;     //误差率：0.000%",
       999999},
      {"negative typed baud rate", 16, -9600, 2, "16", "-105",
       "    UBRRL  =  0xFFFFFF97;     //波特率：-9600 Bps",
       "    UBRRH  =  0x00;     //误差率：0.156%", -105},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    settings.CrystalMHz = row.crystal;
    settings.BaudRate[0] = row.baud;
    settings.SpeedDivisor[0] = row.divisor;

    const Calls calls = Run();
    ASSERT_EQ(calls.size(), 1u + 6 + 1 + 15);
    EXPECT_EQ(calls[4], Line("//MCU系统的晶振频率：    " + row.crystalText + " Mhz"));
    EXPECT_EQ(calls[7], Ubrr(0, row.ubrrText));
    EXPECT_EQ(calls[19], Line(row.ubrrLLine));
    EXPECT_EQ(calls[20], Line(row.ubrrHLine));
    EXPECT_EQ(settings.Ubrr[0], row.ubrr);
  }
}

TEST_F(GeneratePreviewTest, FailureStopsAtOnceAndKeepsWhatWasDelivered) {
  const Calls channel0With6 = {
      Ubrr(0, " 6"),
      Line(kShortRule),
      Line("//串口0初始化子程序"),
      Line("//字符长度：8位"),
      Line("//奇偶校验：禁止"),
      Line("//通讯模式：异步"),
      Line(kShortRule),
      Line("void Uart0_Init(void)"),
      Line("{"),
      Line("    UCSR0B  =  0x00;     //disable while setting baud rate"),
      Line("    UCSR0A  =  0x00;     //Bit1为1则倍速发送"),
      Line("    UCSR0C  =  0x06;  "),
      Line("    UBRR0L  =  0x06;     //波特率：9600 Bps"),
      Line("    UBRR0H  =  0x00;     //误差率：-7.000%"),
      Line("    UCSR0B  =  0x00;  "),
      Line("}"),
  };
  struct Row {
    const char* what;
    std::string mcu;
    double crystal;
    std::string crystalText;
    ChannelPair baud;
    std::string message;
    Calls afterHeader;
    ChannelPair ubrrAfter;
  };
  const std::vector<Row> rows = {
      {"baud 0 on a one-USART MCU",
       "ATMega16",
       7.3728,
       "7.3728",
       {0, 9600},
       "Floating point division by zero",
       {},
       {-7, -7}},
      {"crystal 0 stores UBRR -1 before failing",
       "ATMega16",
       0,
       "0",
       {9600, 9600},
       "Invalid floating point operation",
       {},
       {-1, -7}},
      {"channel 0 failing leaves channel 1 unwritten",
       "ATMega64",
       7.3728,
       "7.3728",
       {0, 9600},
       "Floating point division by zero",
       {},
       {-7, -7}},
      {"channel 1 failing keeps the whole channel-0 section",
       "ATMega64",
       1,
       "1",
       {9600, 125000},
       "Floating point division by zero",
       channel0With6,
       {6, -1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetSettings(settings);
    if (row.mcu == "ATMega64") UseDualMcu(row.mcu);
    request.McuText = row.mcu;
    settings.CrystalMHz = row.crystal;
    settings.BaudRate = row.baud;
    settings.Ubrr = {-7, -7};
    sink.calls.clear();

    EXPECT_EQ(RunFailing(), row.message);
    EXPECT_EQ(sink.calls, Concat({Header(row.mcu, row.crystalText), row.afterHeader}));
    EXPECT_EQ(settings.Ubrr, row.ubrrAfter);
  }
}

TEST_F(GeneratePreviewTest, SecondCallRepeatsTheFirstAfterClearing) {
  UseDualMcu("ATMega64");
  request.RxCompleteInterrupt = {true, false};
  request.DataRegisterEmptyInterrupt = {false, true};
  GeneratePreview(request, settings, sink);
  const Calls first = sink.calls;
  GeneratePreview(request, settings, sink);
  EXPECT_EQ(sink.calls, Concat({first, first}));
  EXPECT_EQ(first.front(), kClear);
}

// The request's decimal symbol writes the crystal and the error; the UBRR
// and the hex stay as they are.
TEST_F(GeneratePreviewTest, NumbersUseTheRequestsDecimalSymbol) {
  request.Format = NumberFormatFor(",");
  settings.CrystalMHz = 7.5;  // UBRR 48, 9566 Bps: -0.3541666...%
  const Calls calls = Run();
  EXPECT_EQ(LinesOf(calls)[3], "//MCU系统的晶振频率：    7,5 Mhz");
  const auto error = std::find_if(calls.begin(), calls.end(), [](const Call& call) {
    return call.text.find("/误差率：") != std::string::npos;
  });
  ASSERT_NE(error, calls.end());
  EXPECT_NE(error->text.find("/误差率：-0,354%"), std::string::npos) << error->text;
  EXPECT_EQ(settings.Ubrr[0], 48);
}

TEST_F(GeneratePreviewTest, AvrGccHandlersCarryAvrLibcVectorNames) {
  struct Row {
    const char* what;
    std::string mcu;
    std::vector<Calls> blocksPerSection;  // receive, transmit, empty
    std::size_t lineCount;
  };
  const std::vector<Row> rows = {
      {"one-USART MCU: the RXC/TXC names",
       "ATMega8",
       {Concat({AvrGccBlock("//串口接收中断子程序", "ISR(USART_RXC_vect)",
                            "//uart has received a character in UDR"),
                AvrGccBlock("//串口发送中断子程序", "ISR(USART_TXC_vect)",
                            "//character has been transmitted"),
                AvrGccBlock("//串口数据寄存器空中断子程序", "ISR(USART_UDRE_vect)",
                            "//Character transferred to shift register so UDR is now empty")})},
       6 + 2 + 16 + 3 * 7},
      {"two-USART MCU: numbered RX/TX names",
       "ATMega128",
       {Concat({AvrGccBlock("//串口0接收中断子程序", "ISR(USART0_RX_vect)",
                            "//uart has received a character in UDR0"),
                AvrGccBlock("//串口0发送中断子程序", "ISR(USART0_TX_vect)",
                            "//character has been transmitted"),
                AvrGccBlock("//串口0数据寄存器空中断子程序", "ISR(USART0_UDRE_vect)",
                            "//Character transferred to shift register so UDR0 is now empty")}),
        Concat({AvrGccBlock("//串口1接收中断子程序", "ISR(USART1_RX_vect)",
                            "//Uart1 has received a character in UDR1"),
                AvrGccBlock("//串口1发送中断子程序", "ISR(USART1_TX_vect)",
                            "//Character has been transmitted"),
                AvrGccBlock("//串口1数据寄存器空中断子程序", "ISR(USART1_UDRE_vect)",
                            "//Character transferred to shift register so UDR1 is now empty")})},
       6 + 2 + 2 * (16 + 3 * 7)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (IsDualUsartMcu(row.mcu)) UseDualMcu(row.mcu);
    request.McuText = row.mcu;
    request.MultiProcessor = request.RxCompleteInterrupt = {true, true};
    request.TxCompleteInterrupt = request.DataRegisterEmptyInterrupt = {true, true};

    const std::vector<std::string> lines = LinesOf(RunAvrGcc());
    ASSERT_EQ(lines.size(), row.lineCount);
    std::size_t from = 0;
    for (std::size_t s = 0; s < row.blocksPerSection.size(); ++s) {
      SCOPED_TRACE(s);
      const std::size_t first = FindRun(lines, LinesOf(row.blocksPerSection[s]), from);
      ASSERT_LT(first, lines.size()) << "handler blocks missing";
      ASSERT_GT(first, from);
      EXPECT_EQ(lines[first - 1], "}");
      from = first + 21;
    }
  }
}

// Failures are those of the pane's form: same message, same fields, same
// record, and the lines delivered so far plus the includes.
TEST_F(GeneratePreviewTest, AvrGccFailsWhereThePragmaFormFails) {
  struct Row {
    const char* what;
    std::string mcu;
    double crystal;
    ChannelPair baud;
  };
  const std::vector<Row> rows = {
      {"baud 0 on a one-USART MCU", "ATMega16", 7.3728, {0, 9600}},
      {"crystal 0 stores UBRR -1 before failing", "ATMega16", 0, {9600, 9600}},
      {"channel 1 failing keeps the channel-0 section", "ATMega64", 1, {9600, 125000}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto prepare = [&] {
      ResetSettings(settings);
      if (IsDualUsartMcu(row.mcu)) UseDualMcu(row.mcu);
      request.McuText = row.mcu;
      settings.CrystalMHz = row.crystal;
      settings.BaudRate = row.baud;
      settings.Ubrr = {-7, -7};
      sink.calls.clear();
    };
    prepare();
    const std::string pragmaMessage = RunFailing();
    Calls expected = sink.calls;
    const ChannelPair pragmaUbrr = settings.Ubrr;
    ASSERT_GE(expected.size(), 7u);
    expected.insert(expected.begin() + 7, kIncludes.begin(), kIncludes.end());

    prepare();
    EXPECT_EQ(FailureText([this] { GeneratePreview(request, settings, sink, CodeStyle::AvrGcc); }),
              pragmaMessage);
    EXPECT_EQ(sink.calls, expected);
    EXPECT_EQ(settings.Ubrr, pragmaUbrr);
  }
}

}  // namespace
