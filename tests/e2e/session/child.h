#pragma once

// The programs a test starts: tools run to their end (xdotool, xprop, wine
// reg ...) and servers in the background (Xvfb, openbox, weston, the
// program under test). Every one dies with the test program, however that
// ends, so that no server outlives a crashed or killed test.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/session/wait_for.h"

namespace session {

using Command = std::vector<std::string>;

// A tool run to its end: its exit status (-1 when it did not exit or
// outlived the patience), its standard output and error byte for byte, and
// what went wrong ("exit status 1", "still running after 60 s"), empty when
// nothing did.
struct Ran {
  int Status = -1;
  std::string Out, Err, Failure;
  bool Ok() const { return Failure.empty(); }
};
// With input on its standard input. E2E_TRACE=1 writes each command and its
// time to stderr, for a slow step.
Ran Run(const Command& command, const std::string& input = {});
// Its standard output, or nothing when it failed or outlived the patience.
std::optional<std::string> Tool(const Command& command, const std::string& input = {});
// The same for a step that must not fail: throws std::runtime_error naming
// the command, how it ended and the last lines it wrote.
std::string Checked(const Command& command, const std::string& input = {});

std::string CommandLine(const Command& command);
// The lines of text, without their ends (LF or CRLF).
std::vector<std::string> Lines(const std::string& text);
// The fields of a line, split at separator.
std::vector<std::string> Fields(const std::string& line, char separator = '\t');
// The last non-empty lines of a text, each on a line of its own after
// prefix.
std::string Tail(const std::string& text, std::size_t count = 8,
                 const std::string& prefix = "\n  ");

// A program started in the background that dies with the test program.
class Child {
 public:
  struct Options {
    // Its standard output as a pipe that ReadLine reads.
    bool readOutput = false;
    // Its standard error (and standard output, unless read) into this file;
    // a scratch file of its own when empty, which Report shows the end of.
    std::string outputFile;
    // Variables set (a value) or removed (nothing) for it alone.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  };
  explicit Child(const Command& command) : Child(command, Options{}) {}
  Child(const Command& command, const Options& options);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  // "still running", "exit status 1", "killed by signal 9"...
  std::string State();
  // Its command, how it stands and the last lines it wrote, for a failure
  // message: "openbox: exit status 3; its last output:\n...".
  std::string Report();
  std::optional<std::string> ReadLine(int milliseconds = kPatience);
  // Asks it to end (SIGTERM) and waits; kills it when it does not.
  void Stop();
  void Kill();

 private:
  Command command_;
  pid_t pid_ = -1;
  int output_ = -1;
  std::string outputFile_;
  bool ownOutputFile_ = false;
  std::string buffered_, ended_;
};

}  // namespace session
