#include "devices/device_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/usart_settings.h"

namespace {

using devices::Bit;
using devices::Device;
using devices::FindDevice;
using devices::Usart;

// One USART as its data sheet and avr-libc's header name it.
struct ExpectedUsart {
  int number;
  std::string udr, ucsra, ucsrb, ucsrc, ubrrh, ubrrl;
  std::string rxen, ucsz2, ucsz0;  // a bit of each register's naming
  std::string ursel;               // empty: UBRRnH has an address of its own
  std::string umsel0, umsel1;      // umsel1 empty: a one-bit mode field
  std::string rxc, udre, txc;
};

struct ExpectedDevice {
  std::string_view mcu, name;
  std::vector<ExpectedUsart> usarts;
};

void PrintTo(const ExpectedDevice& device, std::ostream* os) { *os << device.mcu; }

const ExpectedUsart kMega328p0{
    0,         "UDR0",          "UCSR0A",          "UCSR0B",       "UCSR0C", "UBRR0H",
    "UBRR0L",  "RXEN0",         "UCSZ02",          "UCSZ00",       "",       "UMSEL00",
    "UMSEL01", "USART_RX_vect", "USART_UDRE_vect", "USART_TX_vect"};

// The ATmega640/1280/2560's four USARTs are named alike, n = 0 to 3.
ExpectedUsart Mega2560(int n) {
  const std::string d = std::to_string(n);
  return {n,
          "UDR" + d,
          "UCSR" + d + "A",
          "UCSR" + d + "B",
          "UCSR" + d + "C",
          "UBRR" + d + "H",
          "UBRR" + d + "L",
          "RXEN" + d,
          "UCSZ" + d + "2",
          "UCSZ" + d + "0",
          "",
          "UMSEL" + d + "0",
          "UMSEL" + d + "1",
          "USART" + d + "_RX_vect",
          "USART" + d + "_UDRE_vect",
          "USART" + d + "_TX_vect"};
}

// The ATmega8/16/32 family: no number in the names, UBRRH and UCSRC at one
// I/O address told apart by URSEL, one mode bit.
ExpectedUsart SharedNoNumber(std::string rxc, std::string udre, std::string txc) {
  return {0,       "UDR",          "UCSRA",         "UCSRB",       "UCSRC", "UBRRH",
          "UBRRL", "RXEN",         "UCSZ2",         "UCSZ0",       "URSEL", "UMSEL",
          "",      std::move(rxc), std::move(udre), std::move(txc)};
}

// Facts from the data sheets' register and vector tables, in avr-libc's
// spelling.
const std::vector<ExpectedDevice> kExpected = {
    {"atmega328p", "ATmega328P", {kMega328p0}},
    {"atmega2560", "ATmega2560", {Mega2560(0), Mega2560(1), Mega2560(2), Mega2560(3)}},
    // USART1 only: USB takes the place of USART0.
    {"atmega32u4",
     "ATmega32U4",
     {{1, "UDR1", "UCSR1A", "UCSR1B", "UCSR1C", "UBRR1H", "UBRR1L", "RXEN1", "UCSZ12", "UCSZ10", "",
       "UMSEL10", "UMSEL11", "USART1_RX_vect", "USART1_UDRE_vect", "USART1_TX_vect"}}},
    // Two USARTs, each sharing UBRRnH with UCSRnC, each with its own URSELn.
    {"atmega162",
     "ATmega162",
     {{0, "UDR0", "UCSR0A", "UCSR0B", "UCSR0C", "UBRR0H", "UBRR0L", "RXEN0", "UCSZ02", "UCSZ00",
       "URSEL0", "UMSEL0", "", "USART0_RXC_vect", "USART0_UDRE_vect", "USART0_TXC_vect"},
      {1, "UDR1", "UCSR1A", "UCSR1B", "UCSR1C", "UBRR1H", "UBRR1L", "RXEN1", "UCSZ12", "UCSZ10",
       "URSEL1", "UMSEL1", "", "USART1_RXC_vect", "USART1_UDRE_vect", "USART1_TXC_vect"}}},
    {"atmega8", "ATmega8", {SharedNoNumber("USART_RXC_vect", "USART_UDRE_vect", "USART_TXC_vect")}},
    {"atmega16",
     "ATmega16",
     {SharedNoNumber("USART_RXC_vect", "USART_UDRE_vect", "USART_TXC_vect")}},
    // Its header keeps the misspelt USARTRXC_vect beside the right name.
    {"atmega16a",
     "ATmega16A",
     {SharedNoNumber("USART_RXC_vect", "USART_UDRE_vect", "USART_TXC_vect")}},
    // Its header writes UCSRC as an alias of UBRRH.
    {"atmega32",
     "ATmega32",
     {SharedNoNumber("USART_RXC_vect", "USART_UDRE_vect", "USART_TXC_vect")}},
    {"atmega8515",
     "ATmega8515",
     {SharedNoNumber("USART_RX_vect", "USART_UDRE_vect", "USART_TX_vect")}},
    // UDR without a number, but USART0_ vectors; UCSRC with an address of its
    // own.
    {"atmega169",
     "ATmega169",
     {{0, "UDR", "UCSRA", "UCSRB", "UCSRC", "UBRRH", "UBRRL", "RXEN", "UCSZ2", "UCSZ0", "", "UMSEL",
       "", "USART0_RX_vect", "USART0_UDRE_vect", "USART0_TX_vect"}}},
    // USART_RX and USART_UDRE, but USART0_TX: the other spellings are poisoned.
    {"atmega3250",
     "ATmega3250",
     {{0, "UDR0", "UCSR0A", "UCSR0B", "UCSR0C", "UBRR0H", "UBRR0L", "RXEN0", "UCSZ02", "UCSZ00", "",
       "UMSEL0", "", "USART_RX_vect", "USART_UDRE_vect", "USART0_TX_vect"}}},
    // UMSEL0 and UMSEL1 are one bit each of two USARTs here...
    {"atmega128",
     "ATmega128",
     {{0, "UDR0", "UCSR0A", "UCSR0B", "UCSR0C", "UBRR0H", "UBRR0L", "RXEN0", "UCSZ02", "UCSZ00", "",
       "UMSEL0", "", "USART0_RX_vect", "USART0_UDRE_vect", "USART0_TX_vect"},
      {1, "UDR1", "UCSR1A", "UCSR1B", "UCSR1C", "UBRR1H", "UBRR1L", "RXEN1", "UCSZ12", "UCSZ10", "",
       "UMSEL1", "", "USART1_RX_vect", "USART1_UDRE_vect", "USART1_TX_vect"}}},
    // ... and the two bits of one USART's mode field here. avr-libc has both
    // USART_ and USART0_ vectors; the registers carry no number, nor do the
    // vectors taken.
    {"attiny2313a",
     "ATtiny2313A",
     {{0, "UDR", "UCSRA", "UCSRB", "UCSRC", "UBRRH", "UBRRL", "RXEN", "UCSZ2", "UCSZ0", "",
       "UMSEL0", "UMSEL1", "USART_RX_vect", "USART_UDRE_vect", "USART_TX_vect"}}},
};

class DataSheetFacts : public testing::TestWithParam<ExpectedDevice> {};

TEST_P(DataSheetFacts, MatchTheTable) {
  const ExpectedDevice& expected = GetParam();
  const Device* device = FindDevice(expected.mcu);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Mcu, expected.mcu);
  EXPECT_EQ(device->Name, expected.name);
  ASSERT_EQ(device->Usarts.size(), expected.usarts.size());
  for (std::size_t i = 0; i < expected.usarts.size(); ++i) {
    const ExpectedUsart& e = expected.usarts[i];
    const Usart& u = device->Usarts[i];
    SCOPED_TRACE("USART" + std::to_string(e.number));
    EXPECT_EQ(u.Number, e.number);
    EXPECT_EQ(device->FindUsart(e.number), &u);
    EXPECT_EQ(u.Udr, e.udr);
    EXPECT_EQ(u.Ucsra, e.ucsra);
    EXPECT_EQ(u.Ucsrb, e.ucsrb);
    EXPECT_EQ(u.Ucsrc, e.ucsrc);
    EXPECT_EQ(u.Ubrrh, e.ubrrh);
    EXPECT_EQ(u.Ubrrl, e.ubrrl);
    EXPECT_EQ(u.Rxen.Name, e.rxen);
    EXPECT_EQ(u.Ucsz2.Name, e.ucsz2);
    EXPECT_EQ(u.Ucsz0.Name, e.ucsz0);
    EXPECT_EQ(u.SharedAddress, !e.ursel.empty());
    EXPECT_EQ(u.Ursel.Name, e.ursel);
    EXPECT_EQ(u.ModeWidth, e.umsel1.empty() ? 1 : 2);
    EXPECT_EQ(u.Umsel0.Name, e.umsel0);
    EXPECT_EQ(u.Umsel1.Name, e.umsel1);
    EXPECT_EQ(u.RxcVector, e.rxc);
    EXPECT_EQ(u.UdreVector, e.udre);
    EXPECT_EQ(u.TxcVector, e.txc);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, DataSheetFacts, testing::ValuesIn(kExpected),
                         [](const testing::TestParamInfo<ExpectedDevice>& info) {
                           return std::string(info.param.mcu);
                         });

TEST(DeviceTable, UsartNumbersTheDeviceLacksAreNotFound) {
  EXPECT_EQ(FindDevice("atmega32u4")->FindUsart(0), nullptr);
  EXPECT_EQ(FindDevice("atmega328p")->FindUsart(1), nullptr);
  EXPECT_EQ(FindDevice("atmega2560")->FindUsart(4), nullptr);
  EXPECT_EQ(FindDevice("atmega162")->FindUsart(-1), nullptr);
}

// Every classic USART has the same layout (the data sheets' register
// descriptions): the table must hold it for every device, whatever the
// names.
TEST(DeviceTable, EveryUsartHasTheClassicBitLayout) {
  auto expect = [](const Bit& bit, int position, std::string_view what) {
    EXPECT_FALSE(bit.Name.empty()) << what;
    EXPECT_EQ(bit.Position, position) << what << " " << bit.Name;
  };
  for (const Device& device : devices::AllDevices()) {
    for (const Usart& u : device.Usarts) {
      SCOPED_TRACE(std::string(device.Mcu) + " USART" + std::to_string(u.Number));
      expect(u.U2x, 1, "U2X");
      expect(u.Mpcm, 0, "MPCM");
      expect(u.Rxcie, 7, "RXCIE");
      expect(u.Txcie, 6, "TXCIE");
      expect(u.Udrie, 5, "UDRIE");
      expect(u.Rxen, 4, "RXEN");
      expect(u.Txen, 3, "TXEN");
      expect(u.Ucsz2, 2, "UCSZ2");
      expect(u.Umsel0, 6, "UMSEL0");
      expect(u.Upm1, 5, "UPM1");
      expect(u.Upm0, 4, "UPM0");
      expect(u.Usbs, 3, "USBS");
      expect(u.Ucsz1, 2, "UCSZ1");
      expect(u.Ucsz0, 1, "UCSZ0");
      expect(u.Ucpol, 0, "UCPOL");
      if (u.SharedAddress) {
        expect(u.Ursel, 7, "URSEL");
      } else {
        EXPECT_TRUE(u.Ursel.Name.empty()) << u.Ursel.Name;
      }
      ASSERT_TRUE(u.ModeWidth == 1 || u.ModeWidth == 2) << u.ModeWidth;
      if (u.ModeWidth == 2) {
        expect(u.Umsel1, 7, "UMSEL1");
      } else {
        EXPECT_TRUE(u.Umsel1.Name.empty()) << u.Umsel1.Name;
      }
      for (std::string_view vector : {u.RxcVector, u.UdreVector, u.TxcVector})
        EXPECT_TRUE(vector.starts_with("USART") && vector.ends_with("_vect")) << vector;
      EXPECT_NE(u.RxcVector, u.UdreVector);
      EXPECT_NE(u.UdreVector, u.TxcVector);
      EXPECT_NE(u.RxcVector, u.TxcVector);
    }
  }
}

TEST(DeviceTable, DevicesAreSortedUniqueAndSpeltAsTheirMcuName) {
  const auto all = devices::AllDevices();
  ASSERT_FALSE(all.empty());
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].Mcu, all[i].Mcu);
  for (const Device& device : all) {
    std::string lower(device.Name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(lower, device.Mcu);
    EXPECT_FALSE(device.Usarts.empty()) << device.Mcu;
    for (std::size_t i = 1; i < device.Usarts.size(); ++i)
      EXPECT_LT(device.Usarts[i - 1].Number, device.Usarts[i].Number) << device.Mcu;
  }
}

