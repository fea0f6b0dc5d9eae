#include "tests/e2e/session/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace session {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Pointers(const std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: dies with the test program; the command or exit 127. The
// environment's texts are made before the fork.
[[noreturn]] void Exec(const Command& command, char** environment = environ) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::vector<char*> arguments = Pointers(command);
  execvpe(arguments[0], arguments.data(), environment);
  _exit(127);
}

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) == 127) return "exit status 127: not found or not started";
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

Ran RunTool(const Command& command, const std::string& input) {
  Ran ran;
  // Standard error goes to a file: a pipe would need reading beside the
  // output, and Wine's servers keep what they inherit open.
  FILE* errors = std::tmpfile();
  struct Close {
    FILE* file;
    ~Close() {
      if (file) std::fclose(file);
    }
  } closeErrors{errors};
  int in[2], out[2];
  if (!errors || pipe(in) != 0 || pipe(out) != 0) {
    ran.Failure = "no pipe";
    return ran;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(fileno(errors), 2);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    Exec(command);
  }
  close(in[0]);
  close(out[1]);
  if (!input.empty()) (void)!write(in[1], input.data(), input.size());
  close(in[1]);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kPatience);
  bool timedOut = false, ended = false;
  int status = 0;
  // The output ends when the tool does, not at the pipe's end: a wine
  // command that starts Wine's server and services passes them the pipe,
  // and they outlive it.
  for (char buffer[4096];;) {
    const int left =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (left <= 0 && !ended) {
      timedOut = true;
      break;
    }
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, ended ? 0 : std::min(left, 50)) <= 0) {
      if (ended) break;  // all it wrote has been read
      ended = waitpid(pid, &status, WNOHANG) == pid;
      continue;
    }
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    ran.Out.append(buffer, std::size_t(got));
  }
  close(out[0]);
  if (timedOut) kill(pid, SIGKILL);
  if (!ended) waitpid(pid, &status, 0);
  std::rewind(errors);
  for (char buffer[4096]; std::size_t got = std::fread(buffer, 1, sizeof buffer, errors);)
    ran.Err.append(buffer, got);
  if (timedOut) {
    ran.Failure = "still running after " + std::to_string(kPatience / 1000) + " s";
    return ran;
  }
  if (WIFEXITED(status)) ran.Status = WEXITSTATUS(status);
  if (!WIFEXITED(status) || ran.Status != 0) ran.Failure = HowItEnded(status);
  return ran;
}

}  // namespace

Ran Run(const Command& command, const std::string& input) {
  static const bool trace = std::getenv("E2E_TRACE") != nullptr;
  if (!trace) return RunTool(command, input);
  const Clock::time_point start = Clock::now();
  Ran ran = RunTool(command, input);
  std::fprintf(
      stderr, "%6lld ms %s%s\n",
      (long long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
          .count(),
      CommandLine(command).c_str(), ran.Ok() ? "" : " (failed)");
  return ran;
}

std::optional<std::string> Tool(const Command& command, const std::string& input) {
  Ran ran = Run(command, input);
  if (!ran.Ok()) return std::nullopt;
  return std::move(ran.Out);
}

std::string Checked(const Command& command, const std::string& input) {
  Ran ran = Run(command, input);
  if (!ran.Ok())
    throw std::runtime_error("`" + CommandLine(command) + "` failed (" + ran.Failure + ")" +
                             Tail(ran.Out + "\n" + ran.Err));
  return std::move(ran.Out);
}

std::string CommandLine(const Command& command) {
  std::string line;
  for (const std::string& word : command) line += (line.empty() ? "" : " ") + word;
  return line;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  return fields;
}

std::string Tail(const std::string& text, std::size_t count, const std::string& prefix) {
  std::vector<std::string> lines = Lines(text);
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  std::string tail;
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    tail += prefix + lines[i];
  return tail;
}

Child::Child(const Command& command, const Options& options)
    : command_(command), outputFile_(options.outputFile) {
  if (outputFile_.empty()) {
    std::string name = (std::filesystem::temp_directory_path() / "e2e-child-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd >= 0) {
      close(fd);
      outputFile_ = name;
      ownOutputFile_ = true;
    }
  }
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('='));
    if (std::none_of(options.environment.begin(), options.environment.end(),
                     [&](const auto& change) { return change.first == name; }))
      environment.push_back(entry);
  }
  for (const auto& [name, value] : options.environment)
    if (value) environment.push_back(name + "=" + *value);
  std::vector<char*> envp = Pointers(environment);
  int out[2] = {-1, -1};
  if (options.readOutput && pipe(out) != 0) return;
  const int log =
      outputFile_.empty() ? -1 : open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  pid_ = fork();
  if (pid_ == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    if (options.readOutput) dup2(out[1], 1);
    if (log >= 0) {
      if (!options.readOutput) dup2(log, 1);
      dup2(log, 2);
    }
    for (int fd : {out[0], out[1], log, null})
      if (fd > 2) close(fd);
    Exec(command, envp.data());
  }
  if (log >= 0) close(log);
  if (options.readOutput) {
    close(out[1]);
    output_ = out[0];
  }
}

Child::~Child() {
  Kill();
  if (output_ >= 0) close(output_);
  if (ownOutputFile_) std::filesystem::remove(outputFile_);
}

bool Child::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    ended_ = HowItEnded(status);
    return false;
  }
  return true;
}

std::string Child::State() {
  if (Running()) return "still running";
  return ended_.empty() ? "never started" : ended_;
}

std::string Child::Report() {
  std::string report = CommandLine(command_) + ": " + State();
  std::ifstream file(outputFile_);
  const std::string output{std::istreambuf_iterator<char>(file), {}};
  const std::string tail = Tail(output, 12, "\n");
  if (!tail.empty()) report += "; its last output:" + tail;
  return report;
}

void Child::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!WaitFor([this] { return !Running(); }, 10000)) Kill();
}

void Child::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  ended_ = HowItEnded(status);
  pid_ = -1;
}

std::optional<std::string> Child::ReadLine(int milliseconds) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (char buffer[256];;) {
    if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    const int left =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    pollfd ready{output_, POLLIN, 0};
    if (output_ < 0 || left <= 0 || poll(&ready, 1, left) <= 0) return std::nullopt;
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    buffered_.append(buffer, std::size_t(got));
  }
}

}  // namespace session
