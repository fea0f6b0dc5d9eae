// The random-input run of the Windows program under Wine (label soak): the
// shared plan's actions (tests/soak/plan.h) turned into xdotool input on
// the tests' Xvfb with openbox. Between actions the program is read as
// other programs see it: its windows and a round trip to it (win32_probe
// --windows), its title (the X window's name), its process and its RSS.
// At the end every box is put back the way a user does and the preview must
// be the start-up one.
//   SOAK_SEED=N replays a run, SOAK_SECONDS=N bounds it (60 by default).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "tests/e2e/wine/wine_harness.h"
#include "tests/soak/plan.h"
#include "window/layout.h"

namespace {

using namespace wine;
using Clock = std::chrono::steady_clock;

// The longest a title may stand still: it turns once a second.
constexpr auto kTitleStill = std::chrono::seconds(5);
// How long an action's own effect (a list or a menu shown, a window back)
// may take before the run goes on without it.
constexpr int kEffect = 5000;
// The tests' Xvfb.
constexpr Rect kScreen{0, 0, 1920, 1080};

Rect RectOf(const std::string& four) {
  Rect r;
  std::istringstream(four) >> r.Left >> r.Top >> r.Width >> r.Height;
  return r;
}

// A visible top-level window as win32_probe --windows reports it.
struct TopLevel {
  std::string Handle, Class;
  Rect Outer, Client;
  bool Minimised = false, Ours = false;
  std::string Title;
};

// Every visible top-level window, and whether the program answered.
struct Screen {
  std::vector<TopLevel> Windows;
  bool Read = false, Answered = false;

  std::vector<TopLevel> Ours(const std::string& windowClass) const {
    std::vector<TopLevel> found;
    for (const TopLevel& w : Windows)
      if (w.Ours && w.Class == windowClass) found.push_back(w);
    return found;
  }
  std::optional<TopLevel> Form() const {
    const std::vector<TopLevel> forms = Ours("usartcfg.Form");
    if (forms.empty()) return std::nullopt;
    return forms.front();
  }
  std::vector<TopLevel> ErrorBoxes() const {
    std::vector<TopLevel> boxes = Ours("#32770");
    std::erase_if(boxes, [](const TopLevel& w) { return w.Title != "usartcfg"; });
    return boxes;
  }
  std::vector<TopLevel> Popups() const {
    std::vector<TopLevel> popups = Ours("#32768");
    for (const TopLevel& list : Ours("ComboLBox")) popups.push_back(list);
    return popups;
  }
  // Dialogs of other processes: Wine's crash dialog is one.
  std::vector<TopLevel> Foreign() const {
    std::vector<TopLevel> foreign;
    for (const TopLevel& w : Windows)
      if (!w.Ours && w.Class == "#32770") foreign.push_back(w);
    return foreign;
  }
};

Screen ReadScreen() {
  Screen screen;
  const std::optional<std::string> report = Tool({"wine", WIN32_PROBE, "--windows"});
  if (!report) return screen;
  for (const std::string& line : Lines(*report)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 2 && f[0] == "answer") {
      screen.Read = true;
      screen.Answered = f[1] == "1";
    } else if (f.size() >= 6) {
      screen.Windows.push_back({f[0], f[1], RectOf(f[2]), RectOf(f[3]), f[4] == "1", f[5] == "1",
                                f.size() > 6 ? f[6] : ""});
    }
  }
  return screen;
}

// A child control as win32_probe --controls reports it.
struct Control {
  std::string Class;
  Rect Outer;
  bool Visible = false, Enabled = false;
  int Check = -1;
  std::string Text;
};
using Controls = std::map<std::string, Control>;  // by handle
std::vector<std::string> ControlOrder(const std::string& report) {
  std::vector<std::string> order;
  for (const std::string& line : Lines(report))
    if (const std::vector<std::string> f = Fields(line); f.size() >= 6) order.push_back(f[0]);
  return order;
}

