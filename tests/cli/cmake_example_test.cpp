// examples/avr-uart built with avr-gcc against usartgen's CMake package, as
// installed from this build into a prefix of the test's own: the firmware
// gets its init code and handler from the build, a changed rate is written
// again, and a rate beyond the limit stops the build with check's words.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/cli/run_program.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

const fs::path kWork = CMAKE_EXAMPLE_WORK;  // in this build, made afresh

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Said(const ProgramRun& run) { return run.Out + run.Err; }

ProgramRun Cmake(const Args& args) { return RunProgram(CMAKE_COMMAND, args); }

ProgramRun Configure(const fs::path& build, const std::string& baud) {
  return Cmake({"-S", EXAMPLE_SOURCE, "-B", build.string(),
                ("-DCMAKE_TOOLCHAIN_FILE=" EXAMPLE_SOURCE "/avr-gcc.cmake"),
                "-DCMAKE_PREFIX_PATH=" + (kWork / "prefix").string(), "-DUSART_BAUD=" + baud});
}

ProgramRun Build(const fs::path& build) { return Cmake({"--build", build.string()}); }

// The symbols of the firmware, as avr-nm lists them ("000000a0 T __vector_20").
std::string Symbols(const fs::path& elf) {
  const ProgramRun run = RunProgram(AVR_NM, {elf.string()});
  EXPECT_EQ(run.Status, 0) << run.Err;
  return run.Out;
}

class CmakeExample : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::remove_all(kWork);
    fs::create_directories(kWork);
    install_ = RunProgram(CMAKE_COMMAND,
                          {"--install", PROJECT_BINARY, "--prefix", (kWork / "prefix").string()});
  }
  void SetUp() override { ASSERT_EQ(install_.Status, 0) << Said(install_); }

  static ProgramRun install_;
};
ProgramRun CmakeExample::install_;

TEST_F(CmakeExample, BuildsTheFirmwareWithItsHandlerAndFollowsTheRate) {
  const fs::path build = kWork / "good";
  ProgramRun run = Configure(build, "9600");
  ASSERT_EQ(run.Status, 0) << Said(run);
  run = Build(build);
  ASSERT_EQ(run.Status, 0) << Said(run);
  // The ATmega328P data sheet's vector 21 (0x0028), USART Tx Complete: avr-libc
  // counts from 0 at reset.
  const std::string symbols = Symbols(build / "uart_hello.elf");
  EXPECT_NE(symbols.find(" T __vector_20\n"), std::string::npos) << symbols;
  EXPECT_NE(symbols.find(" T usart0_init\n"), std::string::npos) << symbols;
  // 16 MHz / (16 x 104) = 9615.38 Bd.
  const fs::path code = build / "uart_hello_usart.c";
  EXPECT_NE(ReadAll(code).find("9600 Bps asked, 9615 Bps real"), std::string::npos);

  // Another rate is another option: the code is made again.
  run = Configure(build, "19200");
  ASSERT_EQ(run.Status, 0) << Said(run);
  run = Build(build);
  ASSERT_EQ(run.Status, 0) << Said(run);
  // 16 MHz / (16 x 52) = 19230.77 Bd, written in whole Bd as the window does.
  EXPECT_NE(ReadAll(code).find("19200 Bps asked, 19230 Bps real"), std::string::npos)
      << ReadAll(code);
}

TEST_F(CmakeExample, ARateBeyondTheLimitStopsTheBuild) {
  const fs::path build = kWork / "beyond";
  ProgramRun run = Configure(build, "230400");
  ASSERT_EQ(run.Status, 0) << Said(run);
  run = Build(build);
  EXPECT_NE(run.Status, 0);
  // At double speed 16 MHz / (8 x 9) = 222222 Bd, -3.549 %: beyond the
  // recommended 1.5 % of an 8N1 frame at that speed.
  EXPECT_NE(Said(run).find("USART0 is beyond the recommended error"), std::string::npos)
      << Said(run);
  EXPECT_FALSE(fs::exists(build / "uart_hello_usart.c"));
  EXPECT_FALSE(fs::exists(build / "uart_hello.elf"));
}

}  // namespace
