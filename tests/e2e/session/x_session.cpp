#include "tests/e2e/session/x_session.h"

#include <chrono>
#include <cstdlib>
#include <random>
#include <regex>
#include <stdexcept>

namespace session {

XSession::XSession(const std::string& screen, bool windowManager) {
  // A display number of its own, drawn from a wide range: -displayfd alone
  // takes the lowest free one, whose socket the server of a test just
  // ending can still hold, so that the new server's clients reach the old
  // one. One in use ends Xvfb at once: another is drawn. Xvfb writes the
  // number once it takes clients. No reset when the last client leaves: a
  // client that comes then is refused.
  std::mt19937 draw(std::random_device{}());
  std::optional<std::string> number;
  for (int attempt = 0; attempt < 20 && !number; ++attempt) {
    const Command xvfb{
        "Xvfb",       ":" + std::to_string(std::uniform_int_distribution(1000, 29999)(draw)),
        "-displayfd", "1",
        "-screen",    "0",
        screen,       "-nolisten",
        "tcp",        "-noreset"};
    Child::Options options;
    options.readOutput = true;
    xvfb_ = std::make_unique<Child>(xvfb, options);
    number = xvfb_->ReadLine();
    // Its output ended: so does it.
    if (!number) WaitFor([this] { return !xvfb_->Running(); }, 5000);
  }
  if (!number) throw std::runtime_error("Xvfb took no display: " + xvfb_->Report());
  display_ = ":" + *number;
  setenv("DISPLAY", display_.c_str(), 1);
  if (!windowManager) return;
  openbox_ = std::make_unique<Child>(Command{"openbox"});
  if (!WaitFor([this] { return WindowManagerRunning() || !openbox_->Running(); }) ||
      !WindowManagerRunning())
    throw std::runtime_error("openbox did not take the display " + display_ + ": " +
                             openbox_->Report() + "\nXvfb: " + xvfb_->Report());
}

XSession::~XSession() {
  if (openbox_) openbox_->Stop();
  if (xvfb_) xvfb_->Stop();
}

bool WindowManagerRunning() {
  // "_NET_SUPPORTING_WM_CHECK(WINDOW): window id # 0x200001"
  const std::optional<std::string> check = Tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
  const std::size_t at = check ? check->find("window id # ") : std::string::npos;
  if (at == std::string::npos) return false;
  const std::string id = Lines(check->substr(at + 12)).front();
  return Tool({"xwininfo", "-id", id}).has_value();
}

bool StopWindowManager() {
  // Asked again while it stays: a request that came before openbox was
  // listening for it is lost.
  return WaitFor([] {
    if (!WindowManagerRunning()) return true;
    Tool({"openbox", "--exit"});
    return false;
  });
}

int Field(const std::string& text, const std::string& name) {
  const std::regex pattern(name + R"(:\s*(-?\d+))");
  std::smatch match;
  return std::regex_search(text, match, pattern) ? std::stoi(match[1]) : 0;
}

Rect Desktop() {
  const std::string root = Tool({"xwininfo", "-root"}).value_or("");
  return {0, 0, Field(root, "Width"), Field(root, "Height")};
}

std::optional<Rect> XGeometry(const std::string& window) {
  const std::optional<std::string> info = Tool({"xwininfo", "-id", window});
  if (!info) return std::nullopt;
  return Rect{Field(*info, "Absolute upper-left X"), Field(*info, "Absolute upper-left Y"),
              Field(*info, "Width"), Field(*info, "Height")};
}

std::string XName(const std::string& window) {
  // _NET_WM_NAME(UTF8_STRING) = "Torvane V1.0"
  const std::optional<std::string> name = Tool({"xprop", "-id", window, "_NET_WM_NAME"});
  if (!name) return {};
  const std::size_t open = name->find('"'), close = name->rfind('"');
  if (open == std::string::npos || close == open) return {};
  return name->substr(open + 1, close - open - 1);
}

std::string FindWindow(const std::string& nameRegex) {
  const std::optional<std::string> found =
      Tool({"xdotool", "search", "--onlyvisible", "--name", nameRegex});
  if (!found) return {};
  const std::vector<std::string> windows = Lines(*found);
  return windows.empty() ? std::string() : windows.front();
}

std::optional<std::vector<std::string>> VisibleWindows(long pid) {
  const std::optional<std::string> found =
      Tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
  if (!found) return std::nullopt;
  std::vector<std::string> windows = Lines(*found);
  std::erase_if(windows, [](const std::string& w) { return w.empty(); });
  return windows;
}

bool Xdotool(const Command& arguments) {
  Command command{"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return Tool(command).has_value();
}

void Keys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) Xdotool({"key", "--clearmodifiers", key});
}

void Type(const std::string& text, int delay) {
  Xdotool({"type", "--delay", std::to_string(delay), text});
}

void MoveMouse(Point at) {
  // --sync waits for the pointer to move: not when it is there already.
  const std::string now = Tool({"xdotool", "getmouselocation"}).value_or("");
  if (now.rfind("x:" + std::to_string(at.X) + " y:" + std::to_string(at.Y) + " ", 0) != 0)
    Xdotool({"mousemove", "--sync", std::to_string(at.X), std::to_string(at.Y)});
}

namespace {

struct LastClick {
  Point At;
  int Button = 0;
  std::chrono::steady_clock::time_point When;
};
std::optional<LastClick> last;

void Record(Point at, int button) {
  last = LastClick{at, button, std::chrono::steady_clock::now()};
}

}  // namespace

Point SingleClickPoint(Point wanted, const DoubleClick& near, int button) {
  Point at = wanted;
  if (last && last->Button == button &&
      std::chrono::steady_clock::now() - last->When <
          std::chrono::milliseconds(2 * near.Milliseconds) &&
      std::abs(at.X - last->At.X) <= near.Width && std::abs(at.Y - last->At.Y) <= near.Height)
    at.X = last->At.X + near.Width + 1;
  Record(at, button);
  return at;
}

void Click(Point wanted, const DoubleClick& near, int button, int count) {
  const Point at = count == 1 ? SingleClickPoint(wanted, near, button) : wanted;
  MoveMouse(at);
  Xdotool({"click", "--repeat", std::to_string(count), std::to_string(button)});
  if (count != 1) Record(at, button);
}

}  // namespace session
