// DeviceCode for every device of the table through the real AVR tool chain:
// it builds clean, its handlers sit at avr-libc's vector numbers (read here
// from the preprocessor, not from the table), its F_CPU guard stops another
// clock, and on the devices simavr has a core for, the init code sets the
// UBRR and the frame the code was made for.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "devices/device_table.h"
#include "preview/device_code.h"
#include "settings/options.h"
#include "settings/usart_settings.h"

namespace devices {
void PrintTo(const Device& device, std::ostream* os) { *os << device.Mcu; }
}  // namespace devices

namespace {

struct Output {
  int status = -1;
  std::string text;
};

// Runs a shell command; stderr goes with stdout unless redirected in it.
Output RunCommand(const std::string& command) {
  Output out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.text.append(buffer, n);
  out.status = pclose(pipe);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// avr-libc's vector numbers for the device: "#define USART_RX_vect _VECTOR(18)".
std::map<std::string, int> VectorNumbers(const std::string& mcu) {
  const Output cpp = RunCommand(std::string(AVR_GCC) + " -mmcu=" + mcu +
                                " -E -dM -include avr/io.h -x c /dev/null 2>&1");
  EXPECT_EQ(cpp.status, 0) << cpp.text;
  std::map<std::string, int> numbers;
  const std::regex define(R"(^#define (\w+_vect) _VECTOR\(([0-9]+)\)$)");
  for (const std::string& line : Lines(cpp.text)) {
    std::smatch match;
    if (std::regex_match(line, match, define)) numbers[match[1]] = std::stoi(match[2]);
  }
  return numbers;
}

// The interrupt vectors the program defines itself; the rest are avr-libc's
// weak default.
std::vector<int> DefinedVectors(const std::string& elf) {
  const Output nm = RunCommand(std::string(AVR_NM) + " " + elf + " 2>&1");
  EXPECT_EQ(nm.status, 0) << nm.text;
  std::vector<int> vectors;
  const std::regex defined(R"(^[0-9a-f]+ T __vector_([0-9]+)$)");
  for (const std::string& line : Lines(nm.text)) {
    std::smatch match;
    if (std::regex_match(line, match, defined)) vectors.push_back(std::stoi(match[1]));
  }
  std::ranges::sort(vectors);
  return vectors;
}

// One USART's set-up by its place on the device, at 16 MHz (f / 16 = 1e6 Hz):
// rate, UBRR = f / (16 or 8) / rate - 1 exactly, and the frame simavr names.
struct Plan {
  std::int32_t baud;
  bool doubleSpeed;
  int sizeIndex;  // the window's character-size box: 0..4 for 5..9 bits
  int parityIndex;
  bool twoStops;
  int ubrr;
  int dataBits, stopBits;
};
constexpr Plan kPlans[] = {
    {1000, false, 3, 0, false, 999, 8, 1},  // 8N1
    {500, true, 2, 2, true, 3999, 7, 2},    // 7E2 at double speed: 2e6 / 500 - 1
    {4000, false, 0, 0, false, 249, 5, 1},  // 5N1
    {400, false, 1, 3, true, 2499, 6, 2},   // 6O2
};
constexpr double kMhz = 16;

UsartChoice Asynchronous(int number, const Plan& plan) {
  UsartChoice choice{number, {}};
  UsartSettings& s = choice.Settings;
  ResetSettings(s);
  s.CrystalMHz = kMhz;
  s.BaudRate[0] = plan.baud;
  SetDoubleSpeed(s, 0, plan.doubleSpeed);
  SetCharacterSize(s, 0, plan.sizeIndex);
  SetParity(s, 0, plan.parityIndex);
  SetTwoStopBits(s, 0, plan.twoStops);
  SetReceiverEnable(s, 0, true);
  SetTransmitterEnable(s, 0, true);
  SetRxCompleteInterrupt(s, 0, true);
  SetTxCompleteInterrupt(s, 0, true);
  SetDataRegisterEmptyInterrupt(s, 0, true);
  return choice;
}

std::vector<UsartChoice> EveryUsart(const devices::Device& device) {
  std::vector<UsartChoice> usarts;
  for (std::size_t i = 0; i < device.Usarts.size(); ++i)
    usarts.push_back(Asynchronous(device.Usarts[i].Number, kPlans[i % std::size(kPlans)]));
  SetMultiProcessorMode(usarts.front().Settings, 0, true);
  return usarts;
}

// Every USART synchronous, UCPOL 1, 9O1: the bits the asynchronous build
// leaves out.
std::vector<UsartChoice> EveryUsartSynchronous(const devices::Device& device) {
  std::vector<UsartChoice> usarts;
  for (const devices::Usart& usart : device.Usarts) {
    UsartChoice choice = Asynchronous(usart.Number, kPlans[0]);
    SetCharacterSize(choice.Settings, 0, 4);
    SetParity(choice.Settings, 0, 3);
    SetSynchronousMode(choice.Settings, 0, true);
    SetClockPolarity(choice.Settings, 0, true);
    usarts.push_back(choice);
  }
  return usarts;
}

std::string InitName(const devices::Usart& usart) {
  return usart.Udr == "UDR" ? "usart_init" : "usart" + std::to_string(usart.Number) + "_init";
}

const char* const kHertz = "16000000UL";

class DeviceAvrTest : public ::testing::TestWithParam<devices::Device> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(AVR_GCC))
        << "avr-gcc not found at configure time; scripts/dev installs gcc-avr";
    ASSERT_TRUE(std::filesystem::exists(AVR_NM))
        << "avr-nm not found at configure time; scripts/dev installs binutils-avr";
    // Its own folder: other builds of the tree may run these tests at the same time.
    std::string pattern = ::testing::TempDir() + "device_avr_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }

  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  const devices::Device& device() const { return GetParam(); }

