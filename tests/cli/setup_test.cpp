// usartgen's readers: SETUP, FREQ and DEVICE, and the record they make.

#include "cli/setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/device_table.h"
#include "settings/link_budget.h"
#include "settings/usart_settings.h"
#include "tests/failure_text.h"

namespace {

using cli::UsartMode;
using cli::UsartSetup;
using cli::UsartSpeed;

TEST(ParseSetup, ReadsNumberRateFrameAndOptions) {
  struct Row {
    std::string text;
    UsartSetup want;
  };
  const std::vector<Row> rows = {
      {"0:115200,8N1,rx,tx,rxc",
       {.Number = 0, .Rate = "115200", .Receiver = true, .Transmitter = true, .RxComplete = true}},
      {"1:9600", {.Number = 1, .Rate = "9600"}},
      {"3:300,5O2,u2x,mpcm,txc,udre",
       {.Number = 3,
        .Rate = "300",
        .DataBits = 5,
        .Parity = 3,
        .TwoStopBits = true,
        .Speed = UsartSpeed::Double,
        .MultiProcessor = true,
        .TxComplete = true,
        .DataRegisterEmpty = true}},
      {"0:38400,9e1,normal,sync-rising",
       {.Number = 0,
        .Rate = "38400",
        .DataBits = 9,
        .Parity = 2,
        .Speed = UsartSpeed::Normal,
        .Mode = UsartMode::SynchronousRising}},
      {"00:0019200,7E2,SYNC-FALLING,Auto,auto",
       {.Number = 0,
        .Rate = "19200",
        .DataBits = 7,
        .Parity = 2,
        .TwoStopBits = true,
        .Mode = UsartMode::SynchronousFalling}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(cli::ParseSetup(row.text), row.want);
  }
  EXPECT_EQ(cli::FrameText(cli::ParseSetup("0:1,5O2")), "5O2");
  EXPECT_EQ(cli::FrameText(cli::ParseSetup("0:1")), "8N1");
}

TEST(ParseSetup, NamesWhatIsWrong) {
  const std::string frame = ": data bits 5 to 9, parity N, E or O, stop bits 1 or 2, as in 8N1";
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"115200", "a USART is N:BAUD[,FRAME][,OPTION]..., as in 0:115200,8N1,rx,tx"},
      {"a:9600", "USART number 'a' is not a whole number from 0"},
      {":9600", "USART number '' is not a whole number from 0"},
      {"0:abc", "rate 'abc' is not a positive whole number of Bd"},
      {"0:", "rate '' is not a positive whole number of Bd"},
      {"0:000", "rate '000' is not a positive whole number of Bd"},
      {"0:-9600", "rate '-9600' is not a positive whole number of Bd"},
      {"0:9600.5", "rate '9600.5' is not a positive whole number of Bd"},
      {"0:2147483648", "rate '2147483648' is out of range (1 to 2147483647 Bd)"},
      {"0:99999999999", "rate '99999999999' is out of range (1 to 2147483647 Bd)"},
      {"0:9600,8X1", "bad frame '8X1'" + frame},
      {"0:9600,4N1", "bad frame '4N1'" + frame},
      {"0:9600,8N3", "bad frame '8N3'" + frame},
      {"0:9600,8N1x", "bad frame '8N1x'" + frame},
      {"0:9600,rx,8N1", "the frame '8N1' comes right after the rate"},
      {"0:9600,fast",
       "unknown option 'fast' (the options: auto, normal, u2x, rx, tx, rxc, txc, udre, mpcm, "
       "sync-rising, sync-falling)"},
      {"0:9600,rx,",
       "unknown option '' (the options: auto, normal, u2x, rx, tx, rxc, txc, udre, "
       "mpcm, sync-rising, sync-falling)"},
      {"0:9600,normal,u2x", "'normal' and 'u2x' contradict each other"},
      {"0:9600,sync-rising,sync-falling", "'sync-rising' and 'sync-falling' contradict each other"},
      {"0:9600,mpcm,sync-rising", "'mpcm' is for asynchronous frames only, not with 'sync-rising'"},
      {"0:9600,sync-falling,mpcm",
       "'mpcm' is for asynchronous frames only, not with 'sync-falling'"},
  };
  for (const auto& [text, message] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FailureText([&text = text] { cli::ParseSetup(text); }), message);
  }
}

