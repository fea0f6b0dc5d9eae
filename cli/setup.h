#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/device_table.h"
#include "settings/link_budget.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"

// The command line's inputs, read into the window's own record through the
// window's option operations. Every reader throws Failure with a message that
// names what is wrong; the caller adds the option and its value.
namespace cli {

// The command line's numbers are written with ".", whatever the locale.
inline const NumberFormat kFormat{"."};

enum class UsartSpeed { Auto, Normal, Double };
enum class UsartMode { Asynchronous, SynchronousRising, SynchronousFalling };

// One --usart N:BAUD[,FRAME][,OPTION]...
struct UsartSetup {
  int Number = 0;
  std::string Rate;  // decimal digits, 1 to 2147483647
  int DataBits = 8;
  int Parity = 0;  // SetParity's index: 0 none, 2 even, 3 odd
  bool TwoStopBits = false;
  UsartSpeed Speed = UsartSpeed::Auto;
  UsartMode Mode = UsartMode::Asynchronous;
  bool Receiver = false, Transmitter = false, MultiProcessor = false;
  bool RxComplete = false, TxComplete = false, DataRegisterEmpty = false;

  bool operator==(const UsartSetup&) const = default;
};

UsartSetup ParseSetup(std::string_view text);

// "8N1", as the setup's frame is written.
std::string FrameText(const UsartSetup& setup);

// A FREQ (16MHz, 7.3728MHz, 16M, 16000000, 16000kHz) as the crystal box's
// text in MHz: "16", "7.3728". Positive, at most 100 MHz.
std::string ClockMHzText(std::string_view text);

// A clock tolerance in parts per billion: a decimal number with "%" or
// "ppm" ("2%", "0.5%", "50ppm", "2.5ppm"), exact to the ppb, from 0 up to
// (not including) 100%.
std::int64_t ParseTolerance(std::string_view text);

// --clock-source: crystal, resonator, rc (factory calibration), rc-calibrated
// or a tolerance as ParseTolerance's. Any case.
ClockSource ParseClockSource(std::string_view text);

// A rate in Bd with an optional decimal fraction ("9600", "10039.2"), above
// 0 and at most 2147483647, taken at the nearest double.
double ParseRate(std::string_view text);

// A scope's bit time ("104.2us", "0.1042ms"; units s, ms, us or µs, ns): its
// rate, and the reading's tolerance, half a unit of its last digit (ppb,
// rounded up): 104.2us is 9596.93 Bd +-479.847 ppm.
struct BitTimeReading {
  double Rate = 0;
  std::int64_t TolerancePpb = 0;
};
BitTimeReading ParseBitTime(std::string_view text);

// --peer: unknown, exact, same, ft232r[:TOL], atmega16u2 or RATE[:TOL], the
// rate in Bd with an optional decimal fraction ("9600", "10039.2"), exact
// without a tolerance. Any case.
Peer ParsePeer(std::string_view text);

// By -mmcu name or data-sheet spelling, any case. An unknown name's message
// gives the nearest names.
const devices::Device& ParseDevice(std::string_view text);

// The -mmcu names nearest to text (edit distance, an "x" standing for any
// digit as in family names like ATmega329x), best first; empty when none is
// near.
std::vector<std::string> NearestDevices(std::string_view text);

// The device's USART of that number; throws "atmega328p has USART 0 only".
const devices::Usart& UsartOf(const devices::Device& device, int number);

// The device as the window's MCU box spells it ("ATMega16"), for the five it
// offers; empty for every other device.
std::string WindowMcuName(const devices::Device& device);

// The setup on one channel of the record, through the option operations the
// window's boxes run, the crystal already set. Auto speed is normal speed,
// switched to double speed where CheckBaud says the other speed is better.
void ApplySetup(UsartSettings& record, int channel, const UsartSetup& setup);

// A record for one USART on channel 0: the start-up record, URSEL as the
// USART has it, the clock (ClockMHzText's form) and the setup.
UsartSettings ChannelRecord(const devices::Usart& usart, const std::string& clockMHz,
                            const UsartSetup& setup);

}  // namespace cli
