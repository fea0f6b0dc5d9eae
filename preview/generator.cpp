#include "preview/generator.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "settings/baud.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"

namespace {

const std::string kLongRule = "//" + std::string(70, '-');
const std::string kShortRule = "//" + std::string(67, '-');

// Each comment starts with a slash, so a value line reads ";     //...",
// lined up with the disable line.
constexpr std::string_view kCommentGap = ";     /";
// The UCSRnC and UCSRnB lines carry no comment but keep the two blanks.
constexpr std::string_view kBareEnd = ";  ";

struct HandlerTexts {
  std::string_view Title;
  std::string_view Pragma;
  std::string_view Head;
  std::string_view IsrHead;  // avr-libc's vector names, per MCU family
  std::string_view Comment;
};

struct SectionTexts {
  std::string_view Title;
  std::string_view InitHead;
  std::string_view DisableLine;
  std::string_view RegAPrefix;
  std::string_view RegCPrefix;
  std::string_view UbrrLPrefix;
  std::string_view UbrrHPrefix;
  std::string_view RegBPrefix;
  HandlerTexts Receive;
  HandlerTexts Transmit;
  HandlerTexts Empty;
};

// Indexed by SectionForm. The comments differ in more than the digit
// ("//uart" vs "//Uart1", "//character" vs "//Character"), so every text is
// spelled out rather than built from the channel number.
constexpr std::array<SectionTexts, 3> kSectionTexts{{
    {
        "//串口初始化子程序",
        "void Uart_Init(void)",
        "    UCSRB  =  0x00;     //disable while setting baud rate",
        "    UCSRA  =  0x",
        "    UCSRC  =  0x",
        "    UBRRL  =  0x",
        "    UBRRH  =  0x",
        "    UCSRB  =  0x",
        {"//串口接收中断子程序", "#pragma interrupt_handler Uart_Rx_Isr:iv_USART_RX",
         "void Uart_Rx_Isr(void)", "ISR(USART_RXC_vect)", "//uart has received a character in UDR"},
        {"//串口发送中断子程序", "#pragma interrupt_handler Uart_Tx_Isr:iv_USART_TX",
         "void Uart_Tx_Isr(void)", "ISR(USART_TXC_vect)", "//character has been transmitted"},
        {"//串口数据寄存器空中断子程序", "#pragma interrupt_handler Uart_Udre_Isr:iv_USART_UDRE",
         "void Uart_Udre_Isr(void)", "ISR(USART_UDRE_vect)",
         "//Character transferred to shift register so UDR is now empty"},
    },
    {
        "//串口0初始化子程序",
        "void Uart0_Init(void)",
        "    UCSR0B  =  0x00;     //disable while setting baud rate",
        "    UCSR0A  =  0x",
        "    UCSR0C  =  0x",
        "    UBRR0L  =  0x",
        "    UBRR0H  =  0x",
        "    UCSR0B  =  0x",
        {"//串口0接收中断子程序", "#pragma interrupt_handler Uart0_Rx_Isr:iv_USART0_RX",
         "void Uart0_Rx_Isr(void)", "ISR(USART0_RX_vect)",
         "//uart has received a character in UDR0"},
        {"//串口0发送中断子程序", "#pragma interrupt_handler Uart0_Tx_Isr:iv_USART0_TX",
         "void Uart0_Tx_Isr(void)", "ISR(USART0_TX_vect)", "//character has been transmitted"},
        {"//串口0数据寄存器空中断子程序", "#pragma interrupt_handler Uart0_Udre_Isr:iv_USART0_UDRE",
         "void Uart0_Udre_Isr(void)", "ISR(USART0_UDRE_vect)",
         "//Character transferred to shift register so UDR0 is now empty"},
    },
    {
        "//串口1初始化子程序",
        "void Uart1_Init(void)",
        "    UCSR1B  =  0x00;     //disable while setting baud rate",
        "    UCSR1A  =  0x",
        "    UCSR1C  =  0x",
        "    UBRR1L  =  0x",
        "    UBRR1H  =  0x",
        "    UCSR1B  =  0x",
        {"//串口1接收中断子程序", "#pragma interrupt_handler Uart1_Rx_Isr:iv_USART1_RX",
         "void Uart1_Rx_Isr(void)", "ISR(USART1_RX_vect)",
         "//Uart1 has received a character in UDR1"},
        {"//串口1发送中断子程序", "#pragma interrupt_handler Uart1_Tx_Isr:iv_USART1_TX",
         "void Uart1_Tx_Isr(void)", "ISR(USART1_TX_vect)", "//Character has been transmitted"},
        {"//串口1数据寄存器空中断子程序", "#pragma interrupt_handler Uart1_Udre_Isr:iv_USART1_UDRE",
         "void Uart1_Udre_Isr(void)", "ISR(USART1_UDRE_vect)",
         "//Character transferred to shift register so UDR1 is now empty"},
    },
}};

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::string Hex(std::int32_t value) { return HexText(value, 2); }

void WriteHandlerBlock(PreviewSink& sink, const HandlerTexts& texts, CodeStyle style) {
  sink.AddLine(kShortRule);
  sink.AddLine(std::string(texts.Title));
  sink.AddLine(kShortRule);
  if (style == CodeStyle::Pragma) {
    sink.AddLine(std::string(texts.Pragma));
    sink.AddLine(std::string(texts.Head));
  } else {
    sink.AddLine(std::string(texts.IsrHead));
  }
  sink.AddLine("{");
  sink.AddLine(std::string(texts.Comment));
  sink.AddLine("}");
}

void WriteSection(const PreviewRequest& request, UsartSettings& settings, PreviewSink& sink,
                  SectionForm form, int channel, CodeStyle style) {
  const SectionTexts& texts = kSectionTexts[static_cast<std::size_t>(form)];
  const auto c = static_cast<std::size_t>(channel);

  // Throws before anything of the section is delivered.
  const BaudResult baud = ComputeBaud(settings, channel, request.Format);
  sink.SetUbrrText(channel, baud.UbrrText);

  sink.AddLine(kShortRule);
  sink.AddLine(std::string(texts.Title));
  sink.AddLine("//字符长度：" + request.CharSizeText[c]);
  sink.AddLine("//奇偶校验：" + request.ParityText[c]);
  sink.AddLine(request.Synchro[c] ? "//通讯模式：同步" : "//通讯模式：异步");
  if (request.MultiProcessor[c]) sink.AddLine("//多处理器通讯模式");
  sink.AddLine(kShortRule);
  sink.AddLine(std::string(texts.InitHead));
  sink.AddLine("{");
  sink.AddLine(std::string(texts.DisableLine));
  sink.AddLine(
      Cat({texts.RegAPrefix, Hex(settings.RegA[channel]), kCommentGap, "/Bit1为1则倍速发送"}));
  sink.AddLine(Cat({texts.RegCPrefix, Hex(settings.RegC[channel]), kBareEnd}));
  sink.AddLine(Cat({texts.UbrrLPrefix, Hex(baud.UbrrLow), kCommentGap, "/波特率：",
                    DecimalText(settings.BaudRate[channel]), " Bps"}));
  sink.AddLine(
      Cat({texts.UbrrHPrefix, Hex(baud.UbrrHigh), kCommentGap, "/误差率：", baud.ErrorText, "%"}));
  sink.AddLine(Cat({texts.RegBPrefix, Hex(settings.RegB[channel]), kBareEnd}));
  sink.AddLine("}");

  // The ticks decide the handlers; the interrupt-enable bits only show in the hex.
  if (request.RxCompleteInterrupt[c]) WriteHandlerBlock(sink, texts.Receive, style);
  if (request.TxCompleteInterrupt[c]) WriteHandlerBlock(sink, texts.Transmit, style);
  if (request.DataRegisterEmptyInterrupt[c]) WriteHandlerBlock(sink, texts.Empty, style);
}

}  // namespace

void GeneratePreview(const PreviewRequest& request, UsartSettings& settings, PreviewSink& sink,
                     CodeStyle style) {
  sink.ClearLines();
  sink.AddLine(kLongRule);
  sink.AddLine("//程序由KestovaV1.0自动生成     ");
  sink.AddLine("//MCU系统的处理器为：    " + request.McuText);
  sink.AddLine("//MCU系统的晶振频率：    " + GeneralText(settings.CrystalMHz, request.Format) +
               " Mhz");
  sink.AddLine(kShortRule);
  sink.AddLine("");
  if (style == CodeStyle::AvrGcc) {
    // The register names come from io.h, ISR() from interrupt.h.
    sink.AddLine("#include <avr/io.h>");
    sink.AddLine("#include <avr/interrupt.h>");
  }

  if (IsDualUsartMcu(request.McuText)) {
    if (request.UartTicked[0])
      WriteSection(request, settings, sink, SectionForm::Numbered0, 0, style);
    if (request.UartTicked[1])
      WriteSection(request, settings, sink, SectionForm::Numbered1, 1, style);
  } else {
    // The only USART: written whatever the UART0 box says.
    WriteSection(request, settings, sink, SectionForm::Unnumbered, 0, style);
  }
}