TEST(ClockMHzText, ReadsEveryFormAsTheCrystalBoxsMHz) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"16MHz", "16"},         {"7.3728MHz", "7.3728"}, {"16000000", "16"},
      {"16M", "16"},           {"7372800Hz", "7.3728"}, {"16000kHz", "16"},
      {"14745.6k", "14.7456"}, {"16mhz", "16"},         {".5MHz", "0.5"},
      {"020.500MHz", "20.5"},  {"100MHz", "100"},       {"1Hz", "0.000001"},
      {"1.5Hz", "0.0000015"},
  };
  for (const auto& [text, mhz] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(cli::ClockMHzText(text), mhz);
  }
}

TEST(ClockMHzText, RefusesWhatIsNoPositiveFrequencyUpTo100MHz) {
  const std::string form =
      " is not a frequency: write it as 16MHz, 7.3728MHz, 16M or 16000000 (Hz)";
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"0MHz", "clock '0MHz' is not a positive number"},
      {"0", "clock '0' is not a positive number"},
      {"0.000Hz", "clock '0.000Hz' is not a positive number"},
      {"-16MHz", "clock '-16MHz'" + form},
      {"16GHz", "clock '16GHz'" + form},
      {"16 MHz", "clock '16 MHz'" + form},
      {"", "clock ''" + form},
      {"MHz", "clock 'MHz'" + form},
      {"1.2.3MHz", "clock '1.2.3MHz'" + form},
      {"16.MHz", "clock '16.MHz'" + form},
      {"100.001MHz", "clock '100.001MHz' is out of range (up to 100 MHz)"},
      {"101M", "clock '101M' is out of range (up to 100 MHz)"},
      {"1000000000", "clock '1000000000' is out of range (up to 100 MHz)"},
  };
  for (const auto& [text, message] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FailureText([&text = text] { cli::ClockMHzText(text); }), message);
  }
}

TEST(ParseDevice, TakesEitherSpellingInAnyCase) {
  for (const char* text : {"atmega328p", "ATmega328P", "ATMEGA328P"})
    EXPECT_EQ(cli::ParseDevice(text).Mcu, "atmega328p") << text;
  EXPECT_EQ(cli::ParseDevice("ATMega16").Mcu, "atmega16");
}

TEST(ParseDevice, AnUnknownNameGetsTheNearestOnes) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"atmega329x", "unknown MCU 'atmega329x'; did you mean atmega3290?"},
      {"atmgea328p", "unknown MCU 'atmgea328p'; did you mean atmega328p?"},
      {"ATmega2650", "unknown MCU 'ATmega2650'; did you mean atmega2560?"},
      {"atmega328pb",
       "unknown MCU 'atmega328pb' (avr-libc 2.0.0 declares none of its registers); did you mean "
       "atmega328p?"},
      {"pic16f84", "unknown MCU 'pic16f84'; 'usartgen mcus' lists the known ones"},
      {"", "unknown MCU ''; 'usartgen mcus' lists the known ones"},
  };
  for (const auto& [text, message] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FailureText([&text = text] { cli::ParseDevice(text); }), message);
  }
}

TEST(UsartOf, SaysWhichUsartsTheDeviceHas) {
  EXPECT_EQ(cli::UsartOf(cli::ParseDevice("atmega2560"), 3).Ucsrb, "UCSR3B");
  const std::vector<std::pair<std::pair<std::string, int>, std::string>> rows = {
      {{"atmega328p", 1}, "atmega328p has USART 0 only"},
      {{"atmega32u4", 0}, "atmega32u4 has USART 1 only"},
      {{"atmega2560", 4}, "atmega2560 has USARTs 0, 1, 2 and 3"},
      {{"atmega128", 2}, "atmega128 has USARTs 0 and 1"},
  };
  for (const auto& [asked, message] : rows) {
    SCOPED_TRACE(asked.first);
    EXPECT_EQ(FailureText(
                  [&asked = asked] { cli::UsartOf(cli::ParseDevice(asked.first), asked.second); }),
              message);
  }
}

TEST(WindowMcuName, IsTheMcuBoxsSpellingForItsFiveOnly) {
  for (const char* name : {"ATMega8", "ATMega16", "ATMega32", "ATMega64", "ATMega128"})
    EXPECT_EQ(cli::WindowMcuName(cli::ParseDevice(name)), name);
  EXPECT_EQ(cli::WindowMcuName(cli::ParseDevice("atmega328p")), "");
  EXPECT_EQ(cli::WindowMcuName(cli::ParseDevice("atmega8515")), "");
}

