#include "tests/platform/win32/wine_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace wine {

namespace {

using Clock = std::chrono::steady_clock;

// What the tests' prefix needs before the program first runs in it.
const std::vector<PrefixSetting> kPrefixSettings{
    // The Chinese faces the program asks for, drawn by the font the Linux
    // program depends on.
    {"reg", "add", R"(HKCU\Software\Wine\Fonts\Replacements)", "/v", "Microsoft YaHei", "/t",
     "REG_SZ", "/d", "WenQuanYi Micro Hei", "/f"},
    {"reg", "add", R"(HKCU\Software\Wine\Fonts\Replacements)", "/v", "SimSun", "/t", "REG_SZ", "/d",
     "WenQuanYi Micro Hei", "/f"},
    // Menus and message boxes draw Chinese too, as on a Chinese Windows.
    {"reg", "add", R"(HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink)", "/v",
     "Tahoma", "/t", "REG_MULTI_SZ", "/d", "wqy-microhei.ttc,WenQuanYi Micro Hei", "/f"},
    // Wine draws the Windows frame: the X window is the Win32 window.
    {"reg", "add", R"(HKCU\Software\Wine\X11 Driver)", "/v", "Decorated", "/t", "REG_SZ", "/d", "N",
     "/f"},
};

// The pointers borrow the strings of command, so the result is valid while command lives and is
// unchanged. execvp finds the end of the list by the closing null.
std::vector<char*> Arguments(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  for (const std::string& argument : command)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  return arguments;
}

// In the child: dies with the test program; the command or exit 127.
[[noreturn]] void Exec(const std::vector<std::string>& command) {
  // The setting survives execvp, so it can be made here, but processes the command forks do not
  // inherit it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::vector<char*> arguments = Arguments(command);
  execvp(arguments[0], arguments.data());
  // _exit skips the exit handlers and buffered output copied from the test program by fork.
  // RunTool turns the 127 into no result.
  _exit(127);
}

std::string Wine() { return "wine"; }

// Numbers that are absent or unreadable leave 0 in the rectangle.
Rect RectOf(const std::string& four) {
  Rect r;
  std::istringstream(four) >> r.Left >> r.Top >> r.Width >> r.Height;
  return r;
}

// Takes the first "name: number" in the text, so "Width: 640" gives 640 and a window left of the
// screen can give a negative X. A name not found gives 0, the same as a real 0. The name goes into
// the pattern unescaped, so it must hold no regex characters that are meant literally.
int Field(const std::string& text, const std::string& name) {
  const std::regex pattern(name + R"(:\s*(-?\d+))");
  std::smatch match;
  return std::regex_search(text, match, pattern) ? std::stoi(match[1]) : 0;
}

// Held in a function's static so that StartDesktop can fill it and StopDesktop empty it. If it is
// still filled at exit, Child's destructor ends the process.
std::unique_ptr<Child>& Xvfb() {
  static std::unique_ptr<Child> xvfb;
  return xvfb;
}
std::unique_ptr<Child>& Openbox() {
  static std::unique_ptr<Child> openbox;
  return openbox;
}

// The tests' settings and extra, into the prefix WINEPREFIX names.
void Configure(const std::vector<PrefixSetting>& extra = {}) {
  std::vector<PrefixSetting> settings = kPrefixSettings;
  settings.insert(settings.end(), extra.begin(), extra.end());
  for (const PrefixSetting& setting : settings) {
    std::vector<std::string> command{Wine()};
    command.insert(command.end(), setting.begin(), setting.end());
    Checked(command);
  }
  EndWine();  // the registry is written out when the server goes
}

// A new prefix at path; WINEPREFIX must name it.
void InitPrefix(const std::filesystem::path& path) {
  std::filesystem::remove_all(path);
  Checked({"wineboot", "--init"});
  EndWine();
}

// The build's prefix, which cmake/wine-run shares for the Windows test
// programs: made by whichever comes first (marked .made, as wine-run marks
// it), then given the tests' settings once. The desktop's lock is held.
void PrepareBuildPrefix() {
  const std::filesystem::path prefix = WINE_PREFIX;
  if (!std::filesystem::exists(prefix / ".made")) {
    InitPrefix(prefix);
    std::ofstream((prefix / ".made").string()) << "";
  }
  if (!std::filesystem::exists(prefix / ".desktop")) {
    Configure();
    std::ofstream((prefix / ".desktop").string()) << "the Wine tests' settings are in\n";
  }
}

// The build's prefix to the tests alone while the desktop runs: they end
// its Wine server, and the Win32 programs they start must see their Xvfb.
// cmake/wine-run holds the same lock shared while a test program runs.
int& PrefixLock() {
  static int lock = -1;
  return lock;
}

std::string& ScratchHome() {
  static std::string home;
  return home;
}

// A scratch folder in the system's temporary folder; throws when none.
std::string ScratchFolder(const std::string& name) {
  std::string folder = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  if (!mkdtemp(folder.data()))
    throw std::runtime_error("cannot make a folder like " + folder + ": " + std::strerror(errno));
  return folder;
}

}  // namespace