  // Writes the source and runs avr-gcc on it with those flags.
  Output Gcc(const std::string& name, const std::string& source, const std::string& flags) {
    const std::string file = dir + "/" + name + ".c";
    std::ofstream(file) << source;
    return RunCommand(std::string(AVR_GCC) + " -mmcu=" + std::string(device().Mcu) +
                      " -Os -Wall -Wextra -Werror " + flags + " " + file + " 2>&1");
  }

  std::string dir;
};

std::string DeviceName(const ::testing::TestParamInfo<devices::Device>& info) {
  return std::string(info.param.Mcu);
}

TEST_P(DeviceAvrTest, BuildsCleanWithEveryHandlerAtItsVector) {
  std::string calls;
  for (const devices::Usart& usart : device().Usarts) calls += "    " + InitName(usart) + "();\n";
  const std::string source = DeviceCode(device(), EveryUsart(device())) + "\nint main(void)\n{\n" +
                             calls + "    sei();\n    for (;;) {\n    }\n}\n";
  const std::string elf = dir + "/async.elf";
  const Output gcc = Gcc("async", source, "-o " + elf);
  ASSERT_EQ(gcc.status, 0) << gcc.text << "\n--- source ---\n" << source;
  EXPECT_EQ(gcc.text, "");

  const std::map<std::string, int> numbers = VectorNumbers(std::string(device().Mcu));
  std::vector<int> expected;
  for (const devices::Usart& usart : device().Usarts) {
    for (std::string_view vector : {usart.RxcVector, usart.UdreVector, usart.TxcVector}) {
      const auto found = numbers.find(std::string(vector));
      ASSERT_NE(found, numbers.end()) << vector << " is no vector of avr-libc's";
      expected.push_back(found->second);
    }
  }
  std::ranges::sort(expected);
  EXPECT_EQ(DefinedVectors(elf), expected);
}

TEST_P(DeviceAvrTest, SynchronousBuildsCleanAndTheGuardStopsAnotherClock) {
  const std::string source = DeviceCode(device(), EveryUsartSynchronous(device()));
  const Output same = Gcc("sync", source, std::string("-c -DF_CPU=") + kHertz + " -o /dev/null");
  EXPECT_EQ(same.status, 0) << same.text << "\n--- source ---\n" << source;
  EXPECT_EQ(same.text, "");
  const Output other = Gcc("sync", source, "-fsyntax-only -DF_CPU=8000000UL");
  EXPECT_NE(other.status, 0);
  EXPECT_NE(
      other.text.find("#error \"this USART set-up is for a 16 MHz clock (F_CPU 16000000UL)\""),
      std::string::npos)
      << other.text;
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, DeviceAvrTest, ::testing::ValuesIn(devices::AllDevices()),
                         DeviceName);

// The devices of the table that Debian's simavr 1.6 has a core for.
const std::vector<std::string> kSimulated = {
    "at90usb162",    "atmega128",     "atmega1280",  "atmega1281", "atmega1284",  "atmega1284p",
    "atmega128rfa1", "atmega128rfr2", "atmega16",    "atmega164p", "atmega164pa", "atmega168",
    "atmega168p",    "atmega168pa",   "atmega2560",  "atmega32",   "atmega324a",  "atmega324p",
    "atmega324pa",   "atmega328",     "atmega328p",  "atmega32u4", "atmega48",    "atmega48p",
    "atmega48pa",    "atmega644",     "atmega644p",  "atmega8",    "atmega88",    "atmega88p",
    "atmega88pa",    "attiny2313",    "attiny2313a", "attiny4313",
};

