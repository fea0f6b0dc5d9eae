// usartgen.exe under Wine writes what the Linux build writes: the same
// bytes on standard output (LF line ends, as -o writes them on either
// system) and the same exit status.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/wine/wine_harness.h"

namespace {

using namespace wine;
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

Ran Usartgen(const Args& args) {
  Args command{"wine", USARTGEN_PROGRAM};
  command.insert(command.end(), args.begin(), args.end());
  return Run(command);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What the Linux build writes. Its numbers by the data sheet's formulas:
// 16 MHz / (8 x 17) = 117647 Bd, +2.124 %; 7.3728 MHz / (16 x 48) = 9600 Bd
// and / (8 x 24) = 38400 Bd; 16 MHz / (16 x 104) = 9615 Bd, / (16 x 4) =
// 250000 Bd.
const char kAtmega328p[] =
    R"text(// USART set-up for the ATmega328P (avr-gcc -mmcu=atmega328p), clock 16 MHz
// USART0: 115200 Bps asked, 117647 Bps real, error 2.124%, 8N1, asynchronous, double speed

#include <avr/io.h>
#include <avr/interrupt.h>

#if defined(F_CPU) && F_CPU != 16000000UL
#error "this USART set-up is for a 16 MHz clock (F_CPU 16000000UL)"
#endif

void usart0_init(void)
{
    UCSR0B = 0x00; /* receiver and transmitter off while it changes */
    UCSR0A = (1 << U2X0); /* 0x02 */
    UCSR0C = (1 << UCSZ01) | (1 << UCSZ00); /* 0x06 */
    UBRR0H = 0x00;
    UBRR0L = 0x10; /* UBRR 16 */
    UCSR0B = (1 << RXCIE0) | (1 << RXEN0) | (1 << TXEN0); /* 0x98 */
}

ISR(USART_RX_vect)
{
    /* a character has arrived in UDR0 */
}
)text";

const char kAtmega162[] =
    R"text(// USART set-up for the ATmega162 (avr-gcc -mmcu=atmega162), clock 7.3728 MHz
// USART0: 9600 Bps asked, 9600 Bps real, error 0.000%, 7E2, asynchronous, normal speed
// USART1: 38400 Bps asked, 38400 Bps real, error 0.000%, 8N1, asynchronous, double speed

#include <avr/io.h>
#include <avr/interrupt.h>

#if defined(F_CPU) && F_CPU != 7372800UL
#error "this USART set-up is for a 7.3728 MHz clock (F_CPU 7372800UL)"
#endif

void usart0_init(void)
{
    UCSR0B = 0x00; /* receiver and transmitter off while it changes */
    UCSR0A = 0x00;
    UCSR0C = (1 << URSEL0) | (1 << UPM01) | (1 << USBS0) | (1 << UCSZ01); /* 0xAC */
    UBRR0H = 0x00; /* URSEL0 clear: UBRR0H, not UCSR0C */
    UBRR0L = 0x2F; /* UBRR 47 */
    UCSR0B = (1 << RXCIE0) | (1 << RXEN0) | (1 << TXEN0); /* 0x98 */
}

void usart1_init(void)
{
    UCSR1B = 0x00; /* receiver and transmitter off while it changes */
    UCSR1A = (1 << U2X1); /* 0x02 */
    UCSR1C = (1 << URSEL1) | (1 << UCSZ11) | (1 << UCSZ10); /* 0x86 */
    UBRR1H = 0x00; /* URSEL1 clear: UBRR1H, not UCSR1C */
    UBRR1L = 0x17; /* UBRR 23 */
    UCSR1B = (1 << UDRIE1) | (1 << TXEN1); /* 0x28 */
}

ISR(USART0_RXC_vect)
{
    /* a character has arrived in UDR0 */
}

ISR(USART1_UDRE_vect)
{
    /* UDR1 is empty: write the next character, or clear UDRIE1 */
}
)text";

const char kAtmega2560Check[] = R"text(atmega2560 at 16 MHz
USART0: 115200 Bd, 8N1, asynchronous, double speed (U2X)
  UBRR         16
  real rate    117647 Bd
  error        2.124 %
  recommended  ±1.500 %
  maximum      -4.000 % to +3.900 %
  verdict      marginal: beyond the recommended error, within the maximum
