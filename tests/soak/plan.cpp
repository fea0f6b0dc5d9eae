#include "tests/soak/plan.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/session/design.h"

namespace soak {

namespace {

std::uint64_t Number(const char* name, const std::string& text) {
  std::size_t end = 0;
  std::uint64_t value = 0;
  try {
    if (!text.empty() && text[0] != '-') value = std::stoull(text, &end);
  } catch (const std::exception&) {
    end = 0;
  }
  if (end == 0 || end != text.size())
    throw std::invalid_argument(std::string(name) + "=" + text + ": not a whole number");
  return value;
}

Box BoxOf(const design::Rect& r) { return {r.Left, r.Top, r.Width, r.Height}; }

}  // namespace

Run RunFromEnvironment(int defaultSeconds) {
  Run run;
  if (const char* seed = std::getenv("SOAK_SEED"); seed && *seed) {
    run.Seed = Number("SOAK_SEED", seed);
  } else {
    std::random_device device;
    run.Seed = (std::uint64_t(device()) << 32 | device()) %
               1000000000000ULL;  // short enough to copy by hand
  }
  run.Seconds = defaultSeconds;
  if (const char* seconds = std::getenv("SOAK_SECONDS"); seconds && *seconds)
    run.Seconds = int(Number("SOAK_SECONDS", seconds));
  std::cout << "soak: seed " << run.Seed << ", " << run.Seconds << " s; replay with "
            << ReplayLine(run) << std::endl;
  return run;
}

std::string ReplayLine(const Run& run) {
  return "SOAK_SEED=" + std::to_string(run.Seed) + " SOAK_SECONDS=" + std::to_string(run.Seconds);
}

bool IsBox(Target target) { return target <= Target::CharSize1; }

bool IsCheckBox(Target target) {
  return target >= Target::Uart0 && target <= Target::DataRegisterEmpty1;
}

bool OnUart1(Target target) {
  return (target >= Target::Baud1 && target <= Target::CharSize1) ||
         (target >= Target::Uart1 && target <= Target::DataRegisterEmpty1);
}

Box Bounds(Target target, McuFamily family) {
  const design::Controls& form = design::Of(family);
  const design::Uart& uart = form.Uarts[OnUart1(target)];
  switch (target) {
    case Target::Mcu:
      return BoxOf(form.Mcu);
    case Target::Crystal:
      return BoxOf(form.Crystal);
    case Target::Baud0:
    case Target::Baud1:
      return BoxOf(uart.Baud);
    case Target::Parity0:
    case Target::Parity1:
      return BoxOf(uart.Parity);
    case Target::CharSize0:
    case Target::CharSize1:
      return BoxOf(uart.CharSize);
    case Target::Pane:
      return BoxOf(form.Pane);
    case Target::PreviewButton:
      return BoxOf(form.PreviewButton);
    default:
      break;
  }
  // The check boxes in the order of UsartControls, UART0's first.
  const int index = int(target) - int(Target::Uart0);
  return BoxOf(uart.CheckBoxes[index % std::size(uart.CheckBoxes)]);
}

Point Aim(Target target, McuFamily family) {
  const Box box = Bounds(target, family);
  if (IsBox(target)) return {box.Left + 20, box.Top + box.Height / 2};
  if (IsCheckBox(target)) return {box.Left + 7, box.Top + box.Height / 2};
  return {box.Left + box.Width / 2, box.Top + box.Height / 2};
}

Point ArrowOf(Target box, McuFamily family) {
  const Box bounds = Bounds(box, family);
  return {bounds.Left + bounds.Width - 8, bounds.Top + bounds.Height / 2};
}

bool OnSiteLink(Point p, McuFamily family) {
  const Box link = BoxOf(design::Of(family).SiteLink);
  // A few pixels round it: the hand's aim and the platform's font vary.
  return p.X >= link.Left - 4 && p.X < link.Left + link.Width + 4 && p.Y >= link.Top - 4 &&
         p.Y < link.Top + link.Height + 4;
}

const char* NameOf(Kind kind) {
  static const char* const names[kKinds] = {"click",   "double-click", "click-target", "key",
                                            "type",    "paste",        "mcu",          "preview",
                                            "planner", "title",        "maximise-key", "keyboard"};
  return names[int(kind)];
}

namespace {

const char* NameOf(Surface surface) {
  static const char* const names[] = {"main", "planner", "popup", "error box", "keyboard"};
  return names[int(surface)];
}

const char* NameOf(Target target) {
  static const char* const names[] = {
      "MCU",       "crystal", "baud0", "parity0",       "charsize0", "baud1",   "parity1",
      "charsize1", "UART0",   "U2X0",  "2stop0",        "RX0",       "TX0",     "MPCM0",
      "Synchro0",  "rising0", "RXC0",  "TXC0",          "UDRE0",     "UART1",   "U2X1",
      "2stop1",    "RX1",     "TX1",   "MPCM1",         "Synchro1",  "rising1", "RXC1",
      "TXC1",      "UDRE1",   "pane",  "preview button"};
  return names[int(target)];
}

std::string Quoted(const std::string& text) {
  if (text.size() <= 40) return '"' + text + '"';
  return '"' + text.substr(0, 20) + "…\" (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

std::string Describe(const Action& a) {
  std::ostringstream out;
  out << NameOf(a.kind);
  const auto at = [&] { out << " at (" << a.x << ", " << a.y << ")"; };
  switch (a.kind) {
    case Kind::Click:
    case Kind::DoubleClick:
      out << " " << NameOf(a.surface);
      at();
      break;
    case Kind::ClickTarget:
      out << " " << NameOf(a.target);
      break;
    case Kind::Key:
      out << " " << a.key;
      break;
    case Kind::Type:
    case Kind::Paste:
      out << " " << Quoted(a.text) << " into " << NameOf(a.target);
      break;
    case Kind::ChooseMcu:
      out << " " << a.text;
      break;
    case Kind::OpenPlanner: {
      static const char* const by[] = {"right-click", "Menu key", "Shift+F10"};
      out << " " << NameOf(a.target) << " by " << by[int(a.menuBy)];
      break;
    }
    case Kind::TitleBar: {
      static const char* const parts[] = {"bar", "minimise", "maximise"};
      out << " " << NameOf(a.surface) << " " << parts[int(a.part)] << " x" << a.clicks;
      at();
      break;
    }
    case Kind::KeyboardTap:
      at();
      break;
    case Kind::Preview:
    case Kind::MaximiseKey:
      break;
  }
  return out.str();
}

Weights DefaultWeights() {
  return {{Kind::Click, 14},    {Kind::DoubleClick, 3}, {Kind::ClickTarget, 20},
          {Kind::Key, 14},      {Kind::Type, 12},       {Kind::Paste, 5},
          {Kind::ChooseMcu, 5}, {Kind::Preview, 6},     {Kind::OpenPlanner, 4},
          {Kind::TitleBar, 5},  {Kind::MaximiseKey, 2}, {Kind::KeyboardTap, 6}};
}

Weights WeightsFromEnvironment(const std::set<Kind>& platformHas) {
  Weights weights = DefaultWeights();
  if (const char* text = std::getenv("SOAK_WEIGHTS"); text && *text) {
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
      const std::size_t equals = item.find('=');
      const std::string name = item.substr(0, equals);
      int kind = 0;
      while (kind < kKinds && name != NameOf(Kind(kind))) ++kind;
      if (kind == kKinds || equals == std::string::npos)
        throw std::invalid_argument("SOAK_WEIGHTS: \"" + item + "\" is not kind=weight");
      weights[Kind(kind)] = int(Number("SOAK_WEIGHTS", item.substr(equals + 1)));
    }
  }
  for (auto& [kind, weight] : weights)
    if (!platformHas.count(kind)) weight = 0;
  return weights;
}

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t{"0.0001", "abc", "65535",  "123",    "7,3728", "1.5e3",  "16",
                               "9600",   "",    "7.3728", "115200", "0",      "-1",     "1e999",
                               " 8 ",    "x",   "无校验", "8位",    "偶校验", "14.7456"};
    std::string digits;
    while (digits.size() < 80) digits += "1234567890";
    t.push_back(digits);
    std::string mixed;
    while (mixed.size() < 1000) mixed += "9.6x,";
    t.push_back(mixed);
    return t;
  }();
  return texts;
}

