#pragma once

#include <string>
#include <vector>

// The subcommands, each from its options' texts to what it prints. A bad
// input throws Failure naming the option and its value; nothing is printed
// then. main only parses the command line and writes these out.
namespace cli {

struct Output {
  std::string Out;  // for standard output, or the -o file
  std::string Err;  // warnings, for standard error
  int Status = 0;   // 0, or 1 where check finds a USART beyond the limit
};

// What code, check and table are asked about.
struct Target {
  std::string Mcu;
  std::string Clock;
  std::vector<std::string> Usarts;  // one SETUP each
  // --clock-source and --peer as given; empty: crystal and unknown.
  std::string ClockSource;
  std::string Peer;
};

Output Mcus(bool json);

// style: "avr-gcc" (any device) or "pane" (the window's five MCUs only).
Output Code(const Target& target, const std::string& style);

// limit: "recommended" or "maximum", for the per-end verdict. With a peer
// other than unknown the link decides: status 1 where it can fail.
Output Check(const Target& target, const std::string& limit, bool json);

// One USART. format: "text", "tsv" or "json".
Output Table(const Target& target, bool crystals, const std::string& format);

// One USART. seen: the rate a terminal reads the device's text at (RATE as
// --peer's); or seenBit: a scope's bit time ("104.2us"), read to half its
// last digit. Exactly one of the two is given.
Output Diagnose(const Target& target, const std::string& seen, const std::string& seenBit);

}  // namespace cli