// The register bytes are the data sheets' bit positions (UCSRnA: U2X 1, MPCM
// 0; UCSRnB: RXCIE 7, TXCIE 6, UDRIE 5, RXEN 4, TXEN 3, UCSZ2 2; UCSRnC:
// URSEL 7, UMSEL 6, UPM1:0 5:4, USBS 3, UCSZ1:0 2:1, UCPOL 0).
TEST(ChannelRecord, HoldsTheSetupAsTheWindowsBoxesWouldSetIt) {
  struct Row {
    std::string mcu, clock, setup;
    std::int32_t regA, regB, regC, divisor;
  };
  const std::vector<Row> rows = {
      // 16 MHz, 115200: -3.549 % at normal speed, 2.124 % at double speed.
      {"atmega328p", "16", "0:115200,8N1,rx,tx,rxc", 0x02, 0x98, 0x06, 1},
      // Within the recommended error at normal speed: it stays there.
      {"atmega328p", "16", "0:9600", 0x00, 0x00, 0x06, 2},
      {"atmega328p", "16", "0:115200,normal", 0x00, 0x00, 0x06, 2},
      {"atmega16", "7.3728", "0:9600,7E2,sync-rising", 0x00, 0x00, 0xED, 2},
      {"atmega16", "7.3728", "0:9600,5N1,sync-falling,u2x", 0x02, 0x00, 0xC0, 1},
      {"atmega2560", "16", "2:9600,9O1,mpcm,udre,txc,normal", 0x01, 0x64, 0x36, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mcu + " " + row.setup);
    const UsartSetup setup = cli::ParseSetup(row.setup);
    const devices::Device& device = cli::ParseDevice(row.mcu);
    const UsartSettings record =
        cli::ChannelRecord(cli::UsartOf(device, setup.Number), row.clock, setup);
    EXPECT_EQ(record.RegA[0], row.regA);
    EXPECT_EQ(record.RegB[0], row.regB);
    EXPECT_EQ(record.RegC[0], row.regC);
    EXPECT_EQ(record.SpeedDivisor[0], row.divisor);
    EXPECT_EQ(record.BaudRate[0], std::stoi(setup.Rate));
    EXPECT_EQ(record.CrystalMHz, std::stod(row.clock));
  }
}

TEST(ParseLinkOptions, ReadTolerancesClockSourcesPeersAndBitTimes) {
  EXPECT_EQ(cli::ParseTolerance("2%"), 20000000);
  EXPECT_EQ(cli::ParseTolerance("0.5%"), 5000000);
  EXPECT_EQ(cli::ParseTolerance("50PPM"), 50000);
  EXPECT_EQ(cli::ParseTolerance("2.5ppm"), 2500);
  EXPECT_EQ(cli::ParseTolerance("99.9999999%"), 999999999);
  EXPECT_EQ(cli::ParseClockSource("RC"), ClockSourceOf(ClockSourceKind::FactoryRc));
  EXPECT_EQ(cli::ParseClockSource("resonator"), ClockSourceOf(ClockSourceKind::CeramicResonator));
  EXPECT_EQ(cli::ParseClockSource("3%"), ClockSourceOf(ClockSourceKind::Given, 30000000));
  EXPECT_EQ(cli::ParsePeer("ft232r"), PeerOf(PeerKind::Ft232r));
  EXPECT_EQ(cli::ParsePeer("ft232r:100ppm"), PeerOf(PeerKind::Ft232r, 100000));
  EXPECT_EQ(cli::ParsePeer("same"), PeerOf(PeerKind::SameAvr));
  EXPECT_EQ(cli::ParsePeer("10039.2"), GivenRatePeer(10039.2, 0));
  EXPECT_EQ(cli::ParsePeer("57000:0.5%"), GivenRatePeer(57000, 5000000));
  // 104.2 us to 0.05 us: 1 / 2084 = 479.846 ppm, rounded up.
  const cli::BitTimeReading reading = cli::ParseBitTime("104.2us");
  EXPECT_DOUBLE_EQ(reading.Rate, 1e7 / 1042);
  EXPECT_EQ(reading.TolerancePpb, 479847);
  EXPECT_DOUBLE_EQ(cli::ParseBitTime("0.1042ms").Rate, 1e7 / 1042);
  EXPECT_EQ(FailureText([] { cli::ParseTolerance("100.0%"); }),
            "tolerance '100.0%' is out of range (0 up to, not including, 100%)");
  EXPECT_EQ(FailureText([] { cli::ParseTolerance("12345678901ppm"); }),
            "tolerance '12345678901ppm' is out of range (0 up to, not including, 100%)");
  EXPECT_EQ(FailureText([] { cli::ParseBitTime("104.2"); }),
            "bit time '104.2' is not a time: write it as 104.2us or 0.1042ms");
}

}  // namespace