// The window's five MCUs, as its MCU box spells them, with their USART
// counts.
TEST(DeviceTable, HoldsTheWindowsMcus) {
  for (const McuModel& model : kMcuModels) {
    const Device* device = FindDevice(model.Name);
    ASSERT_NE(device, nullptr) << model.Name;
    EXPECT_EQ(static_cast<int>(device->Usarts.size()), model.Usarts) << model.Name;
  }
}

TEST(DeviceTable, FindsTheMcuNameAndTheDataSheetSpellingInAnyCase) {
  for (std::string_view text : {"atmega328p", "ATmega328P", "ATMEGA328P", "AtMeGa328p"}) {
    const Device* device = FindDevice(text);
    ASSERT_NE(device, nullptr) << text;
    EXPECT_EQ(device->Mcu, "atmega328p") << text;
  }
  ASSERT_NE(FindDevice("AT90USB1286"), nullptr);
  EXPECT_EQ(FindDevice("AT90USB1286")->Mcu, "at90usb1286");
}

// Not in the table: unknown names and near misses, an XMEGA (struct-style
// USARTs), LIN-only parts, old UARTs without UCSRnC, parts avr-libc 2.0.0
// declares no registers of, and parts avr-gcc 5.4 does not know.
TEST(DeviceTable, LeavesOutWhatIsNoClassicUsartDevice) {
  for (std::string_view text :
       {"", "atmega", "atmega329x", "atmega328p ", " atmega328p", "atxmega128a1", "attiny167",
        "atmega16m1", "at90s8515", "atmega161", "atmega163", "atmega103", "attiny13", "atmega328pb",
        "atmega324pb"}) {
    EXPECT_EQ(FindDevice(text), nullptr) << "'" << text << "'";
  }
}

TEST(DeviceTable, NamesTheAtmega328pbAsAcceptedButUndeclared) {
  const auto undeclared = devices::UndeclaredDevices();
  EXPECT_NE(std::find(undeclared.begin(), undeclared.end(), "atmega328pb"), undeclared.end());
  EXPECT_EQ(devices::AvrLibcVersion(), "2.0.0");
}

}  // namespace