Controls ReadControls(std::vector<std::string>* order = nullptr) {
  Controls controls;
  const std::string report =
      Tool({"wine", WIN32_PROBE, "--controls", "usartcfg.Form"}).value_or("");
  for (const std::string& line : Lines(report)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 6) continue;
    controls[f[0]] = {f[1],
                      RectOf(f[2]),
                      f[3] == "1",
                      f[4] == "1",
                      std::atoi(f[5].c_str()),
                      f.size() > 6 ? f[6] : ""};
  }
  if (order) *order = ControlOrder(report);
  return controls;
}

std::string Describe(const Control& c) {
  std::ostringstream out;
  out << c.Class << " at " << wine::Describe(c.Outer) << (c.Visible ? "" : ", hidden")
      << (c.Enabled ? "" : ", disabled");
  if (c.Check >= 0) out << ", check " << c.Check;
  out << ", \"" << c.Text << '"';
  return out.str();
}

bool IsComboBox(const Control& c) { return c.Class == "ComboBox"; }

// The parts of a window's title bar: kind to first x, last x, y.
struct Span {
  int First = 0, Last = 0, Y = 0;
};
std::map<std::string, Span> TitleBarOf(const std::string& handle) {
  std::map<std::string, Span> parts;
  for (const std::string& line :
       Lines(Tool({"wine", WIN32_PROBE, "--title-bar", handle}).value_or(""))) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 4)
      parts[f[0]] = {std::atoi(f[1].c_str()), std::atoi(f[2].c_str()), std::atoi(f[3].c_str())};
  }
  return parts;
}

// Watches the main window's title from a thread of its own: the longest it
// stood still, and whether that was beyond kTitleStill.
class TitleWatch {
 public:
  explicit TitleWatch(std::string window) : window_(std::move(window)) {
    thread_ = std::thread([this] { Watch(); });
  }
  ~TitleWatch() {
    stop_ = true;
    thread_.join();
  }
  // Empty while the title turns; else what stopped.
  std::string Hang() {
    std::lock_guard lock(mutex_);
    return hang_;
  }
  long LongestStillMs() {
    std::lock_guard lock(mutex_);
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(longest_).count());
  }
  long Turns() {
    std::lock_guard lock(mutex_);
    return turns_;
  }

 private:
  void Watch() {
    std::string last;
    Clock::time_point since = Clock::now();
    while (!stop_) {
      const std::string name = XName(window_);
      const Clock::time_point now = Clock::now();
      {
        std::lock_guard lock(mutex_);
        if (!name.empty() && name != last) {
          if (!last.empty()) ++turns_;
          last = name;
          since = now;
        }
        longest_ = std::max(longest_, now - since);
        if (now - since > kTitleStill && hang_.empty())
          hang_ = "the title stood at \"" + last + "\" for more than " +
                  std::to_string(kTitleStill.count()) + " s";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the polling's pace
    }
  }

  std::string window_;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::string hang_;
  Clock::duration longest_{};
  long turns_ = 0;
  std::thread thread_;
};

class Soak {
 public:
  Soak(Program& program, const soak::Run& run)
      : program_(program),
        run_(run),
        plan_(run.Seed,
              soak::WeightsFromEnvironment(
                  {soak::Kind::Click, soak::Kind::DoubleClick, soak::Kind::ClickTarget,
                   soak::Kind::Key, soak::Kind::Type, soak::Kind::Paste, soak::Kind::ChooseMcu,
                   soak::Kind::Preview, soak::Kind::OpenPlanner, soak::Kind::TitleBar})),
        title_(program.Window()) {
    pid_ = ProgramPid();
  }

  // What went wrong, with what replays it; empty when nothing did.
  std::string Failure() const { return failure_; }
  const soak::Figures& Figures() const { return figures_; }
  long Skipped() const { return skipped_; }
  // The process whose RSS is measured, as "PID (name)".
  std::string Process() const {
    std::ifstream comm("/proc/" + std::to_string(pid_) + "/comm");
    std::string name;
    std::getline(comm, name);
    return std::to_string(pid_) + " (" + name + ")";
  }
  TitleWatch& Title() { return title_; }

