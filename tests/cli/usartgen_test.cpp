// The usartgen program, run as a child process as a build script runs it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "tests/cli/run_program.h"
#include "tests/window/examples.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Args = std::vector<std::string>;

ProgramRun Usartgen(const Args& args) { return RunProgram(USARTGEN, args); }

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A folder of the test's own in the temporary folder, removed after it.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "usartgen-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~Scratch() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  fs::path path_;
};

// --- mcus ------------------------------------------------------------------

TEST(UsartgenMcus, ListsEveryDeviceWithItsUsarts) {
  const ProgramRun run = Usartgen({"mcus"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1 + 123);
  EXPECT_NE(run.Out.find("\natmega2560      ATmega2560      0 1 2 3\n"), std::string::npos);
  EXPECT_NE(run.Out.find("\natmega32u4      ATmega32U4      1\n"), std::string::npos);
}

TEST(UsartgenMcus, JsonParsesBack) {
  const ProgramRun run = Usartgen({"mcus", "--json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const json doc = json::parse(run.Out);
  EXPECT_EQ(doc["avr_libc"], "2.0.0");
  ASSERT_EQ(doc["devices"].size(), 123u);
  std::map<std::string, json> byMcu;
  for (const json& device : doc["devices"]) byMcu[device["mcu"]] = device;
  std::vector<int> numbers;
  for (const json& usart : byMcu.at("atmega2560")["usarts"]) numbers.push_back(usart["number"]);
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3}));
  const json& u4 = byMcu.at("atmega32u4");
  EXPECT_EQ(u4["name"], "ATmega32U4");
  ASSERT_EQ(u4["usarts"].size(), 1u);
  EXPECT_EQ(u4["usarts"][0]["rx_vector"], "USART1_RX_vect");
  EXPECT_EQ(byMcu.at("atmega16")["usarts"][0]["shared_address"], true);
  EXPECT_EQ(byMcu.at("atmega328p")["usarts"][0]["shared_address"], false);
}

// --- code --style pane -------------------------------------------------------

