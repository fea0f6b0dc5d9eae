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
  for (const char* command : {"mcus", "code", "check", "table"}) {
    SCOPED_TRACE(command);
    const ProgramRun run = Usartgen({command, "--help"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("Examples:\n  usartgen " + std::string(command)), std::string::npos)
        << run.Out;
  }
  const ProgramRun run = Usartgen({"--help"});
  EXPECT_EQ(run.Status, 0);
  for (const char* command : {"mcus", "code", "check", "table", "Examples:", "Exit status"})
    EXPECT_NE(run.Out.find(command), std::string::npos) << command;
}

TEST(UsartgenHelp, VersionIsTheProjects) {
  const ProgramRun run = Usartgen({"--version"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "usartgen " USARTGEN_VERSION "\n");
}

}  // namespace