  void Fail(const std::string& what) {
    if (!failure_.empty()) return;
    std::ostringstream out;
    out << what << "\nreplay with " << soak::ReplayLine(run_) << "\nthe last actions:";
    for (const std::string& action : recent_) out << "\n  " << action;
    failure_ = out.str();
  }

  // The program as it stands: false once it has failed.
  bool Check() {
    if (!failure_.empty()) return false;
    if (!program_.Running()) {
      Fail("the program ended (" + program_.State() + ")");
      return false;
    }
    if (const std::string hang = title_.Hang(); !hang.empty()) {
      Fail(hang);
      return false;
    }
    screen_ = ReadScreen();
    if (screen_.Read && !screen_.Answered && program_.Running()) {
      Fail("the program answered no message within 5 s");
      return false;
    }
    const std::vector<TopLevel> boxes = screen_.ErrorBoxes();
    if (boxes.size() > 1) {
      std::string texts;
      for (const TopLevel& box : boxes) texts += " " + box.Handle;
      Fail(std::to_string(boxes.size()) + " error boxes at once:" + texts);
      return false;
    }
    for (const TopLevel& box : boxes)
      if (seenBoxes_.insert(box.Handle).second) ++figures_.ErrorBoxes;
    // The user must reach every control: the window stays on the screen.
    if (const std::optional<TopLevel> form = screen_.Form(); form && !form->Minimised) {
      const Rect& r = form->Outer;
      if (r.Left < 0 || r.Top < 0 || r.Left + r.Width > kScreen.Width ||
          r.Top + r.Height > kScreen.Height) {
        Fail("the main window stands partly off the screen: " + wine::Describe(r));
        return false;
      }
    }
    if (const std::vector<TopLevel> foreign = screen_.Foreign(); !foreign.empty()) {
      Fail("a dialog of another process: \"" + foreign.front().Title + "\"");
      return false;
    }
    figures_.Sample(soak::RssKb(pid_));
    return true;
  }

  // Random actions until the deadline or a failure.
  void RunActions() {
    const soak::Deadline deadline(run_.Seconds);
    if (!Check()) return;
    while (!deadline.Passed()) {
      const soak::Action action = plan_.Next();
      Remember(soak::Describe(action));
      if (std::getenv("SOAK_VERBOSE") && screen_.Form())
        std::cout << "soak:   the window at " << wine::Describe(screen_.Form()->Outer) << std::endl;
      if (BringBackForm()) {
        if (Do(action))
          ++figures_.Actions;
        else
          ++skipped_;
      }
      if (!Check()) return;
    }
  }

  // Error boxes answered, lists, menus and planners closed, the window
  // brought back; false when it never came to that.
  bool Tidy() {
    for (int round = 0; round < 30; ++round) {
      if (!Check()) return false;
      if (!BringBackForm()) return false;
      if (const std::vector<TopLevel> boxes = screen_.ErrorBoxes(); !boxes.empty()) {
        Remember("tidy: the error box answered");
        ClickScreen(boxes.front().Client.Left + 10, boxes.front().Client.Top + 10);
        Keys({"Return"});
        WaitFor([&] { return ReadScreen().ErrorBoxes().empty(); }, kEffect);
        continue;
      }
      if (!screen_.Popups().empty()) {
        Remember("tidy: Escape on a list or menu");
        Keys({"Escape"});
        WaitFor([&] { return ReadScreen().Popups().empty(); }, kEffect);
        continue;
      }
      if (const std::vector<TopLevel> planners = screen_.Ours("usartcfg.Planner");
          !planners.empty()) {
        Remember("tidy: a planner closed by its close button");
        const std::map<std::string, Span> bar = TitleBarOf(planners.front().Handle);
        if (const auto close = bar.find("close"); close != bar.end())
          ClickScreen((close->second.First + close->second.Last) / 2, close->second.Y);
        WaitFor([&] { return ReadScreen().Ours("usartcfg.Planner").size() < planners.size(); },
                kEffect);
        continue;
      }
      return true;
    }
    Fail("the program's windows would not close");
    return false;
  }

