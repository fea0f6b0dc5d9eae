// Both code styles go through the real avr-gcc and avr-libc for every MCU
// of the list, with every handler and both channels where there are two.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "preview/generator.h"
#include "settings/options.h"
#include "settings/usart_settings.h"
#include "tests/preview/request_for.h"

namespace {

struct Mcu {
  std::string text;          // as the MCU box shows it
  std::string gccName;       // for -mmcu
  std::vector<int> vectors;  // avr-libc's _VECTOR(n) of every USART interrupt
};

void PrintTo(const Mcu& mcu, std::ostream* os) { *os << mcu.text; }

struct Output {
  int status = -1;
  std::string text;  // stdout and stderr together
};

Output RunCommand(const std::string& command) {
  Output out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.text.append(buffer, n);
  out.status = pclose(pipe);
  return out;
}

// Numbers of the interrupt vectors that the program defines itself; the
// others are avr-libc's weak default.
std::vector<int> DefinedVectors(const std::string& elf) {
  const Output nm = RunCommand(std::string(AVR_NM) + " " + elf);
  EXPECT_EQ(nm.status, 0) << nm.text;
  std::vector<int> vectors;
  const std::regex defined(R"(^[0-9a-f]+ T __vector_([0-9]+)$)");
  std::istringstream lines(nm.text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, defined)) vectors.push_back(std::stoi(match[1]));
  }
  std::sort(vectors.begin(), vectors.end());
  return vectors;
}

class AvrCompileTest : public ::testing::TestWithParam<Mcu> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(AVR_GCC))
        << "avr-gcc not found at configure time; scripts/dev installs gcc-avr";
    // Its own folder: other builds of the tree may run this test at the same time.
    std::string pattern = ::testing::TempDir() + "avr_compile_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    const Mcu& mcu = GetParam();
    dual = IsDualUsartMcu(mcu.text);
    ResetSettings(settings);
    SelectMcu(settings, mcu.text);
    for (int c = 0; c < 2; ++c) {
      SetReceiverEnable(settings, c, true);
      SetTransmitterEnable(settings, c, true);
      SetRxCompleteInterrupt(settings, c, true);
      SetTxCompleteInterrupt(settings, c, true);
      SetDataRegisterEmptyInterrupt(settings, c, true);
    }
  }

  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  std::string Fragment(CodeStyle style) {
    TextSink sink;
    GeneratePreview(RequestFor(settings, GetParam().text), settings, sink, style);
    return sink.Text;
  }

  std::string InitCalls() const {
    return dual ? "    Uart0_Init();\n    Uart1_Init();\n" : "    Uart_Init();\n";
  }

  // Writes source to a file and builds it into an ELF; gives the compiler's output.
  Output Build(const std::string& name, const std::string& source, const std::string& flags) {
    const std::string base = dir + "/" + GetParam().gccName + "_" + name;
    std::ofstream(base + ".c") << source;
    elf = base + ".elf";
    return RunCommand(std::string(AVR_GCC) + " -mmcu=" + GetParam().gccName + " -Os " + flags +
                      " " + base + ".c -o " + elf);
  }

  std::string dir;
  UsartSettings settings{};
  bool dual = false;
  std::string elf;
};

TEST_P(AvrCompileTest, AvrGccFormBuildsCleanAndAttachesEveryHandler) {
  // The fragment brings its own includes: sei() needs avr/interrupt.h.
  const std::string source = Fragment(CodeStyle::AvrGcc) + "\nint main(void)\n{\n" + InitCalls() +
                             "    sei();\n    for (;;) {\n    }\n}\n";
  const Output gcc = Build("avrgcc", source, "-Wall -Wextra -Werror");
  ASSERT_EQ(gcc.status, 0) << gcc.text << "\n--- source ---\n" << source;
  EXPECT_EQ(gcc.text, "");
  EXPECT_EQ(DefinedVectors(elf), GetParam().vectors);
}

TEST_P(AvrCompileTest, PragmaFormBuildsWithOnlyTheUnknownPragmaWarning) {
  const std::string source = "#include <avr/io.h>\n" + Fragment(CodeStyle::Pragma) +
                             "\nint main(void)\n{\n" + InitCalls() + "    for (;;) {\n    }\n}\n";
  const Output gcc = Build("pragma", source, "-Wall -Wextra");
  ASSERT_EQ(gcc.status, 0) << gcc.text << "\n--- source ---\n" << source;

  std::vector<std::string> diagnostics;
  std::istringstream lines(gcc.text);
  for (std::string line; std::getline(lines, line);)
    if (line.find("warning:") != std::string::npos || line.find("error:") != std::string::npos)
      diagnostics.push_back(line);
  EXPECT_EQ(diagnostics.size(), dual ? 6u : 3u) << gcc.text;
  const std::regex unknownPragma(
      R"(: warning: ignoring #pragma interrupt_handler Uart[01]?_\w+_Isr \[-Wunknown-pragmas\]$)");
  for (const std::string& line : diagnostics)
    EXPECT_TRUE(std::regex_search(line, unknownPragma)) << line;
  // Which is why the avr-gcc form exists: avr-gcc attaches none of them.
  EXPECT_EQ(DefinedVectors(elf), std::vector<int>{});
}

// Vector numbers as avr-libc's iomXX.h define them (receive, data register
// empty, transmit; USART0 then USART1).
INSTANTIATE_TEST_SUITE_P(EveryMcu, AvrCompileTest,
                         ::testing::Values(Mcu{"ATMega8", "atmega8", {11, 12, 13}},
                                           Mcu{"ATMega16", "atmega16", {11, 12, 13}},
                                           Mcu{"ATMega32", "atmega32", {13, 14, 15}},
                                           Mcu{"ATMega64", "atmega64", {18, 19, 20, 30, 31, 32}},
                                           Mcu{"ATMega128", "atmega128", {18, 19, 20, 30, 31, 32}}),
                         [](const auto& info) { return info.param.gccName; });

}  // namespace