void PrintTo(const Rect& r, std::ostream* out) { *out << Describe(r); }

std::string Describe(const Rect& r) {
  return std::to_string(r.Width) + "x" + std::to_string(r.Height) + " at " +
         std::to_string(r.Left) + "," + std::to_string(r.Top);
}

namespace {

// How a tool's run went; errors is its standard error when asked for.
struct Outcome {
  bool Ok = false;
  int Status = -1;                      // the exit status, when it exited
  std::string Output, Errors, Failure;  // Failure: "exit status 1", "killed after 60 s"...
};

Outcome RunTool(const std::vector<std::string>& command, const std::string& input, bool keepErrors);

std::string CommandLine(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& word : command) line += (line.empty() ? "" : " ") + word;
  return line;
}

// The last lines of a tool's output, for a message.
std::string Tail(const std::string& text, std::size_t count = 8) {
  std::vector<std::string> lines = Lines(text);
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  std::string tail;
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    tail += "\n  " + lines[i];
  return tail;
}

Outcome Traced(const std::vector<std::string>& command, const std::string& input, bool keepErrors) {
  // WINE_TESTS_TRACE=1 writes each command and its time, for a slow step.
  static const bool trace = std::getenv("WINE_TESTS_TRACE") != nullptr;
  if (!trace) return RunTool(command, input, keepErrors);
  const Clock::time_point start = Clock::now();
  Outcome outcome = RunTool(command, input, keepErrors);
  std::fprintf(
      stderr, "%6lld ms %s%s\n",
      (long long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
          .count(),
      CommandLine(command).c_str(), outcome.Ok ? "" : " (failed)");
  return outcome;
}

}  // namespace

std::optional<std::string> Tool(const std::vector<std::string>& command, const std::string& input) {
  Outcome outcome = Traced(command, input, false);
  if (!outcome.Ok) return std::nullopt;
  return std::move(outcome.Output);
}

Ran Run(const std::vector<std::string>& command) {
  Outcome outcome = Traced(command, {}, true);
  return {outcome.Status, std::move(outcome.Output), std::move(outcome.Errors)};
}

std::string Checked(const std::vector<std::string>& command, const std::string& input) {
  Outcome outcome = Traced(command, input, true);
  if (!outcome.Ok)
    throw std::runtime_error("`" + CommandLine(command) + "` failed (" + outcome.Failure + ")" +
                             Tail(outcome.Output + "\n" + outcome.Errors));
  return std::move(outcome.Output);
}