TEST(Simavr, SimulatesExactlyTheDevicesItHasACoreFor) {
  ASSERT_TRUE(std::filesystem::exists(SIMAVR))
      << "simavr not found at configure time; scripts/dev installs simavr";
  const Output list = RunCommand(std::string(SIMAVR) + " --list-cores 2>&1");
  // It lists them and exits with status 1.
  ASSERT_TRUE(list.text.starts_with("Supported AVR cores:")) << list.text;
  std::set<std::string> cores;
  std::istringstream words(list.text);
  for (std::string word; words >> word;) cores.insert(word);
  std::vector<std::string> simulated;
  for (const devices::Device& device : devices::AllDevices())
    if (cores.contains(std::string(device.Mcu))) simulated.emplace_back(device.Mcu);
  EXPECT_EQ(simulated, kSimulated) << list.text;
}

class SimavrTest : public DeviceAvrTest {};

// The firmware runs each init, sends a byte and a newline on each USART (simavr
// prints a USART's output line by line) and sleeps with the interrupts off,
// which ends the simulation. simavr's trace (-v -v -v) names each USART's
// UBRR and frame as the UBRRnL write starts the rate.
TEST_P(SimavrTest, EveryUsartRunsAtItsUbrrAndFrame) {
  ASSERT_TRUE(std::filesystem::exists(SIMAVR))
      << "simavr not found at configure time; scripts/dev installs simavr";
  std::vector<UsartChoice> usarts;
  std::string calls;
  for (std::size_t i = 0; i < device().Usarts.size(); ++i) {
    const devices::Usart& usart = device().Usarts[i];
    usarts.push_back(Asynchronous(usart.Number, kPlans[i]));
    const std::string udr(usart.Udr);
    calls += "    " + InitName(usart) + "();\n    " + udr + " = '" + static_cast<char>('A' + i) +
             "';\n    " + udr + " = '\\n';\n";
  }
  const std::string source = DeviceCode(device(), usarts) +
                             "\n#include <avr/sleep.h>\n\nint main(void)\n{\n" + calls +
                             "    sleep_enable();\n    cli();\n    sleep_cpu();\n}\n";
  const std::string elf = dir + "/sim.elf";
  const Output gcc = Gcc("sim", source, std::string("-DF_CPU=") + kHertz + " -o " + elf);
  ASSERT_EQ(gcc.status, 0) << gcc.text << "\n--- source ---\n" << source;

  // The trace goes to standard output, the USARTs' lines to standard error.
  const std::string run = std::string("timeout 60 ") + SIMAVR + " -m " + std::string(device().Mcu) +
                          " -f 16000000 -v -v -v " + elf;
  const Output trace = RunCommand(run + " 2>/dev/null");
  const Output sent = RunCommand(run + " 2>&1 >/dev/null");
  ASSERT_EQ(trace.status, 0) << trace.text;
  EXPECT_NE(trace.text.find("sleeping with interrupts off, quitting gracefully"), std::string::npos)
      << trace.text;

  std::vector<std::string> configured, expected, lines;
  const std::regex uart(
      R"(^UART: ([0-9]) configured to ([0-9a-f]{4}) = .*, ([0-9]) data ([0-9]) stop$)");
  for (const std::string& line : Lines(trace.text)) {
    std::smatch m;
    if (std::regex_match(line, m, uart)) configured.push_back(line);
  }
  for (std::size_t i = 0; i < device().Usarts.size(); ++i) {
    const devices::Usart& usart = device().Usarts[i];
    const Plan& plan = kPlans[i];
    char ubrr[8];
    std::snprintf(ubrr, sizeof ubrr, "%04x", plan.ubrr);
    const std::string head = "UART: " + std::to_string(usart.Number) + " configured to " + ubrr;
    const auto found = std::ranges::find_if(
        configured, [&](const std::string& line) { return line.starts_with(head + " = "); });
    ASSERT_NE(found, configured.end()) << head << "\n" << trace.text;
    // simavr keeps UCSRnC where UBRRnH is on a shared address (it has no
    // URSEL), so only the others show the frame.
    if (!usart.SharedAddress) {
      EXPECT_TRUE(found->ends_with(", " + std::to_string(plan.dataBits) + " data " +
                                   std::to_string(plan.stopBits) + " stop"))
          << *found;
    }
    expected.push_back("\x1b[32m" + std::string(1, static_cast<char>('A' + i)) + ".");
  }
  EXPECT_EQ(configured.size(), device().Usarts.size()) << trace.text;
  // Each line reads "\e[32mA.", the newline shown as '.', after the last line's "\e[0m".
  for (std::string line : Lines(sent.text)) {
    if (line.starts_with("\x1b[0m")) line.erase(0, 4);
    if (line.starts_with("\x1b[32m")) lines.push_back(line);
  }
  EXPECT_EQ(lines, expected) << sent.text;
}

std::vector<devices::Device> SimulatedDevices() {
  std::vector<devices::Device> simulated;
  for (const std::string& mcu : kSimulated)
    if (const devices::Device* device = devices::FindDevice(mcu)) simulated.push_back(*device);
  return simulated;
}

INSTANTIATE_TEST_SUITE_P(EverySimulatedDevice, SimavrTest, ::testing::ValuesIn(SimulatedDevices()),
                         DeviceName);

}  // namespace
