// usartgen: the USART set-up of any classic-USART AVR from the command line,
// on the window's own core. Exit status: 0 done, 1 a USART beyond check's
// limit, 2 a bad input (nothing written).

#include <unistd.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands.h"
#include "devices/device_table.h"
#include "settings/failure.h"

namespace {

// Written next to the file and renamed over it only when whole, so that a
// failure leaves the file as it was.
void WriteFile(const std::string& path, const std::string& text) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) throw Failure("-o " + path + ": " + std::strerror(errno));
  std::FILE* file = fdopen(fd, "wb");
  const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int error = errno;
  const bool closed = file ? std::fclose(file) == 0 : close(fd) == 0;
  if (!written || !closed) {
    std::remove(temporary.c_str());
    throw Failure("-o " + path + ": " + std::strerror(error));
  }
  // std::filesystem's rename replaces the file on Windows too.
  std::error_code renamed;
  std::filesystem::rename(temporary, target, renamed);
  if (renamed) {
    std::remove(temporary.c_str());
    throw Failure("-o " + path + ": " + renamed.message());
  }
}

void AddTarget(CLI::App& command, cli::Target& target) {
  command.add_option("--mcu", target.Mcu, "the -mmcu name or data-sheet spelling, any case")
      ->required()
      ->type_name("DEVICE");
  command.add_option("--clock", target.Clock, "the clock: 16MHz, 7.3728MHz, 16M or 16000000 (Hz)")
      ->required()
      ->type_name("FREQ");
}

// --clock-source and --peer, for check, table and code.
void AddLink(CLI::App& command, cli::Target& target) {
  command
      .add_option("--clock-source", target.ClockSource,
                  "this end's clock: crystal (±100 ppm, the default), resonator (±0.5 %), rc "
                  "(the internal RC oscillator as the factory calibrates it, ±10 %), "
                  "rc-calibrated (±1 %) or a tolerance: 2%, 0.5%, 50ppm")
      ->type_name("SOURCE");
  command
      .add_option("--peer", target.Peer,
                  "the other end: unknown (the default: the per-end verdict), exact, same (the "
                  "same settings and clock source on another AVR), ft232r[:TOL] (±1666.667 ppm "
                  "by default), atmega16u2 (16 MHz crystal, double speed) or RATE[:TOL] (Bd, as "
                  "9600 or 10039.2; exact without TOL)")
      ->type_name("PEER");
}

const char* const kSetupHelp =
    "N:BAUD[,FRAME][,OPTION]...: USART N at BAUD Bd; FRAME data bits 5-9, parity N/E/O, stop "
    "bits 1/2 (8N1); OPTIONs auto (the better speed, the default), normal, u2x, rx, tx, rxc, "
    "txc, udre, mpcm, sync-rising, sync-falling";

}  // namespace

