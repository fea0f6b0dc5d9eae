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

// The same choices in avr-gcc form, as the copy puts them on the clipboard:
// the includes after the header, and every line ended.
inline const std::string kExample1AvrGcc = [] {
  std::vector<std::string> lines(kExample1.begin(), kExample1.begin() + 6);
  lines.insert(lines.end(), {"#include <avr/io.h>", "#include <avr/interrupt.h>"});
  lines.insert(lines.end(), kExample1.begin() + 6, kExample1.end());
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}();

// The lines as one text, joined by newlines, as the pane's plain text reads.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}
