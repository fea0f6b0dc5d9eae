#pragma once

#include <string>
#include <vector>

// The preview of the start-up choices (ATMega16, 7.3728 MHz, 9600 baud, 8N1),
// line by line as the pane shows it.
inline const std::vector<std::string> kExample1{
    "//----------------------------------------------------------------------",
    "//程序由KestovaV1.0自动生成     ",
    "//MCU系统的处理器为：    ATMega16",
    "//MCU系统的晶振频率：    7.3728 Mhz",
    "//-------------------------------------------------------------------",
    "",
    "//-------------------------------------------------------------------",
    "//串口初始化子程序",
    "//字符长度：8位",
    "//奇偶校验：禁止",
    "//通讯模式：异步",
    "//-------------------------------------------------------------------",
    "void Uart_Init(void)",
    "{",
    "    UCSRB  =  0x00;     //disable while setting baud rate",
    "    UCSRA  =  0x00;     //Bit1为1则倍速发送",
    "    UCSRC  =  0x86;  ",
    "    UBRRL  =  0x2F;     //波特率：9600 Bps",
    "    UBRRH  =  0x00;     //误差率：0.000%",
    "    UCSRB  =  0x00;  ",
    "}",
};

// The same choices as the avr-gcc copy puts them on the clipboard: the
// ATmega16's code, its register bits as its data sheet places them
// (URSEL bit 7 of UCSRC, UCSZ1:0 bits 2 and 1), UBRR 7.3728e6 / 16 / 9600 - 1
// = 47 = 0x2F.
inline const std::string kExample1AvrGcc =
    "// USART set-up for the ATmega16 (avr-gcc -mmcu=atmega16), clock 7.3728 MHz\n"
    "// USART: 9600 Bps asked, 9600 Bps real, error 0.000%, 8N1, asynchronous, normal speed\n"
    "\n"
    "#include <avr/io.h>\n"
    "#include <avr/interrupt.h>\n"
    "\n"
    "#if defined(F_CPU) && F_CPU != 7372800UL\n"
    "#error \"this USART set-up is for a 7.3728 MHz clock (F_CPU 7372800UL)\"\n"
    "#endif\n"
    "\n"
    "void usart_init(void)\n"
    "{\n"
    "    UCSRB = 0x00; /* receiver and transmitter off while it changes */\n"
    "    UCSRA = 0x00;\n"
    "    UCSRC = (1 << URSEL) | (1 << UCSZ1) | (1 << UCSZ0); /* 0x86 */\n"
    "    UBRRH = 0x00; /* URSEL clear: UBRRH, not UCSRC */\n"
    "    UBRRL = 0x2F; /* UBRR 47 */\n"
    "    UCSRB = 0x00;\n"
    "}\n";

// The lines as one text, joined by newlines, as the pane's plain text reads.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}