// A failure of the program itself (no memory, say) ends it with its message.
int main(int argc, char** argv) try {
#ifdef _WIN32
  // The bytes the Linux build writes, LF line ends included, as -o writes
  // them on either system.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  CLI::App app{"USART set-up and init code for every classic-USART AVR of avr-libc " +
                   std::string(devices::AvrLibcVersion()) +
                   ", with the baud rate's real value, error and the receiver's verdict.",
               "usartgen"};
  app.set_version_flag("--version", "usartgen " USARTGEN_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 done; 1 check found a USART beyond its limit or a link that can fail; 2 "
      "a bad input, nothing "
      "written.\n\nExamples:\n"
      "  usartgen mcus\n"
      "  usartgen code --mcu atmega328p --clock 16MHz --usart 0:115200,8N1,rx,tx,rxc -o uart.c\n"
      "  usartgen check --mcu atmega2560 --clock 16MHz --usart 0:115200 --usart 1:9600,7E2\n"
      "  usartgen check --mcu atmega328p --clock 16MHz --usart 0:115200,u2x --peer ft232r\n"
      "  usartgen table --mcu ATmega16 --clock 7.3728MHz --usart 0:9600 --crystals\n"
      "  usartgen diagnose --mcu atmega328p --clock 16MHz --usart 0:9600 --seen 1200\n\n"
      "'usartgen COMMAND --help' tells more about each command.");

  bool mcusJson = false;
  CLI::App& mcus = *app.add_subcommand("mcus", "list the devices, their USARTs and vectors");
  mcus.add_flag("--json", mcusJson, "as JSON: -mmcu name, data-sheet name, USARTs");
  mcus.footer("Examples:\n  usartgen mcus\n  usartgen mcus --json");

  cli::Target target;
  std::string style = "avr-gcc", output, limit = "recommended", format = "text";
  bool checkJson = false, crystals = false;

  CLI::App& code = *app.add_subcommand("code", "write the init code");
  AddTarget(code, target);
  code.add_option("--usart", target.Usarts, kSetupHelp)
      ->required()
      ->allow_extra_args(false)
      ->type_name("SETUP");
  code.add_option("--style", style,
                  "avr-gcc (the default: avr-libc's names, any device) or pane (the window's "
                  "pane, byte for byte: ATMega8, 16, 32, 64 and 128)")
      ->check(CLI::IsMember({"avr-gcc", "pane"}))
      ->type_name("STYLE");
  AddLink(code, target);
  code.add_option("-o", output, "write to FILE, replaced only when all went well")
      ->type_name("FILE");
  code.footer(
      "A rate beyond the frame's recommended error, or with --peer a link that can fail, is "
      "still written, with a warning on standard error; with --peer the comment block states "
      "the assumptions and the link's margins.\n\nExamples:\n"
      "  usartgen code --mcu atmega328p --clock 16MHz --usart 0:115200,8N1,rx,tx,rxc\n"
      "  usartgen code --mcu atmega32u4 --clock 8MHz --usart 1:38400,8E1,u2x,rx,tx -o uart.c\n"
      "  usartgen code --mcu atmega328p --clock 8MHz --usart 0:38400,u2x --clock-source "
      "rc-calibrated --peer ft232r\n"
      "  usartgen code --mcu ATMega128 --clock 7.3728MHz --usart 1:9600,rx --style pane");

  CLI::App& check = *app.add_subcommand(
      "check", "grade each USART's rate by the receiver's error the data sheet allows");
  AddTarget(check, target);
  check.add_option("--usart", target.Usarts, kSetupHelp)
      ->required()
      ->allow_extra_args(false)
      ->type_name("SETUP");
  check
      .add_option("--limit", limit,
                  "recommended (the default) or maximum: what exit status 0 needs")
      ->check(CLI::IsMember({"recommended", "maximum"}))
      ->type_name("LIMIT");
  AddLink(check, target);
  check.add_flag("--json", checkJson, "as JSON");
  check.footer(
      "Prints per USART UBRR, the real rate, the error, the frame's recommended and maximum "
      "receiver error and the verdict. Exit status 0 when every USART is within the limit, 1 "
      "when one is not. With a --peer other than unknown the link is graded both ways, by "
      "both ends' real rates and clock tolerances against the receiver's window (a peer that "
      "is no AVR as a 16x oversampling receiver), and the link decides instead of --limit: "
      "exit status 1 where it can fail.\n\nExamples:\n"
      "  usartgen check --mcu atmega328p --clock 16MHz --usart 0:115200,normal\n"
      "  usartgen check --mcu atmega328p --clock 16MHz --usart 0:115200,u2x --peer ft232r\n"
      "  usartgen check --mcu atmega8 --clock 1MHz --usart 0:4800,u2x --clock-source 3% --peer "
      "same\n"
      "  usartgen check --mcu atmega328p --clock 16MHz --usart 0:115200 --limit maximum --json");

  CLI::App& table = *app.add_subcommand(
      "table", "the baud planner's tables: every rate of the window's list at both speeds");
  AddTarget(table, target);
  table.add_option("--usart", target.Usarts, "the USART's SETUP; its frame and mode count")
      ->required()
      ->allow_extra_args(false)
      ->type_name("SETUP");
  table.add_flag("--crystals", crystals, "every crystal of the list against the rates too");
  AddLink(table, target);
  table.add_option("--format", format, "text (the default), tsv or json")
      ->check(CLI::IsMember({"text", "tsv", "json"}))
      ->type_name("FORMAT");
  table.footer(
      "Examples:\n"
      "  usartgen table --mcu atmega328p --clock 16MHz --usart 0:250000\n"
      "  usartgen table --mcu atmega8 --clock 8MHz --usart 0:9600,8E1 --crystals --format tsv\n"
      "  usartgen table --mcu atmega328p --clock 8MHz --usart 0:38400 --clock-source rc --peer "
      "ft232r");

  std::string seen, seenBit;
  CLI::App& diagnose = *app.add_subcommand(
      "diagnose", "a wrong clock's likely cause, from the rate a terminal reads the text at");
  AddTarget(diagnose, target);
  diagnose.add_option("--usart", target.Usarts, "the USART's SETUP, as the code was built")
      ->required()
      ->allow_extra_args(false)
      ->type_name("SETUP");
  diagnose
      .add_option("--seen", seen,
                  "the rate at which a terminal reads the device's text correctly, Bd")
      ->type_name("RATE");
  diagnose
      .add_option("--seen-bit", seenBit,
                  "or a scope's bit time, read to half its last digit: 104.2us, 0.1042ms")
      ->type_name("TIME");
  diagnose.footer(
      "Prints the clock the device really runs at and the likely cause, the first that fits: "
      "the CKDIV8 fuse (not on the ATmega8, 16, 32, 64 and 128), the factory internal RC "
      "oscillator instead of the crystal, double speed (U2X) on one side only, another "
      "crystal of the list, or none of these with the ratio alone.\n\nExamples:\n"
      "  usartgen diagnose --mcu atmega328p --clock 16MHz --usart 0:9600 --seen 1200\n"
      "  usartgen diagnose --mcu atmega8 --clock 16MHz --usart 0:9600 --seen-bit 112.8us");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    std::cerr << "usartgen: " << e.what() << "\nRun 'usartgen --help' for more information.\n";
    return 2;
  }

  try {
    cli::Output result;
    if (mcus.parsed())
      result = cli::Mcus(mcusJson);
    else if (code.parsed())
      result = cli::Code(target, style);
    else if (check.parsed())
      result = cli::Check(target, limit, checkJson);
    else if (table.parsed())
      result = cli::Table(target, crystals, format);
    else
      result = cli::Diagnose(target, seen, seenBit);
    if (!output.empty())
      WriteFile(output, result.Out);
    else
      std::cout << result.Out << std::flush;
    std::cerr << result.Err;
    return result.Status;
  } catch (const Failure& failure) {
    std::cerr << "usartgen: " << failure.Message() << "\n";
    return 2;
  }
} catch (const std::exception& e) {
  std::cerr << "usartgen: " << e.what() << "\n";
  return 2;
}