namespace {

Outcome RunTool(const std::vector<std::string>& command, const std::string& input,
                bool keepErrors) {
  Outcome outcome;
  // Standard error goes to a file: a pipe would need reading beside the
  // output, and Wine's servers keep what they inherit open.
  FILE* errors = keepErrors ? std::tmpfile() : nullptr;
  struct Close {
    FILE* file;
    ~Close() {
      if (file) std::fclose(file);
    }
  } closeErrors{errors};
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) {
    outcome.Failure = "no pipe";
    return outcome;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(errors ? fileno(errors) : null, 2);
    for (int fd : {in[0], in[1], out[0], out[1], null}) close(fd);
    Exec(command);
  }
  close(in[0]);
  close(out[1]);
  if (!input.empty()) (void)!write(in[1], input.data(), input.size());
  close(in[1]);
  std::string output;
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
    output.append(buffer, std::size_t(got));
  }
  close(out[0]);
  if (timedOut) kill(pid, SIGKILL);
  if (!ended) waitpid(pid, &status, 0);
  outcome.Output = std::move(output);
  if (errors) {
    std::rewind(errors);
    for (char buffer[4096]; std::size_t got = std::fread(buffer, 1, sizeof buffer, errors);)
      outcome.Errors.append(buffer, got);
  }
  if (!timedOut && WIFEXITED(status)) outcome.Status = WEXITSTATUS(status);
  if (timedOut)
    outcome.Failure = "still running after " + std::to_string(kPatience / 1000) + " s";
  else if (WIFSIGNALED(status))
    outcome.Failure = "killed by signal " + std::to_string(WTERMSIG(status));
  else if (WEXITSTATUS(status) == 127)
    outcome.Failure = "exit status 127: not found or not started";
  else if (WEXITSTATUS(status) != 0)
    outcome.Failure = "exit status " + std::to_string(WEXITSTATUS(status));
  outcome.Ok = outcome.Failure.empty();
  return outcome;
}

}  // namespace

// The last check after the deadline means the condition is tried at least once, even with 0
// milliseconds. A condition is not interrupted, so a slow one can make the wait longer than asked.
bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// "a\r\n\nb\n" gives "a", "" and "b": empty lines within the text are kept, and a final line end
// adds none. Empty text gives no lines.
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

// Empty fields between separators are kept, but nothing is added after a closing separator:
// "a\t\tb" gives three fields and "a\tb\t" gives two. Probe relies on knowing this.
std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  return fields;
}

Child::Child(const std::vector<std::string>& command, bool readOutput) {
  int out[2] = {-1, -1};
  // On failure pid_ stays -1, which makes Running false and Kill do nothing.
  if (readOutput && pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    if (readOutput) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
    }
    Exec(command);
  }
  if (readOutput) {
    // With the parent's copy of the writing end closed, ReadLine can see the end of the output
    // when the child goes.
    close(out[1]);
    output_ = out[0];
  }
}

Child::~Child() {
  Kill();
  if (output_ >= 0) close(output_);
}

bool Child::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    ended_ = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                 : "ended with exit status " + std::to_string(WEXITSTATUS(status));
    return false;
  }
  return true;
}

std::string Child::State() {
  if (Running()) return "still running";
  return ended_.empty() ? "never started" : ended_;
}

// Ends this one process, not those it started, and waits for it so that no zombie stays.
void Child::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// A read may bring several lines or part of one, so what follows the first newline stays in
// buffered_ for the next call. The line comes without its newline; a last line that lacks one is
// not returned.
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
    if (left <= 0 || poll(&ready, 1, left) <= 0) return std::nullopt;
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    buffered_.append(buffer, std::size_t(got));
  }
}

const std::string& UserHome() {
  static const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  return home;
}