const std::vector<std::string>& Mcus() {
  static const std::vector<std::string> mcus{"ATMega8", "ATMega16", "ATMega32", "ATMega64",
                                             "ATMega128"};
  return mcus;
}

const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys{"Tab",
                                             "shift+Tab",
                                             "Return",
                                             "Escape",
                                             "Up",
                                             "Down",
                                             "Left",
                                             "Right",
                                             "Menu",
                                             "shift+F10",
                                             "ctrl+shift+c",
                                             "ctrl+Tab",
                                             "ctrl+c",
                                             "space",
                                             "BackSpace",
                                             "a",
                                             "x",
                                             "e",
                                             "1",
                                             "5",
                                             "comma",
                                             "period",
                                             "Home",
                                             "End"};
  return keys;
}

Plan::Plan(std::uint64_t seed, Weights weights) : random_(seed), weights_(std::move(weights)) {
  for (const auto& [kind, weight] : weights_) total_ += weight;
  if (total_ <= 0) throw std::invalid_argument("soak plan: every weight is 0");
}

// Not std::uniform_*_distribution: their results differ between standard
// libraries, and a seed must replay the same run under Wine's build too.
int Plan::Below(int n) { return int(random_() % std::uint64_t(n)); }

double Plan::Fraction() { return double(random_() >> 11) / double(1ULL << 53); }