  // Every box and check box put back to its start-up state as a user does
  // it: the texts pasted in, the ticks clicked; the MCU last, after the
  // other USART's panel has been put back in the two-USART layout.
  bool PutBack(const Controls& start, const std::vector<std::string>& order) {
    std::string startMcu, twoUsartMcu = soak::Mcus().back();
    const std::string mcuHandle = McuHandle(start, order);
    startMcu = start.at(mcuHandle).Text;
    if (!PasteInto(mcuHandle, twoUsartMcu)) return false;
    if (!WaitFor([&] { return FormOuterWidth() == kTwoUsartLayout.OuterWidth; }, kPatience)) {
      Fail("the window never took the two-USART layout for " + twoUsartMcu);
      return false;
    }
    for (const std::string& handle : order) {
      const Control& was = start.at(handle);
      if (!IsComboBox(was) || handle == mcuHandle) continue;
      const Controls now = ReadControls();
      if (now.count(handle) && now.at(handle).Text != was.Text && !PasteInto(handle, was.Text))
        return false;
    }
    // Synchronous mode first: it enables and clears other boxes.
    std::map<std::string, int> tries;
    for (;;) {
      const Controls now = ReadControls();
      std::vector<std::string> toClick;
      for (const std::string& handle : order) {
        const Control& was = start.at(handle);
        if (was.Check < 0 || !now.count(handle)) continue;
        const Control& is = now.at(handle);
        if (is.Check != was.Check && is.Visible && is.Enabled) {
          if (is.Text == "Synchro")
            toClick.insert(toClick.begin(), handle);
          else
            toClick.push_back(handle);
        }
      }
      if (toClick.empty()) break;
      const Control& box = now.at(toClick.front());
      if (++tries[toClick.front()] > 3) {
        Fail("three clicks never put back " + Describe(box));
        return false;
      }
      Remember("put back: click " + Describe(box));
      ClickScreen(box.Outer.Left + 7, box.Outer.Top + box.Outer.Height / 2);
      WaitFor([&] { return ReadControls()[toClick.front()].Check != box.Check; }, kEffect);
      if (!Check()) return false;
    }
    if (!PasteInto(mcuHandle, startMcu)) return false;
    return WaitFor([&] { return FormOuterWidth() == start.at("").Outer.Width; }, kPatience) ||
           (Fail("the window never took its start-up width back"), false);
  }

  // Presses 代码预览 and copies the pane; nothing when the copy never came.
  std::optional<std::string> Preview() {
    const McuFamily family = Family();
    Remember("press 代码预览 and copy the pane");
    program_.ClickAt(soak::Aim(soak::Target::PreviewButton, family).X,
                     soak::Aim(soak::Target::PreviewButton, family).Y);
    const soak::Point pane = soak::Aim(soak::Target::Pane, family);
    return program_.CopyTextAt(pane.X, pane.Y);
  }

  McuFamily Family() const {
    return FormOuterWidth() == kTwoUsartLayout.OuterWidth ? McuFamily::TwoUsart
                                                          : McuFamily::OneUsart;
  }

 private:
  void Remember(const std::string& line) {
    recent_.push_back(line);
    if (recent_.size() > 12) recent_.pop_front();
    if (std::getenv("SOAK_VERBOSE")) std::cout << "soak: " << line << std::endl;
  }

  // The Unix process of the program: the one its X window names.
  long ProgramPid() {
    const std::string text = Tool({"xprop", "-id", program_.Window(), "_NET_WM_PID"}).value_or("");
    const std::size_t equals = text.find("= ");
    if (equals != std::string::npos) return std::atol(text.c_str() + equals + 2);
    return program_.Pid();
  }