void StartDesktop() {
  (void)UserHome();  // before HOME changes
  setenv("WINEPREFIX", WINE_PREFIX, 1);
  setenv("WINEDEBUG", "-all", 1);
  // No prompt for .NET and Gecko; no menu builder, which would put the
  // prefix's Start menu into the desktop's menus.
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  // A home of their own for every program the tests start (Wine, openbox,
  // the tools): whatever they keep goes to the temporary folder.
  ScratchHome() = ScratchFolder("usartcfg-wine-home");
  setenv("HOME", ScratchHome().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (ScratchHome() + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (ScratchHome() + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (ScratchHome() + "/.cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (ScratchHome() + "/.local/state").c_str(), 1);

  const std::string lockFile = std::string(WINE_PREFIX) + ".lock";
  PrefixLock() = open(lockFile.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (PrefixLock() < 0 || flock(PrefixLock(), LOCK_EX) != 0)
    throw std::runtime_error("cannot lock " + lockFile + ": " + std::strerror(errno));
  EndWine();  // a server left by the Windows test programs, without our display

  // A display number of its own, drawn from a wide range: -displayfd alone
  // takes the lowest free one, which the server of a test just ending can
  // still hold the socket of. One in use ends Xvfb at once: another is drawn.
  // Xvfb writes the number once it takes clients. No reset when the last
  // client leaves: a client that comes then is refused.
  std::mt19937 draw(std::random_device{}());
  std::vector<std::string> xvfb;
  std::optional<std::string> display;
  for (int attempt = 0; attempt < 20 && !display; ++attempt) {
    xvfb = {"Xvfb",         ":" + std::to_string(std::uniform_int_distribution(1000, 29999)(draw)),
            "-displayfd",   "1",
            "-screen",      "0",
            "1920x1080x24", "-nolisten",
            "tcp",          "-noreset"};
    Xvfb() = std::make_unique<Child>(xvfb, true);
    display = Xvfb()->ReadLine();
    if (!display) WaitFor([] { return !Xvfb()->Running(); }, 5000);  // its output ended: so does it
  }
  if (!display)
    throw std::runtime_error("`" + CommandLine(xvfb) + "` gave no display number (Xvfb " +
                             Xvfb()->State() + ")");
  setenv("DISPLAY", (":" + *display).c_str(), 1);
  Openbox() = std::make_unique<Child>(std::vector<std::string>{"openbox"});
  if (!WaitFor([] {
        const std::optional<std::string> check =
            Tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
        return check && check->find("window id") != std::string::npos;
      }))
    throw std::runtime_error("openbox did not take the display within " +
                             std::to_string(kPatience / 1000) + " s (openbox " +
                             Openbox()->State() + ")");
  // The pointer in a known place, away from where windows open.
  Checked({"xdotool", "mousemove", "--sync", "1919", "1079"});
  PrepareBuildPrefix();
}

void StopDesktop() {
  EndWine();
  Openbox().reset();
  Xvfb().reset();
  if (PrefixLock() >= 0) close(PrefixLock());
  PrefixLock() = -1;
  if (!ScratchHome().empty()) std::filesystem::remove_all(ScratchHome());
  ScratchHome().clear();
}

const std::string& TestsHome() { return ScratchHome(); }

// Both commands act on the server of the prefix that WINEPREFIX names at that moment, so call this
// before changing the variable.
void EndWine() {
  Tool({"wineserver", "-k"});
  Tool({"wineserver", "-w"});
}

ScratchPrefix::ScratchPrefix(const std::vector<PrefixSetting>& extra) {
  folder_ = ScratchFolder("usartcfg-wine");
  path_ = folder_ + "/prefix";
  EndWine();  // the build prefix's server
  setenv("WINEPREFIX", path_.c_str(), 1);
  try {
    InitPrefix(path_);
    Configure(extra);
  } catch (...) {
    EndWine();
    std::filesystem::remove_all(folder_);
    setenv("WINEPREFIX", WINE_PREFIX, 1);
    throw;
  }
  made_ = true;
}

// Wine is ended while WINEPREFIX still names the scratch prefix, and before its files are deleted
// from under it.
ScratchPrefix::~ScratchPrefix() {
  EndWine();
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
  setenv("WINEPREFIX", WINE_PREFIX, 1);
}

// Returns -1 when the screen could not be read, as distinct from 0 for no match. A rectangle 30
// wide and 5 high at 10,20 is asked for as "30x5+10+20".
int CountPixels(const Rect& r, const std::function<bool(int, int, int)>& match) {
  // "12,3: (255,0,0)  #FF0000  red", a line a pixel.
  const std::optional<std::string> pixels =
      Tool({"import", "-window", "root", "-crop",
            std::to_string(r.Width) + "x" + std::to_string(r.Height) + "+" +
                std::to_string(r.Left) + "+" + std::to_string(r.Top),
            "-depth", "8", "txt:-"});
  if (!pixels) return -1;
  int count = 0;
  for (const std::string& line : Lines(*pixels)) {
    const std::size_t open = line.find(": (");
    // Lines without a colour, such as the heading of the listing, are passed over.
    if (open == std::string::npos) continue;
    int red = 0, green = 0, blue = 0;
    if (std::sscanf(line.c_str() + open + 3, "%d,%d,%d", &red, &green, &blue) == 3 &&
        match(red, green, blue))
      ++count;
  }
  return count;
}

// The lead over the stronger of the other two channels decides: (255,175,175) leads by 80 and
// counts, (255,200,200) leads by 55 and does not, and white leads by 0. No pixel can be both red
// and blue.
bool Red(int red, int green, int blue) { return red >= 150 && red - std::max(green, blue) >= 80; }
bool Blue(int red, int green, int blue) { return blue >= 150 && blue - std::max(red, green) >= 80; }

// The list is empty both when the probe failed and when the class has no visible window.
std::vector<Win32Window> Probe(const std::string& windowClass) {
  std::vector<Win32Window> windows;
  const std::optional<std::string> report = Tool({Wine(), WIN32_PROBE, windowClass});
  if (!report) return windows;
  for (const std::string& line : Lines(*report)) {
    const std::vector<std::string> fields = Fields(line, '\t');
    // Five fields are enough, because Fields drops the sixth when a window has no text.
    if (fields.size() < 5) continue;
    Win32Window window{fields[0],         RectOf(fields[1]),
                       RectOf(fields[2]), std::atoi(fields[3].c_str()),
                       fields[4],         fields.size() > 5 ? fields[5] : ""};
    // The message's newlines, as the box shows them.
    std::string text;
    for (std::size_t i = 0; i < window.Text.size(); ++i) {
      const bool newline = window.Text.compare(i, 2, "\\n") == 0;
      text += newline ? '\n' : window.Text[i];
      // The two characters of the escape became one newline, so the second is stepped over.
      if (newline) ++i;
    }
    window.Text = text;
    windows.push_back(window);
  }
  return windows;
}

std::optional<std::string> ClipboardText() {
  return Tool({"xclip", "-o", "-selection", "clipboard"});
}

bool SetClipboardText(const std::string& text) {
  // xclip serves the text from a child of its own until another client takes
  // the clipboard; the command itself ends at once. The child keeps what it
  // inherits open: no pipe of ours.
  int in[2];
  if (pipe(in) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    for (int fd : {in[0], in[1], null}) close(fd);
    Exec({"xclip", "-i", "-selection", "clipboard"});
  }
  close(in[0]);
  (void)!write(in[1], text.data(), text.size());
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // A clipboard that cannot be read compares unequal to the text, so the polling goes on.
  return WaitFor([&] { return ClipboardText() == text; });
}

void Keys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) Tool({"xdotool", "key", "--clearmodifiers", key});
}

void Type(const std::string& text, int delay) {
  Tool({"xdotool", "type", "--delay", std::to_string(delay), text});
}

void MoveMouse(int x, int y) {
  // --sync waits for the pointer to move: not when it is there already.
  const std::string at = Tool({"xdotool", "getmouselocation"}).value_or("");
  // Tests whether the position begins with this text. The closing space matters: without it, a
  // wanted y of 40 would match a pointer at 400.
  if (at.rfind("x:" + std::to_string(x) + " y:" + std::to_string(y) + " ", 0) != 0)
    Tool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

namespace {

struct DoubleClick {
  int Milliseconds = 500, Width = 4, Height = 4;  // Windows' defaults
};

// The double-click time and rectangle of the prefix WINEPREFIX names.
DoubleClick DoubleClickOf() {
  static std::string prefix;
  static DoubleClick known;
  const char* now = std::getenv("WINEPREFIX");
  if (now && prefix == now) return known;
  known = {};
  const std::vector<std::string> fields =
      Fields(Tool({Wine(), WIN32_PROBE, "--double-click"}).value_or(""), '\t');
  if (fields.size() == 3) {
    known = {std::atoi(fields[0].c_str()), std::atoi(fields[1].c_str()),
             std::atoi(fields[2].c_str())};
    prefix = now ? now : "";
  }
  return known;
}

struct Click {
  int X = 0, Y = 0, Button = 0;
  Clock::time_point At;
};
std::optional<Click>& LastClick() {
  static std::optional<Click> last;
  return last;
}

}  // namespace

void ClickScreen(int x, int y, int button, int count) {
  // Wine makes a double click of a second click of the button within the
  // double-click time and rectangle of the first. A click soon after one on
  // the same spot goes just beside it, out of that rectangle; twice the
  // time, for the events' way through X and Wine.
  const std::optional<Click>& last = LastClick();
  if (last && last->Button == button) {
    const DoubleClick near = DoubleClickOf();
    if (Clock::now() - last->At < std::chrono::milliseconds(2 * near.Milliseconds) &&
        std::abs(x - last->X) <= near.Width && std::abs(y - last->Y) <= near.Height)
      x = last->X + near.Width + 1;
  }
  MoveMouse(x, y);
  Tool({"xdotool", "click", "--repeat", std::to_string(count), std::to_string(button)});
  LastClick() = Click{x, y, button, Clock::now()};
}

std::optional<Focus> Focused() {
  const std::vector<std::string> fields =
      Fields(Tool({Wine(), WIN32_PROBE, "--focus"}).value_or(""), '\t');
  if (fields.size() != 3) return std::nullopt;
  return Focus{fields[0], fields[1], RectOf(fields[2])};
}

std::string FindWindow(const std::string& nameRegex) {
  const std::optional<std::string> found =
      Tool({"xdotool", "search", "--onlyvisible", "--name", nameRegex});
  if (!found) return {};
  const std::vector<std::string> windows = Lines(*found);
  return windows.empty() ? std::string() : windows.front();
}

std::optional<Rect> XGeometry(const std::string& window) {
  const std::optional<std::string> info = Tool({"xwininfo", "-id", window});
  if (!info) return std::nullopt;
  // A value missing from the listing comes out as 0, so a window with an unread width fails
  // Shown's width test.
  return Rect{Field(*info, "Absolute upper-left X"), Field(*info, "Absolute upper-left Y"),
              Field(*info, "Width"), Field(*info, "Height")};
}

std::string XName(const std::string& window) {
  // _NET_WM_NAME(UTF8_STRING) = "Torvane V1.0"
  const std::optional<std::string> name = Tool({"xprop", "-id", window, "_NET_WM_NAME"});
  if (!name) return {};
  // The first and the last quote bound the name, so quotes inside it stay. For = "Ab" the quotes
  // are 3 apart and the length is 3 - 1 = 2. A property that is not set has no quotes and gives an
  // empty name.
  const std::size_t open = name->find('"'), close = name->rfind('"');
  if (open == std::string::npos || close == open) return {};
  return name->substr(open + 1, close - open - 1);
}

Program::Program(const std::string& exe) : process_({Wine(), exe}) {}

// Kill reaches the process started here; EndWine takes whatever else runs in the prefix, so two
// Programs cannot share a prefix independently.
Program::~Program() {
  process_.Kill();
  EndWine();
}

bool Program::Shown() {
  return WaitFor([this] {
    if (!process_.Running()) return false;
    const std::optional<std::string> found =
        Tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(process_.Pid())});
    const std::vector<std::string> windows = found ? Lines(*found) : std::vector<std::string>{};
    for (const std::string& window : windows) {
      const std::optional<Rect> at = XGeometry(window);
      // The main window, not a tooltip or a menu.
      if (at && at->Width > 300) {
        // The X window alone is not enough: Form must find the Win32 window as well, since the
        // later measurements come from there. ClickAt compares against the id kept here.
        window_ = window;
        return Form().has_value();
      }
    }
    return false;
  });
}

// Runs the probe afresh on each call, and takes the first window listed.
std::optional<Win32Window> Program::Form() const {
  const std::vector<Win32Window> forms = Probe("usartcfg.Form");
  if (forms.empty()) return std::nullopt;
  return forms.front();
}

// A change, or a reading without a window, restarts the quarter second. With A read at 0 ms and B
// at 100, 200 and 400 ms, the count runs from 100 and the wait ends at 400. If it never settles,
// the last reading is returned, or an empty window if there was none.
Win32Window Program::SettledForm() const {
  // The same in two readings a quarter of a second apart.
  std::optional<Win32Window> last = Form();
  Clock::time_point since = Clock::now();
  WaitFor([&] {
    const std::optional<Win32Window> now = Form();
    const bool same = now && last && now->Outer == last->Outer && now->Client == last->Client;
    if (!same) {
      last = now;
      since = Clock::now();
      return false;
    }
    return Clock::now() - since >= std::chrono::milliseconds(250);
  });
  return last.value_or(Win32Window{});
}

// Waiting for the width first matters: before a resize begins, the old size would pass as settled.
// The outcome of that wait is not reported, so the caller has to check the width it gets.
Win32Window Program::SettledAtWidth(int outerWidth) const {
  WaitFor([&] {
    const std::optional<Win32Window> now = Form();
    return now && now->Outer.Width == outerWidth;
  });
  return SettledForm();
}

std::pair<int, int> Program::OnScreen(int x, int y) const {
  const Win32Window form = SettledForm();
  // A Dpi of 0 means that no window was read; 96 then leaves the point unscaled.
  const int dpi = form.Dpi ? form.Dpi : 96;
  // Multiplying before dividing keeps the fraction of the scale: at 144 DPI, 40 becomes 40 * 144 /
  // 96 = 60, where 144 / 96 alone would be cut to 1.
  return {form.Client.Left + x * dpi / 96, form.Client.Top + y * dpi / 96};
}

// Converts both corners and subtracts, so that rectangles which touch in the design still touch
// after rounding. At 120 DPI, left 3 and width 1 run from 3 to 5, a width of 2, while scaling the
// width alone would give 1.
Rect Program::OnScreen(const Rect& r) const {
  const auto [left, top] = OnScreen(r.Left, r.Top);
  const auto [right, bottom] = OnScreen(r.Left + r.Width, r.Top + r.Height);
  return {left, top, right - left, bottom - top};
}

void Program::ClickAt(int x, int y, int button, int count) const {
  const auto [left, top] = OnScreen(x, y);
  ClickScreen(left, top, button, count);
  if (button != 1) {
    WaitFor([this] {
      const std::optional<std::string> active = Tool({"xdotool", "getactivewindow"});
      return active && Lines(*active) == std::vector<std::string>{window_};
    });
    return;
  }
  // The effect of a left click on a control: it has the focus, or a window
  // of its own came up over the main window (an error box).
  std::optional<Focus> focus;
  const bool took = WaitFor([&] {
    focus = Focused();
    if (!focus) return false;
    const Rect& r = focus->Control;
    return focus->Active != "usartcfg.Form" ||
           (left >= r.Left && left < r.Left + r.Width && top >= r.Top && top < r.Top + r.Height);
  });
  if (!took)
    throw std::runtime_error(
        "the click at " + std::to_string(left) + "," + std::to_string(top) +
        " gave no control the focus: " +
        (focus ? "it stays on " + (focus->Control.Width ? focus->Class : "nothing") + " at " +
                     Describe(focus->Control) + " in a " + focus->Active
               : std::string("win32_probe --focus found no active window")));
}

// #32770 is the class Windows gives its standard dialogs, so the title picks out the program's
// own. This looks once and does not wait; wrap it in WaitFor for a box that is still to come.
std::optional<Win32Window> Program::ErrorBox() {
  for (const Win32Window& box : Probe("#32770"))
    if (box.Title == "usartcfg") return box;
  return std::nullopt;
}

std::optional<std::string> Program::CopyTextAt(int x, int y) const {
  // A marker no control holds, so that the copy is seen to replace it.
  const std::string before = "on the clipboard before the copy";
  if (!SetClipboardText(before)) return std::nullopt;
  ClickAt(x, y);
  Keys({"ctrl+a", "ctrl+c"});
  // Keeps the reading that satisfied the wait, so the text returned is the very one that was
  // checked.
  std::optional<std::string> now;
  if (!WaitFor([&] {
        now = ClipboardText();
        return now && *now != before;
      }))
    return std::nullopt;
  return now;
}

}  // namespace wine
