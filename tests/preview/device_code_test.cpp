// The avr-gcc init code for devices of the table. Expected register values
// are written from the data sheets' bit positions, the UBRR values from
// UBRR = f / (16 or 8) / baud - 1.

#include "preview/device_code.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/device_table.h"
#include "settings/options.h"
#include "settings/usart_settings.h"
#include "tests/failure_text.h"

namespace {

const devices::Device& Device(const char* mcu) {
  const devices::Device* device = devices::FindDevice(mcu);
  if (device == nullptr) throw std::invalid_argument(mcu);
  return *device;
}

// A USART at that clock and rate, 8N1 at normal speed with everything off,
// and then the window's operations of set on its channel 0.
UsartChoice Choice(int number, double mhz, std::int32_t baud,
                   const std::function<void(UsartSettings&)>& set = {}) {
  UsartChoice choice{number, {}};
  ResetSettings(choice.Settings);
  choice.Settings.CrystalMHz = mhz;
  choice.Settings.BaudRate[0] = baud;
  if (set) set(choice.Settings);
  return choice;
}

// The lines of the init function of that name, braces left out.
std::vector<std::string> Body(const std::string& code, const std::string& function) {
  const std::string head = "void " + function + "(void)\n{\n";
  const std::size_t start = code.find(head);
  if (start == std::string::npos) return {"(no " + function + ")"};
  std::istringstream lines(code.substr(start + head.size()));
  std::vector<std::string> body;
  for (std::string line; std::getline(lines, line) && line != "}";) body.push_back(line);
  return body;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(DeviceCode, Atmega328pWholeText) {
  // 16 MHz, 115200 Bps at double speed: 16e6 / 8 / 115200 - 1 = 16.36, UBRR
  // 16; 16e6 / 8 / 17 = 117647 Bps, +2.124 %.
  const std::string code = DeviceCode(Device("atmega328p"), {Choice(0, 16, 115200, [](auto& s) {
                                        SetDoubleSpeed(s, 0, true);
                                        SetReceiverEnable(s, 0, true);
                                        SetTransmitterEnable(s, 0, true);
                                        SetRxCompleteInterrupt(s, 0, true);
                                      })});
  EXPECT_EQ(code,
            "// USART set-up for the ATmega328P (avr-gcc -mmcu=atmega328p), clock 16 MHz\n"
            "// USART0: 115200 Bps asked, 117647 Bps real, error 2.124%, 8N1, asynchronous, "
            "double speed\n"
            "\n"
            "#include <avr/io.h>\n"
            "#include <avr/interrupt.h>\n"
            "\n"
            "#if defined(F_CPU) && F_CPU != 16000000UL\n"
            "#error \"this USART set-up is for a 16 MHz clock (F_CPU 16000000UL)\"\n"
            "#endif\n"
            "\n"
            "void usart0_init(void)\n"
            "{\n"
            "    UCSR0B = 0x00; /* receiver and transmitter off while it changes */\n"
            "    UCSR0A = (1 << U2X0); /* 0x02 */\n"
            "    UCSR0C = (1 << UCSZ01) | (1 << UCSZ00); /* 0x06 */\n"
            "    UBRR0H = 0x00;\n"
            "    UBRR0L = 0x10; /* UBRR 16 */\n"
            "    UCSR0B = (1 << RXCIE0) | (1 << RXEN0) | (1 << TXEN0); /* 0x98 */\n"
            "}\n"
            "\n"
            "ISR(USART_RX_vect)\n"
            "{\n"
            "    /* a character has arrived in UDR0 */\n"
            "}\n");
}

// With a peer, the comment block gains the link's assumptions and margins;
// the margins are tests/tools/link_reference.py's (link_golden/link_budgets.inc).
TEST(DeviceCode, StatesTheLinksAssumptionsAndMarginWithAPeer) {
  const auto u2x = [](UsartSettings& s) { SetDoubleSpeed(s, 0, true); };
  const std::string head =
      "// USART set-up for the ATmega328P (avr-gcc -mmcu=atmega328p), clock 16 MHz\n"
      "// USART0: 115200 Bps asked, 117647 Bps real, error 2.124%, 8N1, asynchronous, "
      "double speed\n";
  const std::vector<UsartChoice> fast{Choice(0, 16, 115200, u2x)};
  const std::string plain = DeviceCode(Device("atmega328p"), fast);
  ASSERT_TRUE(plain.starts_with(head));

  // The other end unknown: the plain text, byte for byte.
  EXPECT_EQ(DeviceCode(Device("atmega328p"), fast,
                       {ClockSourceOf(ClockSourceKind::FactoryRc), PeerOf(PeerKind::Unknown)}),
            plain);

  const struct {
    const char* name;
    std::vector<UsartChoice> usarts;
    LinkAssumptions link;
    std::string head;   // the first lines, as the plain text's
    std::string lines;  // the link's lines after them
  } cases[] = {
      {"16 MHz U2X 115200 to an FT232R",
       fast,
       {ClockSourceOf(ClockSourceKind::Crystal), PeerOf(PeerKind::Ft232r)},
       head,
       "//   assumed: a crystal (+-100 ppm) here, an FT232R (+-1666.667 ppm) at the other end, "
       "judged as a 16x oversampling receiver\n"
       "//   link: works, worst-case margin +1.903% (sending +2.433%, receiving +1.903%)\n"},
      {"16 MHz U2X 115200 to an ATmega16U2",
       fast,
       {ClockSourceOf(ClockSourceKind::Crystal), PeerOf(PeerKind::Atmega16u2)},
       head,
       "//   assumed: a crystal (+-100 ppm) here, an ATmega16U2 at 16 MHz, double speed "
       "(+-100 ppm) at the other end\n"
       "//   link: works, worst-case margin +3.876% (sending +3.876%, receiving +3.876%)\n"},
      {"8 MHz RC at 10%, 38400 U2X, to an FT232R at +-100 ppm",
       {Choice(0, 8, 38400, u2x)},
       {ClockSourceOf(ClockSourceKind::FactoryRc), PeerOf(PeerKind::Ft232r, 100000)},
       "// USART set-up for the ATmega328P (avr-gcc -mmcu=atmega328p), clock 8 MHz\n"
       "// USART0: 38400 Bps asked, 38461 Bps real, error 0.159%, 8N1, asynchronous, "
       "double speed\n",
       "//   assumed: the internal RC oscillator as the factory calibrates it (+-10%) here, an "
       "FT232R (+-100 ppm) at the other end, judged as a 16x oversampling receiver\n"
       "//   link: can fail, worst-case margin -7.049% (sending -5.613%, receiving -7.049%)\n"},
      {"peer too fast for a normal-speed AVR, outside",
       {Choice(0, 7.3728, 9600)},
       {ClockSourceOf(ClockSourceKind::Given, 0), GivenRatePeer(10039.3, 0)},
       "// USART set-up for the ATmega328P (avr-gcc -mmcu=atmega328p), clock 7.3728 MHz\n"
       "// USART0: 9600 Bps asked, 9600 Bps real, error 0.000%, 8N1, asynchronous, "
       "normal speed\n",
       "//   assumed: a clock of +-0 ppm here, a rate of 10039.3 Bps, exact at the other end, "
       "judged as a 16x oversampling receiver\n"
       "//   link: can fail, worst-case margin -0.001% (sending +0.259%, receiving -0.001%)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string code = DeviceCode(Device("atmega328p"), c.usarts, c.link);
    const std::string base = DeviceCode(Device("atmega328p"), c.usarts);
    ASSERT_TRUE(base.starts_with(c.head));
    // The plain text with the link's lines after its USART's line.
    EXPECT_EQ(code, c.head + c.lines + base.substr(c.head.size()));
  }
}

TEST(DeviceCode, APeerWhoseOwnUbrrDoesNotFitFails) {
  // An ATmega16U2 at 16 MHz, double speed: 16e6 / 8 / 300 - 1 = 6665.7.
  EXPECT_EQ(FailureText([] {
              DeviceCode(Device("atmega328p"), {Choice(0, 16, 300)},
                         {ClockSourceOf(ClockSourceKind::Crystal), PeerOf(PeerKind::Atmega16u2)});
            }),
            "atmega328p USART 0: the other end's UBRR 6666 does not fit 12 bits, 0 to 4095");
}

TEST(DeviceCode, Atmega2560FourUsartsEachWithItsOwnFrame) {
  const std::string code =
      DeviceCode(Device("atmega2560"),
                 {
                     // 16e6 / 16 / 9600 - 1 = 103.17: 103; 16e6 / 16 / 104 = 9615 Bps, +0.156 %.
                     Choice(0, 16, 9600),
                     // 7E2 with the transmitter and its interrupt.
                     Choice(1, 16, 9600,
                            [](auto& s) {
                              SetCharacterSize(s, 0, 2);
                              SetParity(s, 0, 2);
                              SetTwoStopBits(s, 0, true);
                              SetTransmitterEnable(s, 0, true);
                              SetTxCompleteInterrupt(s, 0, true);
                            }),
                     // 9O1 synchronous, UCPOL 1, data register empty interrupt.
                     Choice(2, 16, 9600,
                            [](auto& s) {
                              SetCharacterSize(s, 0, 4);
                              SetParity(s, 0, 3);
                              SetSynchronousMode(s, 0, true);
                              SetClockPolarity(s, 0, true);
                              SetDataRegisterEmptyInterrupt(s, 0, true);
                            }),
                     // 5N1, multi-processor mode; 16e6 / 16 / 2400 - 1 = 415.67: 416 = 0x1A0.
                     Choice(3, 16, 2400,
                            [](auto& s) {
                              SetCharacterSize(s, 0, 0);
                              SetMultiProcessorMode(s, 0, true);
                              SetReceiverEnable(s, 0, true);
                            }),
                 });
  EXPECT_NE(code.find("// USART0: 9600 Bps asked, 9615 Bps real, error 0.156%, 8N1, asynchronous, "
                      "normal speed\n"),
            std::string::npos)
      << code;
  EXPECT_NE(code.find("// USART1: 9600 Bps asked, 9615 Bps real, error 0.156%, 7E2, "),
            std::string::npos);
  EXPECT_NE(code.find(", 9O1, synchronous, UCPOL 1, normal speed\n"), std::string::npos);
  EXPECT_NE(code.find("// USART3: 2400 Bps asked, 2398 Bps real, error -0.083%, 5N1, asynchronous, "
                      "normal speed, multi-processor mode\n"),
            std::string::npos);

  EXPECT_EQ(Body(code, "usart0_init"),
            (std::vector<std::string>{
                "    UCSR0B = 0x00; /* receiver and transmitter off while it changes */",
                "    UCSR0A = 0x00;",
                "    UCSR0C = (1 << UCSZ01) | (1 << UCSZ00); /* 0x06 */",
                "    UBRR0H = 0x00;",
                "    UBRR0L = 0x67; /* UBRR 103 */",
                "    UCSR0B = 0x00;",
            }));
  // UPM11 bit 5, USBS1 bit 3, UCSZ11 bit 2 (7 bits: UCSZ 010).
  EXPECT_EQ(Body(code, "usart1_init"),
            (std::vector<std::string>{
                "    UCSR1B = 0x00; /* receiver and transmitter off while it changes */",
                "    UCSR1A = 0x00;",
                "    UCSR1C = (1 << UPM11) | (1 << USBS1) | (1 << UCSZ11); /* 0x2C */",
                "    UBRR1H = 0x00;",
                "    UBRR1L = 0x67; /* UBRR 103 */",
                "    UCSR1B = (1 << TXCIE1) | (1 << TXEN1); /* 0x48 */",
            }));
  // UMSEL20 bit 6 alone (UMSEL21 bit 7 would be master SPI), odd parity
  // UPM21:20 = 11, UCSZ22:20 = 111 split over UCSR2B and UCSR2C, UCPOL2 bit 0.
  EXPECT_EQ(Body(code, "usart2_init"),
            (std::vector<std::string>{
                "    UCSR2B = 0x00; /* receiver and transmitter off while it changes */",
                "    UCSR2A = 0x00;",
                ("    UCSR2C = (1 << UMSEL20) | (1 << UPM21) | (1 << UPM20) | (1 << UCSZ21) | "
                 "(1 << UCSZ20) | (1 << UCPOL2); /* 0x77 */"),
                "    UBRR2H = 0x00;",
                "    UBRR2L = 0x67; /* UBRR 103 */",
                "    UCSR2B = (1 << UDRIE2) | (1 << UCSZ22); /* 0x24 */",
            }));
  EXPECT_EQ(Body(code, "usart3_init"),
            (std::vector<std::string>{
                "    UCSR3B = 0x00; /* receiver and transmitter off while it changes */",
                "    UCSR3A = (1 << MPCM3); /* 0x01 */",
                "    UCSR3C = 0x00;",
                "    UBRR3H = 0x01;",
                "    UBRR3L = 0xA0; /* UBRR 416 */",
                "    UCSR3B = (1 << RXEN3); /* 0x10 */",
            }));
  EXPECT_EQ(Count(code, "UMSEL21"), 0u);
  // Handlers only for the enabled interrupts, at the 2560's vector names.
  EXPECT_EQ(Count(code, "ISR("), 2u) << code;
  EXPECT_NE(code.find("ISR(USART1_TX_vect)\n"), std::string::npos);
  EXPECT_NE(code.find("ISR(USART2_UDRE_vect)\n"), std::string::npos);
}

TEST(DeviceCode, Atmega32u4HasUsart1Only) {
  const std::string code = DeviceCode(Device("atmega32u4"), {Choice(1, 8, 38400, [](auto& s) {
                                        SetReceiverEnable(s, 0, true);
                                        SetRxCompleteInterrupt(s, 0, true);
                                        SetDataRegisterEmptyInterrupt(s, 0, true);
                                      })});
  // 8e6 / 16 / 38400 - 1 = 12.02: 12.
  EXPECT_EQ(Body(code, "usart1_init"),
            (std::vector<std::string>{
                "    UCSR1B = 0x00; /* receiver and transmitter off while it changes */",
                "    UCSR1A = 0x00;",
                "    UCSR1C = (1 << UCSZ11) | (1 << UCSZ10); /* 0x06 */",
                "    UBRR1H = 0x00;",
                "    UBRR1L = 0x0C; /* UBRR 12 */",
                "    UCSR1B = (1 << RXCIE1) | (1 << UDRIE1) | (1 << RXEN1); /* 0xB0 */",
            }));
  EXPECT_NE(code.find("#if defined(F_CPU) && F_CPU != 8000000UL\n"), std::string::npos);
  EXPECT_NE(code.find("\nISR(USART1_RX_vect)\n"), std::string::npos);
  EXPECT_NE(code.find("\nISR(USART1_UDRE_vect)\n"), std::string::npos);
  EXPECT_EQ(Count(code, "ISR("), 2u);
  EXPECT_EQ(FailureText([] { DeviceCode(Device("atmega32u4"), {Choice(0, 8, 38400)}); }),
            "atmega32u4 has USART 1 only");
}

// Two USARTs each with its own URSEL: every UCSRnC write sets it, every
// UBRRnH write has it clear (the high byte is 4 bits).
TEST(DeviceCode, Atmega162SharedAddressesWithUrsel0And1) {
  const std::string code = DeviceCode(
      Device("atmega162"), {Choice(0, 7.3728, 115200,
                                   [](auto& s) {
                                     SetTransmitterEnable(s, 0, true);
                                     SetTxCompleteInterrupt(s, 0, true);
                                   }),
                            // 7.3728e6 / 16 / 300 - 1 = 1535 = 0x5FF; synchronous, UCPOL 0.
                            Choice(1, 7.3728, 300, [](auto& s) {
                              SetSynchronousMode(s, 0, true);
                              SetRxCompleteInterrupt(s, 0, true);
                            })});
  EXPECT_EQ(Body(code, "usart0_init"),
            (std::vector<std::string>{
                "    UCSR0B = 0x00; /* receiver and transmitter off while it changes */",
                "    UCSR0A = 0x00;",
                "    UCSR0C = (1 << URSEL0) | (1 << UCSZ01) | (1 << UCSZ00); /* 0x86 */",
                "    UBRR0H = 0x00; /* URSEL0 clear: UBRR0H, not UCSR0C */",
                "    UBRR0L = 0x03; /* UBRR 3 */",
                "    UCSR0B = (1 << TXCIE0) | (1 << TXEN0); /* 0x48 */",
            }));
  EXPECT_EQ(Body(code, "usart1_init"),
            (std::vector<std::string>{
                "    UCSR1B = 0x00; /* receiver and transmitter off while it changes */",
                "    UCSR1A = 0x00;",
                ("    UCSR1C = (1 << URSEL1) | (1 << UMSEL1) | (1 << UCSZ11) | (1 << UCSZ10); "
                 "/* 0xC6 */"),
                "    UBRR1H = 0x05; /* URSEL1 clear: UBRR1H, not UCSR1C */",
                "    UBRR1L = 0xFF; /* UBRR 1535 */",
                "    UCSR1B = (1 << RXCIE1); /* 0x80 */",
            }));
  EXPECT_NE(code.find("// USART1: 300 Bps asked, 300 Bps real, error 0.000%, 8N1, synchronous, "
                      "UCPOL 0, normal speed\n"),
            std::string::npos)
      << code;
  EXPECT_NE(code.find("\nISR(USART0_TXC_vect)\n"), std::string::npos);
  EXPECT_NE(code.find("\nISR(USART1_RXC_vect)\n"), std::string::npos);
}

TEST(DeviceCode, Atmega8UnnumberedNamesAndAHighByte) {
  // 16e6 / 16 / 2400 - 1 = 415.67: 416 = 0x1A0; 8E1, both enables.
  const std::string code = DeviceCode(Device("atmega8"), {Choice(0, 16, 2400, [](auto& s) {
                                        SetParity(s, 0, 2);
                                        SetReceiverEnable(s, 0, true);
                                        SetTransmitterEnable(s, 0, true);
                                      })});
  EXPECT_EQ(Body(code, "usart_init"),
            (std::vector<std::string>{
                "    UCSRB = 0x00; /* receiver and transmitter off while it changes */",
                "    UCSRA = 0x00;",
                "    UCSRC = (1 << URSEL) | (1 << UPM1) | (1 << UCSZ1) | (1 << UCSZ0); /* 0xA6 */",
                "    UBRRH = 0x01; /* URSEL clear: UBRRH, not UCSRC */",
                "    UBRRL = 0xA0; /* UBRR 416 */",
                "    UCSRB = (1 << RXEN) | (1 << TXEN); /* 0x18 */",
            }));
  EXPECT_NE(code.find("\n// USART: 2400 Bps asked, 2398 Bps real, error -0.083%, 8E1, "),
            std::string::npos)
      << code;
  EXPECT_EQ(Count(code, "ISR("), 0u);
}

// A one-bit mode field (ATmega128's USART1: UMSEL1 at bit 6) and the record's
// own URSEL, which belongs to the window's MCU rule, not to the device.
TEST(DeviceCode, OneBitModeFieldAndNoUrselWhereNoAddressIsShared) {
  UsartChoice choice = Choice(1, 16, 9600, [](auto& s) { SetSynchronousMode(s, 0, true); });
  ASSERT_TRUE(choice.Settings.RegC[0] & URSEL);
  const std::string code = DeviceCode(Device("atmega128"), {choice});
  EXPECT_EQ(Body(code, "usart1_init")[2],
            "    UCSR1C = (1 << UMSEL1) | (1 << UCSZ11) | (1 << UCSZ10); /* 0x46 */");
  EXPECT_EQ(Body(code, "usart1_init")[3], "    UBRR1H = 0x00;");
}

TEST(DeviceCode, ReservedCodesAreWrittenAsTheyStandAndNamed) {
  // A typed character size (UCSZ 100) and the reserved parity UPM 01.
  const std::string code = DeviceCode(Device("atmega328p"), {Choice(0, 16, 9600, [](auto& s) {
                                        SetCharacterSize(s, 0, -1);
                                        SetParity(s, 0, 1);
                                      })});
  EXPECT_EQ(Body(code, "usart0_init")[2], "    UCSR0C = (1 << UPM00); /* 0x10 */");
  EXPECT_EQ(Body(code, "usart0_init")[5], "    UCSR0B = (1 << UCSZ02); /* 0x04 */");
  EXPECT_NE(code.find(", reserved character size UCSZ 100, reserved parity UPM 01, 1 stop bit, "),
            std::string::npos)
      << code;
}

TEST(DeviceCode, TheEdgesOfTwelveBits) {
  // 16.384e6 / 16 / 250 - 1 = 4095 exactly; 16e6 / 16 / 1e6 - 1 = 0.
  const std::string top = DeviceCode(Device("atmega328p"), {Choice(0, 16.384, 250)});
  EXPECT_EQ(Body(top, "usart0_init")[3], "    UBRR0H = 0x0F;");
  EXPECT_EQ(Body(top, "usart0_init")[4], "    UBRR0L = 0xFF; /* UBRR 4095 */");
  EXPECT_NE(top.find("F_CPU != 16384000UL\n"), std::string::npos);
  const std::string bottom = DeviceCode(Device("atmega328p"), {Choice(0, 16, 1000000)});
  EXPECT_EQ(Body(bottom, "usart0_init")[4], "    UBRR0L = 0x00; /* UBRR 0 */");
}

TEST(DeviceCode, NoUsartGivesTheDeviceAndTheIncludeOnly) {
  EXPECT_EQ(DeviceCode(Device("atmega64"), {}),
            "// USART set-up for the ATmega64 (avr-gcc -mmcu=atmega64): no USART given\n"
            "\n"
            "#include <avr/io.h>\n");
}

TEST(DeviceCode, BadInputsFail) {
  struct Row {
    const char* mcu;
    std::vector<UsartChoice> usarts;
    std::string message;
  };
  const Row rows[] = {
      {"atmega328p", {Choice(1, 16, 9600)}, "atmega328p has USART 0 only"},
      {"atmega2560",
       {Choice(0, 16, 9600), Choice(4, 16, 9600)},
       "atmega2560 has USARTs 0, 1, 2 and 3"},
      {"atmega162", {Choice(-1, 16, 9600)}, "atmega162 has USARTs 0 and 1"},
      {"atmega162", {Choice(1, 16, 9600), Choice(1, 16, 4800)}, "USART 1 is given twice"},
      // 16e6 / 16 / 50 - 1 = 19999; 16.384e6 / 16 / 249 - 1 = 4111.4.
      {"atmega328p",
       {Choice(0, 16, 50)},
       "atmega328p USART 0: UBRR 19999 does not fit 12 bits, 0 to 4095"},
      {"atmega328p",
       {Choice(0, 16.384, 249)},
       "atmega328p USART 0: UBRR 4111 does not fit 12 bits, 0 to 4095"},
      // 16e6 / 16 / 4e6 - 1 = -0.75.
      {"atmega8",
       {Choice(0, 16, 4000000)},
       "atmega8 USART 0: UBRR -1 does not fit 12 bits, 0 to 4095"},
      {"atmega8", {Choice(0, 16, 0)}, "atmega8 USART 0: rate 0 is not above zero"},
      {"atmega8", {Choice(0, 16, -9600)}, "atmega8 USART 0: rate -9600 is not above zero"},
      {"atmega8", {Choice(0, 0, 9600)}, "atmega8: clock 0 MHz is not above zero"},
      {"atmega162",
       {Choice(0, 16, 9600), Choice(1, 8, 9600)},
       "atmega162: the USARTs are given different clocks"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.message);
    EXPECT_EQ(FailureText([&] { DeviceCode(Device(r.mcu), r.usarts); }), r.message);
  }
}

}  // namespace