  int FormOuterWidth() const {
    const std::optional<Win32Window> form = program_.Form();
    return form ? form->Outer.Width : 0;
  }

  // The main window back from the minimised state, as a task bar would
  // bring it; false (and failed) when it never came back.
  bool BringBackForm() {
    const std::optional<TopLevel> form = screen_.Form();
    if (!form || !form->Minimised) return true;
    Remember("the window brought back from the minimised state");
    Tool({"xdotool", "windowactivate", program_.Window()});
    if (WaitFor(
            [&] {
              const std::optional<TopLevel> now = ReadScreen().Form();
              return now && !now->Minimised;
            },
            kPatience)) {
      screen_ = ReadScreen();
      return true;
    }
    Fail("the main window never came back from the minimised state");
    return false;
  }

  // The point of a design point of the main window's client area.
  std::pair<int, int> OnForm(soak::Point p) const {
    const std::optional<TopLevel> form = screen_.Form();
    if (!form) return {-1, -1};
    return {form->Client.Left + p.X, form->Client.Top + p.Y};
  }

  bool Visible(soak::Target target) const {
    return !(soak::OnUart1(target) && Family() == McuFamily::OneUsart);
  }

  // The newest-looking window of a surface, when it is up.
  std::optional<TopLevel> SurfaceWindow(soak::Surface surface) {
    std::vector<TopLevel> windows;
    switch (surface) {
      case soak::Surface::Main:
        if (const std::optional<TopLevel> form = screen_.Form()) windows.push_back(*form);
        break;
      case soak::Surface::Planner:
        windows = screen_.Ours("usartcfg.Planner");
        break;
      case soak::Surface::Popup:
        windows = screen_.Popups();
        break;
      case soak::Surface::ErrorBox:
        windows = screen_.ErrorBoxes();
        break;
      case soak::Surface::Keyboard:
        break;
    }
    std::erase_if(windows, [](const TopLevel& w) { return w.Minimised; });
    if (windows.empty()) return std::nullopt;
    return windows[std::size_t(plan_.Below(int(windows.size())))];
  }

  bool WaitForPopup() {
    return WaitFor([] { return !ReadScreen().Popups().empty(); }, kEffect);
  }

