#include "tests/e2e/wine/wine_harness.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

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

std::string Wine() { return "wine"; }

std::unique_ptr<session::XSession>& X() {
  static std::unique_ptr<session::XSession> x;
  return x;
}

Rect RectOf(const std::string& four) {
  Rect r;
  std::istringstream(four) >> r.Left >> r.Top >> r.Width >> r.Height;
  return r;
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

  X() = std::make_unique<session::XSession>("1920x1080x24");
  // The pointer in a known place, away from where windows open.
  Checked({"xdotool", "mousemove", "--sync", "1919", "1079"});
  PrepareBuildPrefix();
}

void StopDesktop() {
  // Only a desktop that holds the prefix ends its server: without the lock
  // a Windows test program may be running in it.
  if (PrefixLock() >= 0) EndWine();
  X().reset();
  if (PrefixLock() >= 0) close(PrefixLock());
  PrefixLock() = -1;
  if (!ScratchHome().empty()) std::filesystem::remove_all(ScratchHome());
  ScratchHome().clear();
}

const std::string& TestsHome() { return ScratchHome(); }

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

ScratchPrefix::~ScratchPrefix() {
  EndWine();
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
  setenv("WINEPREFIX", WINE_PREFIX, 1);
}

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
    if (open == std::string::npos) continue;
    int red = 0, green = 0, blue = 0;
    if (std::sscanf(line.c_str() + open + 3, "%d,%d,%d", &red, &green, &blue) == 3 &&
        match(red, green, blue))
      ++count;
  }
  return count;
}

bool Red(int red, int green, int blue) { return red >= 150 && red - std::max(green, blue) >= 80; }
bool Blue(int red, int green, int blue) { return blue >= 150 && blue - std::max(red, green) >= 80; }

std::vector<Win32Window> Probe(const std::string& windowClass) {
  std::vector<Win32Window> windows;
  const std::optional<std::string> report = Tool({Wine(), WIN32_PROBE, windowClass});
  if (!report) return windows;
  for (const std::string& line : Lines(*report)) {
    const std::vector<std::string> fields = Fields(line, '\t');
    if (fields.size() < 5) continue;
    Win32Window window{fields[0],         RectOf(fields[1]),
                       RectOf(fields[2]), std::atoi(fields[3].c_str()),
                       fields[4],         fields.size() > 5 ? fields[5] : ""};
    // The message's newlines, as the box shows them.
    std::string text;
    for (std::size_t i = 0; i < window.Text.size(); ++i) {
      const bool newline = window.Text.compare(i, 2, "\\n") == 0;
      text += newline ? '\n' : window.Text[i];
      if (newline) ++i;
    }
    window.Text = text;
    windows.push_back(window);
  }
  return windows;
}

namespace {

// The double-click time and rectangle of the prefix WINEPREFIX names.
session::DoubleClick DoubleClickOf() {
  static std::string prefix;
  static session::DoubleClick known;
  const char* now = std::getenv("WINEPREFIX");
  if (now && prefix == now) return known;
  known = {500, 4, 4};  // Windows' defaults
  const std::vector<std::string> fields =
      Fields(Tool({Wine(), WIN32_PROBE, "--double-click"}).value_or(""), '\t');
  if (fields.size() == 3) {
    known = {std::atoi(fields[0].c_str()), std::atoi(fields[1].c_str()),
             std::atoi(fields[2].c_str())};
    prefix = now ? now : "";
  }
  return known;
}

}  // namespace

void ClickScreen(int x, int y, int button, int count) {
  session::Click({x, y}, DoubleClickOf(), button, count);
}

std::optional<Focus> Focused() {
  const std::vector<std::string> fields =
      Fields(Tool({Wine(), WIN32_PROBE, "--focus"}).value_or(""), '\t');
  if (fields.size() != 3) return std::nullopt;
  return Focus{fields[0], fields[1], RectOf(fields[2])};
}

Program::Program(const std::string& exe) : process_({Wine(), exe}) {}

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
        window_ = window;
        return Form().has_value();
      }
    }
    return false;
  });
}

std::optional<Win32Window> Program::Form() const {
  const std::vector<Win32Window> forms = Probe("usartcfg.Form");
  if (forms.empty()) return std::nullopt;
  return forms.front();
}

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

Win32Window Program::SettledAtWidth(int outerWidth) const {
  WaitFor([&] {
    const std::optional<Win32Window> now = Form();
    return now && now->Outer.Width == outerWidth;
  });
  return SettledForm();
}

std::pair<int, int> Program::OnScreen(int x, int y) const {
  const Win32Window form = SettledForm();
  const int dpi = form.Dpi ? form.Dpi : 96;
  return {form.Client.Left + x * dpi / 96, form.Client.Top + y * dpi / 96};
}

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
  std::optional<std::string> now;
  if (!WaitFor([&] {
        now = ClipboardText();
        return now && *now != before;
      }))
    return std::nullopt;
  return now;
}

}  // namespace wine