Action Plan::Next() {
  int roll = Below(total_);
  Kind kind = Kind::Click;
  for (const auto& [k, weight] : weights_) {
    if (roll < weight) {
      kind = k;
      break;
    }
    roll -= weight;
  }
  Action a;
  a.kind = kind;
  a.x = Fraction();
  a.y = Fraction();
  switch (kind) {
    case Kind::Click:
    case Kind::DoubleClick: {
      // Mostly the main window and the planner; the others when they are up.
      static const std::vector<Surface> surfaces{
          Surface::Main,    Surface::Main,  Surface::Main,     Surface::Planner,
          Surface::Planner, Surface::Popup, Surface::ErrorBox, Surface::Keyboard};
      a.surface = Pick(surfaces);
      break;
    }
    case Kind::ClickTarget:
      a.target = Target(Below(int(Target::PreviewButton) + 1));
      break;
    case Kind::Key:
      a.key = Pick(Keys());
      break;
    case Kind::Type:
    case Kind::Paste: {
      a.target = kBoxes[Below(int(std::size(kBoxes)))];
      // Long texts only pasted: typed, each keystroke is a failure to show.
      do a.text = Pick(Texts());
      while (kind == Kind::Type && a.text.size() > 80);
      break;
    }
    case Kind::ChooseMcu:
      a.text = Pick(Mcus());
      break;
    case Kind::OpenPlanner:
      a.target = Below(2) ? Target::Baud1 : Target::Baud0;
      a.menuBy = MenuBy(Below(3));
      break;
    case Kind::TitleBar:
      a.surface = Below(3) ? Surface::Main : Surface::Planner;
      a.part = TitlePart(Below(3));
      a.clicks = 1 + Below(2);
      break;
    case Kind::Preview:
    case Kind::MaximiseKey:
    case Kind::KeyboardTap:
      break;
  }
  return a;
}

void Figures::Sample(long rssKb) {
  if (rssKb < 0) return;
  if (RssStartKb == 0) RssStartKb = rssKb;
  if (rssKb > RssPeakKb) RssPeakKb = rssKb;
  RssEndKb = rssKb;
}

std::string Report(const Figures& f) {
  std::ostringstream out;
  out << "soak: " << f.Actions << " actions, " << f.ErrorBoxes << " error boxes; RSS "
      << f.RssStartKb << " kB at start, " << f.RssPeakKb << " kB peak, " << f.RssEndKb
      << " kB at end";
  return out.str();
}

long RssKb(long pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace soak