  // One action; false when it had nothing to act on.
  bool Do(const soak::Action& a) {
    using soak::Kind;
    const McuFamily family = Family();
    switch (a.kind) {
      case Kind::Click:
      case Kind::DoubleClick: {
        const std::optional<TopLevel> window = SurfaceWindow(a.surface);
        if (!window) return false;
        const Rect& c = window->Client;
        const int x = c.Left + int(a.x * c.Width), y = c.Top + int(a.y * c.Height);
        // The site link would start a web browser.
        if (a.surface == soak::Surface::Main && soak::OnSiteLink({x - c.Left, y - c.Top}, family))
          return false;
        ClickScreen(x, y, 1, a.kind == Kind::DoubleClick ? 2 : 1);
        return true;
      }
      case Kind::ClickTarget: {
        if (!Visible(a.target)) return false;
        const auto [x, y] = OnForm(soak::Aim(a.target, family));
        ClickScreen(x, y);
        return true;
      }
      case Kind::Key:
        Keys({a.key});
        return true;
      case Kind::Type:
      case Kind::Paste: {
        if (!Visible(a.target)) return false;
        if (a.kind == Kind::Paste && !SetClipboardText(a.text)) return false;
        const auto [x, y] = OnForm(soak::Aim(a.target, family));
        ClickScreen(x, y);
        Keys({"ctrl+a"});
        if (a.kind == Kind::Paste)
          Keys({"ctrl+v"});
        else if (a.text.empty())
          Keys({"BackSpace"});
        else
          Type(a.text, 20);
        return true;
      }
      case Kind::ChooseMcu: {
        const auto [x, y] = OnForm(soak::ArrowOf(soak::Target::Mcu, family));
        ClickScreen(x, y);
        std::optional<TopLevel> list;
        if (!WaitFor(
                [&] {
                  const std::vector<TopLevel> lists = ReadScreen().Ours("ComboLBox");
                  if (!lists.empty()) list = lists.front();
                  return list.has_value();
                },
                kEffect))
          return true;  // an error box may have taken the click
        const std::vector<std::string>& mcus = soak::Mcus();
        const int index = int(std::find(mcus.begin(), mcus.end(), a.text) - mcus.begin());
        const int row = list->Client.Height / int(mcus.size());
        ClickScreen(list->Client.Left + list->Client.Width / 2,
                    list->Client.Top + index * row + row / 2);
        return true;
      }
      case Kind::Preview: {
        const auto [x, y] = OnForm(soak::Aim(soak::Target::PreviewButton, family));
        ClickScreen(x, y);
        return true;
      }
      case Kind::OpenPlanner: {
        if (!Visible(a.target)) return false;
        const auto [x, y] = OnForm(soak::Aim(a.target, family));
        if (a.menuBy == soak::MenuBy::RightClick) {
          ClickScreen(x, y, 3);
        } else {
          ClickScreen(x, y);
          Keys({a.menuBy == soak::MenuBy::MenuKey ? "Menu" : "shift+F10"});
        }
        if (!WaitForPopup()) return true;
        Keys({"Up", "Return"});  // the menu's last item, "波特率表…"
        WaitFor([] { return ReadScreen().Popups().empty(); }, kEffect);
        return true;
      }
      case Kind::TitleBar: {
        const std::optional<TopLevel> window = SurfaceWindow(a.surface);
        if (!window) return false;
        static const char* const parts[] = {"caption", "minimise", "maximise"};
        const std::map<std::string, Span> bar = TitleBarOf(window->Handle);
        const auto part = bar.find(parts[int(a.part)]);
        if (part == bar.end()) return false;
        const Span& s = part->second;
        MoveMouse(s.First + int(a.x * (s.Last - s.First + 1)), s.Y);
        // Held as a hand holds it: Wine hands a press on the title bar to
        // the window manager as a move, and a release that came before the
        // window manager took the move would leave the window stuck to the
        // pointer.
        for (int click = 0; click < a.clicks; ++click) {
          Tool({"xdotool", "mousedown", "1"});
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          Tool({"xdotool", "mouseup", "1"});
        }
        return true;
      }
      case Kind::MaximiseKey:
      case Kind::KeyboardTap:
        return false;
    }
    return false;
  }

  std::string McuHandle(const Controls& start, const std::vector<std::string>& order) const {
    // The MCU box is the one whose text names an MCU.
    const std::vector<std::string>& mcus = soak::Mcus();
    for (const std::string& handle : order)
      if (IsComboBox(start.at(handle)) &&
          std::find(mcus.begin(), mcus.end(), start.at(handle).Text) != mcus.end())
        return handle;
    return {};
  }

  // Pastes text into a box as a user does: the text on the clipboard, a
  // click into the box, Ctrl+A, Ctrl+V; then waits for the box to hold it.
  bool PasteInto(const std::string& handle, const std::string& text) {
    const Controls now = ReadControls();
    if (!now.count(handle)) {
      Fail("no box " + handle + " to put back");
      return false;
    }
    const Control& box = now.at(handle);
    Remember("put back: paste \"" + text + "\" into " + Describe(box));
    if (!SetClipboardText(text)) {
      Fail("the clipboard would not take \"" + text + "\"");
      return false;
    }
    ClickScreen(box.Outer.Left + 20, box.Outer.Top + box.Outer.Height / 2);
    Keys({"ctrl+a", "ctrl+v"});
    if (!WaitFor([&] { return ReadControls()[handle].Text == text; }, kPatience)) {
      Fail("the box never took \"" + text + "\": " + Describe(ReadControls()[handle]));
      return false;
    }
    return Check() && (screen_.ErrorBoxes().empty() ||
                       (Fail("putting back \"" + text + "\" opened an error box"), false));
  }