TEST(UsartgenPane, IsTheWindowsStartUpPreviewByteForByte) {
  for (const char* mcu : {"ATMega16", "atmega16", "ATmega16"}) {
    const ProgramRun run = Usartgen(
        {"code", "--mcu", mcu, "--clock", "7.3728MHz", "--usart", "0:9600", "--style", "pane"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, Joined(kExample1) + "\n") << mcu;
    EXPECT_EQ(run.Err, "");
  }
}

TEST(UsartgenPane, WritesTheSecondUsartAloneWithItsOptions) {
  // The window with ATMega128, 16 MHz and only UART1 ticked: 38400 Bps, even
  // parity, 倍速U2X, multi-processor mode, receiver, transmitter and the
  // transmit-complete handler. 16e6 / (8 * 38400) - 1 = 51.08: UBRR 51,
  // 16e6 / (8 * 52) = 38461 Bps, +0.159 %.
  const std::vector<std::string> want = {
      "//----------------------------------------------------------------------",
      "//程序由KestovaV1.0自动生成     ",
      "//MCU系统的处理器为：    ATMega128",
      "//MCU系统的晶振频率：    16 Mhz",
      "//-------------------------------------------------------------------",
      "",
      "//-------------------------------------------------------------------",
      "//串口1初始化子程序",
      "//字符长度：8位",
      "//奇偶校验：偶校验",
      "//通讯模式：异步",
      "//多处理器通讯模式",
      "//-------------------------------------------------------------------",
      "void Uart1_Init(void)",
      "{",
      "    UCSR1B  =  0x00;     //disable while setting baud rate",
      "    UCSR1A  =  0x03;     //Bit1为1则倍速发送",
      "    UCSR1C  =  0x26;  ",
      "    UBRR1L  =  0x33;     //波特率：38400 Bps",
      "    UBRR1H  =  0x00;     //误差率：0.159%",
      "    UCSR1B  =  0x58;  ",
      "}",
      "//-------------------------------------------------------------------",
      "//串口1发送中断子程序",
      "//-------------------------------------------------------------------",
      "#pragma interrupt_handler Uart1_Tx_Isr:iv_USART1_TX",
      "void Uart1_Tx_Isr(void)",
      "{",
      "//Character has been transmitted",
      "}",
  };
  const ProgramRun run = Usartgen({"code", "--mcu", "atmega128", "--clock", "16MHz", "--usart",
                                   "1:38400,8E1,u2x,mpcm,rx,tx,txc", "--style", "pane"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Lines(want));
}

TEST(UsartgenPane, WarnsOfARateBeyondTheRecommendedErrorAndStillWrites) {
  const ProgramRun run = Usartgen({"code", "--mcu", "ATMega8", "--clock", "16MHz", "--usart",
                                   "0:115200,normal", "--style", "pane"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Out.find("    UBRRL  =  0x08;     //波特率：115200 Bps\n"), std::string::npos);
  EXPECT_EQ(run.Err,
            "usartgen: warning: USART0 at 115200 Bd, 8N1, normal speed: the error -3.549 % is "
            "beyond the recommended error (recommended ±2.000 %, maximum -4.540 % to +4.580 %); "
            "double speed (U2X) gives 2.124 %\n");
}

TEST(UsartgenPane, IsForTheWindowsFiveOnly) {
  const ProgramRun run = Usartgen(
      {"code", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--style", "pane"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err,
            "usartgen: --style pane: the pane writes code for ATMega8, ATMega16, ATMega32, "
            "ATMega64 and ATMega128 only, not atmega328p\n");
}

// --- code --style avr-gcc ------------------------------------------------------
// The generator's own text is tested beside it (tests/preview); here, that
// the command line hands it each device's USARTs.

TEST(UsartgenAvrGcc, WritesEachDevicesNames) {
  struct Row {
    Args usarts;
    std::string mcu;
    std::vector<std::string> names;
  };
  const std::vector<Row> rows = {
      {{"0:115200,8N1,rx,tx,rxc"}, "atmega328p", {"UBRR0H", "UCSR0B", "USART_RX_vect"}},
      {{"1:9600,rxc,txc,udre"},
       "atmega32u4",
       {"UBRR1H", "UCSR1B", "USART1_RX_vect", "USART1_TX_vect", "USART1_UDRE_vect"}},
      {{"0:9600,rxc", "1:19200,txc", "2:38400,udre", "3:57600,rxc"},
       "atmega2560",
       {"UCSR0B", "UCSR1B", "UCSR2B", "UCSR3B", "USART0_RX_vect", "USART1_TX_vect",
        "USART2_UDRE_vect", "USART3_RX_vect"}},
      {{"0:9600,rxc"}, "ATMega8", {"UBRRH", "UCSRB", "USART_RXC_vect"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mcu);
    Args args{"code", "--mcu", row.mcu, "--clock", "16MHz"};
    for (const std::string& usart : row.usarts) args.insert(args.end(), {"--usart", usart});
    const ProgramRun run = Usartgen(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    for (const std::string& name : row.names)
      EXPECT_NE(run.Out.find(name), std::string::npos) << name;
  }
}

TEST(UsartgenAvrGcc, IsTheDefaultStyleAndGoesToTheFile) {
  const Scratch scratch;
  const fs::path file = scratch.Path() / "uart.c";
  const ProgramRun run = Usartgen({"code", "--mcu", "atmega162", "--clock", "7.3728MHz", "--usart",
                                   "1:9600,rx,tx", "-o", file.string()});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(ReadAll(file).find("UCSR1C"), std::string::npos);
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"uart.c"});
}

// --- -o ------------------------------------------------------------------------

TEST(UsartgenOutputFile, IsWrittenWholeOnSuccess) {
  const Scratch scratch;
  const fs::path file = scratch.Path() / "uart.c";
  std::ofstream(file) << "before\n";
  const ProgramRun run = Usartgen({"code", "--mcu", "ATMega16", "--clock", "7.3728MHz", "--usart",
                                   "0:9600", "--style", "pane", "-o", file.string()});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(ReadAll(file), Joined(kExample1) + "\n");
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"uart.c"});
}

TEST(UsartgenOutputFile, IsLeftAsItWasOnFailure) {
  const std::vector<Args> failing = {
      {"--mcu", "atmega329x", "--clock", "16MHz", "--usart", "0:9600"},
      {"--mcu", "ATMega16", "--clock", "16MHz", "--usart", "0:300,u2x"},
      {"--mcu", "ATMega16", "--clock", "16MHz", "--usart", "1:9600"},
  };
  for (const Args& inputs : failing) {
    SCOPED_TRACE(inputs[1] + " " + inputs[5]);
    const Scratch scratch;
    const fs::path absent = scratch.Path() / "new.c";
    Args args{"code", "--style", "pane", "-o", absent.string()};
    args.insert(args.end(), inputs.begin(), inputs.end());
    ProgramRun run = Usartgen(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(scratch.Names().empty());

    const fs::path existing = scratch.Path() / "uart.c";
    std::ofstream(existing) << "before\n";
    args[4] = existing.string();
    run = Usartgen(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(ReadAll(existing), "before\n");
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"uart.c"});
  }
}

TEST(UsartgenOutputFile, AFolderThatIsNotThereIsABadInput) {
  const Scratch scratch;
  const std::string file = (scratch.Path() / "no" / "uart.c").string();
  const ProgramRun run = Usartgen({"code", "--mcu", "ATMega16", "--clock", "8MHz", "--usart",
                                   "0:9600", "--style", "pane", "-o", file});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "usartgen: -o " + file + ": No such file or directory\n");
  EXPECT_TRUE(scratch.Names().empty());
}

// --- check ---------------------------------------------------------------------

struct CheckRow {
  const char* name;
  const char* clock;
  const char* setup;
  const char* speed;
  int ubrr;
  const char* error;
  const char* verdict;
  int exitRecommended, exitMaximum;
};

// From the exact reference (tests/tools/exact_reference.py), on an atmega328p.
const CheckRow kCheckRows[] = {
#include "tests/settings/golden/cli_check.inc"
};

TEST(UsartgenCheck, ExitStatusOnEitherSideOfEachLimit) {
  for (const CheckRow& row : kCheckRows) {
    SCOPED_TRACE(row.name);
    for (const char* limit : {"recommended", "maximum"}) {
      SCOPED_TRACE(limit);
      const ProgramRun run = Usartgen({"check", "--mcu", "atmega328p", "--clock", row.clock,
                                       "--usart", row.setup, "--limit", limit, "--json"});
      const int want = std::string(limit) == "maximum" ? row.exitMaximum : row.exitRecommended;
      EXPECT_EQ(run.Status, want) << run.Err;
      EXPECT_EQ(run.Err, "");
      const json doc = json::parse(run.Out);
      EXPECT_EQ(doc["limit"], limit);
      EXPECT_EQ(doc["within_limit"], want == 0);
      ASSERT_EQ(doc["usarts"].size(), 1u);
      const json& usart = doc["usarts"][0];
      EXPECT_EQ(usart["speed"], row.speed);
      EXPECT_EQ(usart["ubrr"], row.ubrr);
      EXPECT_EQ(usart["error_percent"], std::stod(row.error));
      EXPECT_EQ(usart["verdict"], row.verdict);
    }
    // Without --limit: the recommended error.
    EXPECT_EQ(Usartgen({"check", "--mcu", "atmega328p", "--clock", row.clock, "--usart", row.setup})
                  .Status,
              row.exitRecommended);
  }
}

TEST(UsartgenCheck, PrintsTheNumbersTheLimitsAndTheVerdict) {
  const ProgramRun run =
      Usartgen({"check", "--mcu", "ATmega328P", "--clock", "16MHz", "--usart", "0:115200,normal"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out,
            "atmega328p at 16 MHz\n"
            "USART0: 115200 Bd, 8N1, asynchronous, normal speed\n"
            "  UBRR         8\n"
            "  real rate    111111 Bd\n"
            "  error        -3.549 %\n"
            "  recommended  ±2.000 %\n"
            "  maximum      -4.540 % to +4.580 %\n"
            "  verdict      marginal: beyond the recommended error, within the maximum; double "
            "speed (U2X) does better: UBRR 16, 2.124 %, marginal\n"
            "USART0 is beyond the recommended error\n");
}

TEST(UsartgenCheck, EveryUsartCountsAndJsonParsesBack) {
  Args args{
      "check",   "--mcu",           "atmega2560", "--clock",           "16MHz", "--usart", "3:9600",
      "--usart", "1:115200,normal", "--usart",    "0:9600,sync-rising"};
  ProgramRun run = Usartgen(args);
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Out.find("USART1 is beyond the recommended error"), std::string::npos);
  args.insert(args.end(), {"--limit", "maximum", "--json"});
  run = Usartgen(args);
  EXPECT_EQ(run.Status, 0) << run.Err;
  const json doc = json::parse(run.Out);
  EXPECT_EQ(doc["mcu"], "atmega2560");
  EXPECT_EQ(doc["clock_mhz"], 16.0);
  ASSERT_EQ(doc["usarts"].size(), 3u);
  // By USART number; synchronous mode is not graded: 16e6 / (2 * 9600) - 1
  // = 832.3 for a synchronous master.
  EXPECT_EQ(doc["usarts"][0]["usart"], 0);
  EXPECT_EQ(doc["usarts"][0]["verdict"], "not-graded");
  EXPECT_EQ(doc["usarts"][0]["synchronous_master_ubrr"], 832);
  EXPECT_EQ(doc["usarts"][1]["verdict"], "marginal");
  EXPECT_EQ(doc["usarts"][1]["recommended_percent"], 2.0);
  EXPECT_EQ(doc["usarts"][1]["max_negative_percent"], -4.54);
  EXPECT_EQ(doc["usarts"][1]["max_positive_percent"], 4.58);
  EXPECT_EQ(doc["usarts"][1]["other_speed"]["speed"], "u2x");
  EXPECT_EQ(doc["usarts"][1]["other_speed"]["better"], true);
  EXPECT_EQ(doc["usarts"][1]["other_speed"]["ubrr"], 16);
  EXPECT_EQ(doc["usarts"][2]["usart"], 3);
  EXPECT_EQ(doc["usarts"][2]["ubrr"], 103);
  EXPECT_EQ(doc["usarts"][2]["within_limit"], true);
}

// --- check --peer -----------------------------------------------------------------
// Margins from tests/tools/link_reference.py (tests/settings/link_golden/
// link_budgets.inc), in thousandths of a percent.

TEST(UsartgenLink, ExitStatusOnEitherSideOfTheWindow) {
  struct Row {
    const char* name;  // the reference's
    const char* clock;
    const char* setup;
    const char* source;  // empty: the default, a crystal
    const char* peer;
    int out, back, margin;
    int status;
  };
  const Row rows[] = {
      {"16 MHz U2X 115200 to an FT232R at +-100 ppm", "16MHz", "0:115200,u2x", "crystal",
       "ft232r:100ppm", 2593, 2057, 2057, 0},
      {"16 MHz U2X 115200 to an FT232R", "16MHz", "0:115200,u2x", "", "ft232r", 2433, 1903, 1903,
       0},
      {"16 MHz U2X 115200 to an ATmega16U2", "16MHz", "0:115200,u2x", "", "atmega16u2", 3876, 3876,
       3876, 0},
      {"two ATmega8 on their 1 MHz RC at 3%, 4800 U2X", "1MHz", "0:4800,u2x", "3%", "same", -2290,
       -2290, -2290, 1},
      {"8 MHz RC at 10%, 38400 U2X, to an FT232R at +-100 ppm", "8MHz", "0:38400,u2x", "rc",
       "FT232R:100ppm", -5613, -7049, -7049, 1},
      {"8 MHz RC at 2%, 38400 U2X, to an FT232R at +-100 ppm", "8MHz", "0:38400,u2x", "2%",
       "ft232r:0.01%", 2401, 1872, 1872, 0},
      {"8 MHz RC at 1%, 38400 U2X, to an FT232R at +-100 ppm", "8MHz", "0:38400,u2x",
       "rc-calibrated", "ft232r:100ppm", 3403, 2841, 2841, 0},
      {"peer too fast for a normal-speed AVR, inside", "7.3728MHz", "0:9600,normal", "0ppm",
       "10039.2", 260, 0, 0, 0},
      {"peer too fast for a normal-speed AVR, outside", "7.3728MHz", "0:9600,normal", "0%",
       "10039.3:0ppm", 259, -1, -1, 1},
      {"peer too slow for a double-speed AVR, on the edge", "7.3728MHz", "0:9600,u2x", "0ppm",
       "9216", 408, 0, 0, 0},
      {"peer too slow for a double-speed AVR, outside", "7.3728MHz", "0:9600,u2x", "0ppm", "9215.9",
       407, -2, -2, 1},
      {"like ends, 9E1, tolerance inside", "7.3728MHz", "0:9600,9E1,u2x", "15873.015ppm", "same", 0,
       0, 0, 0},
      {"like ends, 9E1, tolerance outside", "7.3728MHz", "0:9600,9E1,u2x", "1.5873016%", "same", -1,
       -1, -1, 1},
      {"an exact peer, 5 bits", "4MHz", "0:115200,5N1,normal", "resonator", "exact", -2383, -1503,
       -2383, 1},
      {"a given rate with its tolerance, 7O1", "11.0592MHz", "0:57600,7O1,normal", "crystal",
       "57000:0.5%", 3004, 3089, 3004, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Args args{"check",   "--mcu",   "atmega328p", "--clock", row.clock,
              "--usart", row.setup, "--peer",     row.peer};
    if (*row.source) args.insert(args.end(), {"--clock-source", row.source});
    // The link decides, whatever the per-end limit.
    for (const char* limit : {"recommended", "maximum"}) {
      Args withLimit = args;
      withLimit.insert(withLimit.end(), {"--limit", limit, "--json"});
      const ProgramRun run = Usartgen(withLimit);
      EXPECT_EQ(run.Status, row.status) << run.Err;
      EXPECT_EQ(run.Err, "");
      const json doc = json::parse(run.Out);
      EXPECT_EQ(doc["limit"], "link");
      EXPECT_EQ(doc["within_limit"], row.status == 0);
      const json& link = doc["usarts"][0]["link"];
      EXPECT_EQ(link["verdict"], row.status == 0 ? "works" : "can-fail");
      EXPECT_EQ(link["margin_percent"], row.margin / 1000.0);
      EXPECT_EQ(link["directions"][0]["from"], "this-end");
      EXPECT_EQ(link["directions"][0]["margin_percent"], row.out / 1000.0);
      EXPECT_EQ(link["directions"][1]["from"], "peer");
      EXPECT_EQ(link["directions"][1]["margin_percent"], row.back / 1000.0);
    }
    EXPECT_EQ(Usartgen(args).Status, row.status);
  }
}

TEST(UsartgenLink, PrintsBothDirectionsAndTheAssumptions) {
  // The reference's "16 MHz U2X 115200 to an FT232R": 3 MHz / 26 eighths is
  // 115384.615 Bd.
  const ProgramRun run = Usartgen({"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart",
                                   "0:115200,u2x", "--peer", "ft232r"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "atmega328p at 16 MHz\n"
            "USART0: 115200 Bd, 8N1, asynchronous, double speed (U2X)\n"
            "  UBRR         16\n"
            "  real rate    117647 Bd\n"
            "  error        2.124 %\n"
            "  recommended  ±1.500 %\n"
            "  maximum      -4.000 % to +3.900 %\n"
            "  verdict      marginal: beyond the recommended error, within the maximum\n"
            "  clock        a crystal (±100 ppm)\n"
            "  other end    an FT232R (±1666.667 ppm), 115384.615 Bd, as a 16× receiver\n"
            "  sending      +1.780 % to +2.142 % in -4.635 % to +4.575 %: margin +2.433 %\n"
            "  receiving    -2.097 % to -1.749 % in -4.000 % to +3.896 %: margin +1.903 %\n"
            "  link         works: worst-case margin +1.903 %\n"
            "no USART's link can fail\n");

  // The other end unknown is the per-end verdict: the same text as without.
  const Args plain{"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:115200,u2x"};
  Args unknown = plain;
  unknown.insert(unknown.end(), {"--peer", "unknown", "--clock-source", "rc"});
  const ProgramRun before = Usartgen(plain), after = Usartgen(unknown);
  EXPECT_EQ(after.Status, before.Status);
  EXPECT_EQ(after.Out, before.Out);
}

TEST(UsartgenLink, TableGradesEveryCellsLink) {
  // 8 MHz, 38400 at double speed to an FT232R: -7.223 on the factory RC,
  // +2.686 calibrated.
  for (const auto& [source, margin, verdict] :
       {std::tuple{"rc", -7.223, "can-fail"}, std::tuple{"rc-calibrated", 2.686, "works"}}) {
    SCOPED_TRACE(source);
    const ProgramRun run =
        Usartgen({"table", "--mcu", "atmega328p", "--clock", "8MHz", "--usart", "0:38400",
                  "--clock-source", source, "--peer", "ft232r", "--format", "json"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const json doc = json::parse(run.Out);
    EXPECT_EQ(doc["link"]["clock_source"], source);
    EXPECT_EQ(doc["link"]["peer"], "ft232r");
    const json& row = doc["rates"][9];
    ASSERT_EQ(row["rate"], 38400);
    EXPECT_EQ(row["u2x"]["ubrr"], 25);
    EXPECT_EQ(row["u2x"]["link"]["verdict"], verdict);
    EXPECT_EQ(row["u2x"]["link"]["margin_percent"], margin);
  }
  const ProgramRun tsv =
      Usartgen({"table", "--mcu", "atmega328p", "--clock", "8MHz", "--usart", "0:38400",
                "--clock-source", "rc-calibrated", "--peer", "ft232r", "--format", "tsv"});
  ASSERT_EQ(tsv.Status, 0) << tsv.Err;
  EXPECT_EQ(tsv.Out.substr(0, tsv.Out.find('\n')),
            "rate\tubrr\treal_rate\terror_percent\tverdict\tmargin_percent\tubrr_u2x\t"
            "real_rate_u2x\terror_percent_u2x\tverdict_u2x\tmargin_percent_u2x\tbetter");
  EXPECT_NE(tsv.Out.find("\t25\t38461\t0.159\tworks\t+2.686\t"), std::string::npos) << tsv.Out;
}

TEST(UsartgenLink, CodeStatesTheLinkInItsComment) {
  ProgramRun run = Usartgen({"code", "--mcu", "atmega328p", "--clock", "8MHz", "--usart",
                             "0:38400,u2x", "--clock-source", "rc", "--peer", "ft232r:100ppm"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("\n//   link: can fail, worst-case margin -7.049% (sending -5.613%, "
                         "receiving -7.049%)\n"),
            std::string::npos)
      << run.Out;
  // A link that can fail is still written, with a warning.
  EXPECT_EQ(run.Err,
            "usartgen: warning: USART0 at 38400 Bd, 8N1, double speed (U2X): the link to an "
            "FT232R (±100 ppm) can fail, worst-case margin -7.049 %\n");

  run = Usartgen({"code", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:115200,u2x",
                  "--peer", "ft232r"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_NE(run.Out.find("double speed\n//   assumed: a crystal (+-100 ppm) here, an FT232R "
                         "(+-1666.667 ppm) at the other end, judged as a 16x oversampling "
                         "receiver\n//   link: works, worst-case margin +1.903% (sending "
                         "+2.433%, receiving +1.903%)\n\n#include"),
            std::string::npos)
      << run.Out;
}

// --- diagnose ------------------------------------------------------------------
// 16 MHz, 9600 Bd at normal speed: UBRR 103, so the clock is seen x 16 x 104.

TEST(UsartgenDiagnose, NamesEachCause) {
  struct Row {
    const char* name;
    Args inputs;
    std::string implied;  // the line
    std::string cause;    // the start of the cause's line
  };
  const std::vector<Row> rows = {
      // 2 MHz gives 1201.9 Bd.
      {"CKDIV8",
       {"--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--seen", "1200"},
       "implied clock: 1.9968 MHz, 0.1248 × the 16 MHz given",
       "likely cause: the CKDIV8 fuse divides the clock by 8: the device runs at 2 MHz"},
      // 1 MHz gives 600.96 Bd; the ATmega8 has no CKDIV8.
      {"factory RC, ATmega8",
       {"--mcu", "atmega8", "--clock", "16MHz", "--usart", "0:9600", "--seen", "600"},
       "implied clock: 0.9984 MHz, 0.0624 × the 16 MHz given",
       "likely cause: the factory clock, the internal 1 MHz RC oscillator, instead of the 16 MHz "
       "crystal"},
      {"factory clock, newer part",
       {"--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--seen", "600"},
       "implied clock: 0.9984 MHz, 0.0624 × the 16 MHz given",
       "likely cause: the factory clock, the internal 8 MHz RC oscillator divided by 8 (CKDIV8), "
       "instead of the 16 MHz crystal"},
      // U2X on the device alone: 19230.8 Bd.
      {"double speed on the device",
       {"--mcu", "ATmega16", "--clock", "16MHz", "--usart", "0:9600,normal", "--seen", "19200"},
       "implied clock: 31.9488 MHz, 1.9968 × the 16 MHz given",
       "likely cause: double speed (U2X) on the device only"},
      // UBRR 207 for double speed, the device at normal speed: 4807.7 Bd.
      {"double speed in the set-up",
       {"--mcu", "atmega8", "--clock", "16MHz", "--usart", "0:9600,u2x", "--seen", "4800"},
       "implied clock: 7.9872 MHz, 0.4992 × the 16 MHz given",
       "likely cause: double speed (U2X) in the set-up only"},
      // 14.7456 MHz gives 8861.5 Bd, a bit of 112.85 us (to 0.05 us).
      {"another crystal",
       {"--mcu", "atmega8", "--clock", "16MHz", "--usart", "0:9600", "--seen-bit", "112.85us"},
       "implied clock: 14.7452 MHz, 0.9216 × the 16 MHz given",
       "likely cause: another crystal: 14.7456 MHz on the board instead of 16 MHz"},
      // 5000 Bd to 1 part in 4000: 8.32 MHz, no clock of the list, nor 8 MHz.
      {"none fits",
       {"--mcu", "atmega8", "--clock", "16MHz", "--usart", "0:9600", "--seen-bit", "0.2000ms"},
       "implied clock: 8.3200 MHz, 0.5200 × the 16 MHz given",
       "likely cause: none of CKDIV8, the factory clock, double speed on one side or another "
       "crystal of the list fits; the clock is 0.5200 × the one given"},
      {"the given clock fits",
       {"--mcu", "atmega8", "--clock", "16MHz", "--usart", "0:9600", "--seen", "9600"},
       "implied clock: 15.9744 MHz, 0.9984 × the 16 MHz given",
       "likely cause: none: the 16 MHz clock explains the reading"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Args args{"diagnose"};
    args.insert(args.end(), row.inputs.begin(), row.inputs.end());
    const ProgramRun run = Usartgen(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_NE(run.Out.find("\n" + row.implied + "\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\n" + row.cause), std::string::npos) << run.Out;
  }
}

// --- table ---------------------------------------------------------------------

TEST(UsartgenTable, JsonHasEveryRateAtBothSpeedsAndEveryCrystal) {
  const ProgramRun run = Usartgen({"table", "--mcu", "atmega328p", "--clock", "16MHz", "--usart",
                                   "0:250000", "--crystals", "--format", "json"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const json doc = json::parse(run.Out);
  // The window's 15 rates, then the one asked; 16 MHz is the list's last crystal.
  ASSERT_EQ(doc["rates"].size(), 16u);
  EXPECT_EQ(doc["rates"][15]["rate"], 250000);
  const json& row = doc["rates"][14];
  EXPECT_EQ(row["rate"], 115200);
  EXPECT_EQ(row["normal"]["ubrr"], 8);
  EXPECT_EQ(row["normal"]["error_percent"], -3.549);
  EXPECT_EQ(row["u2x"]["ubrr"], 16);
  EXPECT_EQ(row["u2x"]["error_percent"], 2.124);
  EXPECT_EQ(row["better"], "u2x");
  // 300 Bd at double speed: 16e6 / (8 * 300) - 1 = 6665.7, beyond 12 bits.
  EXPECT_EQ(doc["rates"][0]["u2x"]["verdict"], "out-of-range");
  EXPECT_EQ(doc["rates"][0]["better"], "normal");
  ASSERT_EQ(doc["crystals"].size(), 19u);
  EXPECT_EQ(doc["crystals"][18]["crystal_mhz"], "16.0000");
  ASSERT_EQ(doc["crystals"][18]["cells"].size(), 16u);
  EXPECT_EQ(doc["crystals"][18]["cells"][14]["speed"], "u2x");
  EXPECT_EQ(doc["crystals"][18]["cells"][14]["error_percent"], 2.124);
}

TEST(UsartgenTable, TextAndTsvHaveARowPerRate) {
  ProgramRun run =
      Usartgen({"table", "--mcu", "atmega8", "--clock", "7.3728MHz", "--usart", "0:9600"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // A title, a blank line, the header and the 15 rates.
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 18);
  EXPECT_NE(run.Out.find("\n9600      47"), std::string::npos) << run.Out;

  run = Usartgen({"table", "--mcu", "atmega8", "--clock", "7.3728MHz", "--usart", "0:9600",
                  "--format", "tsv", "--crystals"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')),
            "rate\tubrr\treal_rate\terror_percent\tverdict\tubrr_u2x\treal_rate_u2x\t"
            "error_percent_u2x\tverdict_u2x\tbetter");
  EXPECT_NE(run.Out.find("\n9600\t47\t9600\t0.000\tgood\t95\t9600\t0.000\tgood\tnormal\n"),
            std::string::npos);
  // 16 lines, a blank one, a header and a line per crystal and rate.
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 16 + 1 + 1 + 19 * 15);
  EXPECT_NE(run.Out.find("\n7.3728\t9600\tnormal\t47\t9600\t0.000\tgood\n"), std::string::npos);
}

// --- bad inputs ------------------------------------------------------------------

TEST(UsartgenBadInput, SaysWhatIsWrongWritesNothingAndExits2) {
  struct Row {
    Args args;
    std::string err;  // the whole of standard error
  };
  const Args code{"code", "--style", "pane", "--mcu"};
  const auto with = [](Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const std::vector<Row> rows = {
      {with(code, {"atmega329x", "--clock", "16MHz", "--usart", "0:9600"}),
       "usartgen: --mcu atmega329x: unknown MCU 'atmega329x'; did you mean atmega3290?\n"},
      {{"check", "--mcu", "atmega329x", "--clock", "16MHz", "--usart", "0:9600"},
       "usartgen: --mcu atmega329x: unknown MCU 'atmega329x'; did you mean atmega3290?\n"},
      {{"table", "--mcu", "atmega329x", "--clock", "16MHz", "--usart", "0:9600"},
       "usartgen: --mcu atmega329x: unknown MCU 'atmega329x'; did you mean atmega3290?\n"},
      {{"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "1:9600"},
       "usartgen: --usart 1:9600: atmega328p has USART 0 only\n"},
      {with(code, {"ATMega16", "--clock", "0MHz", "--usart", "0:9600"}),
       "usartgen: --clock 0MHz: clock '0MHz' is not a positive number\n"},
      {with(code, {"ATMega16", "--clock", "fast", "--usart", "0:9600"}),
       "usartgen: --clock fast: clock 'fast' is not a frequency: write it as 16MHz, 7.3728MHz, "
       "16M or 16000000 (Hz)\n"},
      {with(code, {"ATMega16", "--clock", "200MHz", "--usart", "0:9600"}),
       "usartgen: --clock 200MHz: clock '200MHz' is out of range (up to 100 MHz)\n"},
      {with(code, {"ATMega16", "--clock", "16MHz", "--usart", "0:0"}),
       "usartgen: --usart 0:0: rate '0' is not a positive whole number of Bd\n"},
      {with(code, {"ATMega16", "--clock", "16MHz", "--usart", "0:9999999999"}),
       "usartgen: --usart 0:9999999999: rate '9999999999' is out of range (1 to 2147483647 "
       "Bd)\n"},
      {with(code, {"ATMega16", "--clock", "16MHz", "--usart", "0:9600,8X1"}),
       "usartgen: --usart 0:9600,8X1: bad frame '8X1': data bits 5 to 9, parity N, E or O, stop "
       "bits 1 or 2, as in 8N1\n"},
      {with(code, {"ATMega16", "--clock", "16MHz", "--usart", "0:9600,fast"}),
       "usartgen: --usart 0:9600,fast: unknown option 'fast' (the options: auto, normal, u2x, "
       "rx, tx, rxc, txc, udre, mpcm, sync-rising, sync-falling)\n"},
      {with(code, {"ATMega16", "--clock", "16MHz", "--usart", "0:9600,mpcm,sync-rising"}),
       "usartgen: --usart 0:9600,mpcm,sync-rising: 'mpcm' is for asynchronous frames only, not "
       "with 'sync-rising'\n"},
      // 16e6 / (8 * 300) - 1 = 6665.7: UBRR 6666; at normal speed 3332 fits.
      {with(code, {"ATMega16", "--clock", "16MHz", "--usart", "0:300,u2x"}),
       "usartgen: --usart 0:300,u2x: UBRR 6666 does not fit its 12 bits (0 to 4095)\n"},
      {{"check", "--mcu", "atmega328p", "--clock", "20MHz", "--usart", "0:300,u2x"},
       "usartgen: --usart 0:300,u2x: UBRR 8332 does not fit its 12 bits (0 to 4095)\n"},
      {with(code, {"ATMega64", "--clock", "16MHz", "--usart", "0:9600", "--usart", "0:19200"}),
       "usartgen: --usart 0:19200: USART 0 is given twice\n"},
      {{"table", "--mcu", "atmega64", "--clock", "16MHz", "--usart", "0:9600", "--usart", "1:9600"},
       "usartgen: --usart: table takes exactly one USART\n"},
      {{"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--clock-source",
        "quartz"},
       "usartgen: --clock-source quartz: unknown clock source 'quartz' (the choices: crystal, "
       "resonator, rc, rc-calibrated, or a tolerance such as 2% or 50ppm)\n"},
      {{"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--clock-source",
        "2"},
       "usartgen: --clock-source 2: tolerance '2' is not a tolerance: write it as 2%, 0.5% or "
       "50ppm\n"},
      {{"table", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--clock-source",
        "100%"},
       "usartgen: --clock-source 100%: tolerance '100%' is out of range (0 up to, not including, "
       "100%)\n"},
      {{"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--clock-source",
        "0.0001ppm"},
       "usartgen: --clock-source 0.0001ppm: tolerance '0.0001ppm' is finer than 1 ppb\n"},
      {{"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--peer", "ft232"},
       "usartgen: --peer ft232: unknown other end 'ft232' (the choices: unknown, exact, same, "
       "ft232r[:TOL], atmega16u2 or RATE[:TOL])\n"},
      {{"table", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--peer",
        "same:2%"},
       "usartgen: --peer same:2%: 'same' takes no tolerance; ft232r and a RATE do, as in "
       "ft232r:100ppm\n"},
      {{"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--peer", "0"},
       "usartgen: --peer 0: rate '0' is not above 0 Bd\n"},
      {{"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--peer",
        "9600.:1%"},
       "usartgen: --peer 9600.:1%: rate '9600.' is not a rate in Bd: write it as 9600 or "
       "10039.2\n"},
      {{"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--peer",
        "9600:fast"},
       "usartgen: --peer 9600:fast: tolerance 'fast' is not a tolerance: write it as 2%, 0.5% or "
       "50ppm\n"},
      // The ATmega16U2 runs at double speed: 16e6 / 8 / 300 - 1 = 6665.7.
      {{"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:300", "--peer",
        "atmega16u2"},
       "usartgen: --peer atmega16u2: with --usart 0:300 its UBRR 6666 does not fit its 12 bits (0 "
       "to 4095)\n"},
      {with(code, {"ATMega16", "--clock", "16MHz", "--usart", "0:9600", "--peer", "ft232r"}),
       "usartgen: --peer ft232r: the pane's text has no link budget; it is for --style avr-gcc\n"},
      {{"diagnose", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--seen", "0"},
       "usartgen: --seen 0: rate '0' is not above 0 Bd\n"},
      {{"diagnose", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--seen-bit",
        "104us!"},
       "usartgen: --seen-bit 104us!: bit time '104us!' is not a time: write it as 104.2us or "
       "0.1042ms\n"},
      {{"diagnose", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--seen-bit",
        "0.0us"},
       "usartgen: --seen-bit 0.0us: bit time '0.0us' is not above 0\n"},
      {{"diagnose", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600"},
       "usartgen: --seen: give the rate a terminal reads at, or --seen-bit, not both\n"},
      {{"diagnose", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--seen",
        "9600", "--seen-bit", "104.2us"},
       "usartgen: --seen: give the rate a terminal reads at, or --seen-bit, not both\n"},
      {{"diagnose", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600,sync-rising",
        "--seen", "9600"},
       "usartgen: --usart 0:9600,sync-rising: in synchronous mode the master's clock sets the "
       "rate\n"},
      {{"diagnose", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:300,u2x", "--seen",
        "300"},
       "usartgen: --usart 0:300,u2x: UBRR 6666 does not fit its 12 bits (0 to 4095)\n"},
  };
  for (const Row& row : rows) {
    std::string line;
    for (const std::string& arg : row.args) line += arg + " ";
    SCOPED_TRACE(line);
    const ProgramRun run = Usartgen(row.args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, row.err);
  }
}

TEST(UsartgenBadInput, TheCommandLineItselfExits2) {
  const std::vector<Args> rows = {
      {},
      {"frobnicate"},
      {"code", "--clock", "16MHz", "--usart", "0:9600"},
      {"code", "--mcu", "atmega328p", "--clock", "16MHz"},
      {"code", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--style", "iar"},
      {"check", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--limit", "2"},
      {"table", "--mcu", "atmega328p", "--clock", "16MHz", "--usart", "0:9600", "--format", "csv"},
      {"mcus", "--xml"},
  };
  for (const Args& args : rows) {
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    SCOPED_TRACE(line);
    const ProgramRun run = Usartgen(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(run.Err.starts_with("usartgen: ")) << run.Err;
  }
}

// --- help and version --------------------------------------------------------------

TEST(UsartgenHelp, EveryCommandHasItsHelpWithExamples) {
  for (const char* command : {"mcus", "code", "check", "table", "diagnose"}) {
    SCOPED_TRACE(command);
    const ProgramRun run = Usartgen({command, "--help"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("Examples:\n  usartgen " + std::string(command)), std::string::npos)
        << run.Out;
  }
  const ProgramRun run = Usartgen({"--help"});
  EXPECT_EQ(run.Status, 0);
  for (const char* command :
       {"mcus", "code", "check", "table", "diagnose", "Examples:", "Exit status"})
    EXPECT_NE(run.Out.find(command), std::string::npos) << command;
}

TEST(UsartgenHelp, VersionIsTheProjects) {
  const ProgramRun run = Usartgen({"--version"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "usartgen " USARTGEN_VERSION "\n");
}

}  // namespace