USART1: 9600 Bd, 7E2, asynchronous, normal speed
  UBRR         103
  real rate    9615 Bd
  error        0.156 %
  recommended  ±2.000 %
  maximum      -4.540 % to +4.580 %
  verdict      good: within the recommended error
USART2: 250000 Bd, 8N1, asynchronous, normal speed
  UBRR         3
  real rate    250000 Bd
  error        0.000 %
  recommended  ±2.000 %
  maximum      -4.540 % to +4.580 %
  verdict      good: within the recommended error
USART3: 230400 Bd, 8N1, asynchronous, normal speed
  UBRR         3
  real rate    250000 Bd
  error        8.507 %
  recommended  ±2.000 %
  maximum      -4.540 % to +4.580 %
  verdict      bad: beyond the maximum error; double speed (U2X) does better: UBRR 8, -3.549 %, marginal
USART0, USART3 are beyond the recommended error
)text";

const char kWarning328p[] =
    "usartgen: warning: USART0 at 115200 Bd, 8N1, double speed (U2X): the error 2.124 % is "
    "beyond the recommended error (recommended ±1.500 %, maximum -4.000 % to +3.900 %)\n";

struct Case {
  const char* Name;
  Args Arguments;
  int Status;
  std::string Out;
};

TEST(WineUsartgen, WritesTheLinuxBuildsTextsAndExitStatus) {
  const std::vector<Case> cases = {
      {"code atmega328p",
       {"code", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:115200,8N1,rx,tx,rxc"},
       0,
       kAtmega328p},
      {"code atmega162",
       {"code", "--mcu", "ATmega162", "--clock", "7.3728MHz", "--usart", "0:9600,7E2,rx,tx,rxc",
        "--usart", "1:38400,8N1,u2x,tx,udre"},
       0,
       kAtmega162},
      {"check atmega2560",
       {"check", "--mcu", "atmega2560", "--clock", "16MHz", "--usart", "0:115200", "--usart",
        "1:9600,7E2", "--usart", "2:250000,normal", "--usart", "3:230400,normal"},
       1,
       kAtmega2560Check},
      // The Linux build's own texts, written when this was built.
      {"mcus", {"mcus"}, 0, ReadAll(LINUX_MCUS)},
      {"mcus --json", {"mcus", "--json"}, 0, ReadAll(LINUX_MCUS_JSON)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(c.Out.empty());
    const Ran ran = Usartgen(c.Arguments);
    EXPECT_EQ(ran.Status, c.Status) << ran.Err;
    EXPECT_EQ(ran.Out, c.Out);
  }
}

TEST(WineUsartgen, WarnsAndFailsAsTheLinuxBuildDoes) {
  Ran ran = Usartgen(
      {"code", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:115200,8N1,rx,tx,rxc"});
  EXPECT_EQ(ran.Err, kWarning328p);
  ran = Usartgen({"code", "--mcu", "atmega329x", "--clock", "16MHz", "--usart", "0:9600"});
  EXPECT_EQ(ran.Status, 2);
  EXPECT_EQ(ran.Out, "");
  EXPECT_EQ(ran.Err,
            "usartgen: --mcu atmega329x: unknown MCU 'atmega329x'; did you mean atmega3290?\n");
}

// -o replaces a file that is there, which a plain rename does not on Windows.
TEST(WineUsartgen, OutputFileIsWrittenAndReplacedWithTheSameBytes) {
  char made[] = "/tmp/usartgen-wine-XXXXXX";
  ASSERT_TRUE(mkdtemp(made));
  const fs::path folder = made;
  struct Cleanup {
    fs::path folder;
    ~Cleanup() { fs::remove_all(folder); }
  } cleanup{folder};
  const fs::path file = folder / "uart.c";
  std::ofstream(file) << "before\n";
  const Ran ran = Usartgen({"code", "--mcu", "atmega328p", "--clock", "16MHz", "--usart",
                            "0:115200,8N1,rx,tx,rxc", "-o", "Z:" + file.string()});
  EXPECT_EQ(ran.Status, 0) << ran.Err;
  EXPECT_EQ(ran.Out, "");
  EXPECT_EQ(ReadAll(file), kAtmega328p);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"uart.c"});
}

}  // namespace