  Program& program_;
  const soak::Run run_;
  soak::Plan plan_;
  TitleWatch title_;
  long pid_ = 0;
  Screen screen_;
  soak::Figures figures_;
  long skipped_ = 0;
  std::set<std::string> seenBoxes_;
  std::deque<std::string> recent_;
  std::string failure_;
};

// Differences between two readings of the window's controls, those in view
// at the start (the empty handle's rectangle is the window's).
std::string Differences(const Controls& start, const Controls& end,
                        const std::vector<std::string>& order) {
  std::string out;
  const Rect& form = start.at("").Outer;
  for (const std::string& handle : order) {
    const Control& was = start.at(handle);
    if (was.Outer.Left < form.Left || was.Outer.Left + was.Outer.Width > form.Left + form.Width)
      continue;
    if (!end.count(handle)) {
      out += "\n  gone: " + Describe(was);
      continue;
    }
    const Control& is = end.at(handle);
    if (is.Visible != was.Visible || is.Enabled != was.Enabled || is.Check != was.Check ||
        is.Text != was.Text)
      out += "\n  at start " + Describe(was) + "\n  at end   " + Describe(is);
  }
  return out;
}

TEST(WineSoak, RandomInputLeavesTheProgramRunningAndItsPreviewAsAtStartUp) {
  const soak::Run run = soak::RunFromEnvironment(60);
  // A crash ends the process with Wine's backtrace on standard error, with
  // no dialog waiting for an answer.
  Checked({"wine", "reg", "add", R"(HKCU\Software\Wine\WineDbg)", "/v", "ShowCrashDialog", "/t",
           "REG_DWORD", "/d", "0", "/f"});
  Program program(USARTCFG_PROGRAM);
  ASSERT_TRUE(program.Shown());
  Soak soak(program, run);

  // The start-up preview and every control as it stands after it.
  const std::optional<std::string> startPreview = soak.Preview();
  ASSERT_TRUE(startPreview) << "no copy of the start-up preview";
  ASSERT_GT(Lines(*startPreview).size(), 10u) << *startPreview;
  std::vector<std::string> order;
  Controls start = ReadControls(&order);
  if (std::getenv("SOAK_VERBOSE"))
    for (const std::string& handle : order)
      std::cout << "soak: control " << handle << " " << Describe(start[handle]) << std::endl;
  ASSERT_GT(start.size(), 40u);
  // The form's own outer rectangle, under the empty handle.
  start[""] = {"form", program.SettledForm().Outer, true, true, -1, ""};

  soak.RunActions();
  ASSERT_TRUE(soak.Failure().empty()) << soak.Failure();
  ASSERT_TRUE(soak.Tidy()) << soak.Failure();
  ASSERT_TRUE(soak.PutBack(start, order)) << soak.Failure();
  const std::optional<std::string> endPreview = soak.Preview();
  ASSERT_TRUE(soak.Check()) << soak.Failure();
  const soak::Figures& figures = soak.Figures();
  std::cout << soak::Report(figures) << " (process " << soak.Process() << "); " << soak.Skipped()
            << " actions with nothing to act on; the title turned " << soak.Title().Turns()
            << " times, standing still " << soak.Title().LongestStillMs() << " ms at the longest"
            << std::endl;

  ASSERT_TRUE(endPreview) << "no copy of the end preview; " << soak::ReplayLine(run);
  EXPECT_EQ(Lines(*endPreview), Lines(*startPreview)) << soak::ReplayLine(run);
  EXPECT_EQ(Differences(start, ReadControls(), order), "") << soak::ReplayLine(run);
  EXPECT_GT(figures.Actions, 0);
}

}  // namespace
