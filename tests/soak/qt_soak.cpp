#include "tests/soak/qt_soak.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <iostream>
#include <map>

#include "tests/e2e/x11/e2e_harness.h"

namespace soak {

using namespace Qt::StringLiterals;

namespace {

// A title that stands still longer than this is a hang: it changes every second.
constexpr long kLongestStill = 5000;

long MsSince(std::chrono::steady_clock::time_point then) {
  return long(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - then)
          .count());
}

}  // namespace

Watch::Watch(std::function<std::optional<Look>()> look) : look_(std::move(look)) {
  thread_ = std::thread([this] {
    while (!stop_) {
      const std::optional<Look> look = look_();
      std::lock_guard lock(mutex_);
      if (!look) continue;
      if (look->title != title_) {
        longestStill_ = std::max(longestStill_, MsSince(changed_));
        changed_ = std::chrono::steady_clock::now();
        title_ = look->title;
      }
      if (look->errorBoxes > boxes_) opened_ += look->errorBoxes - boxes_;
      boxes_ = look->errorBoxes;
      mostBoxes_ = std::max(mostBoxes_, boxes_);
    }
  });
}

Watch::~Watch() {
  stop_ = true;
  thread_.join();
}

long Watch::LongestStill() const {
  std::lock_guard lock(mutex_);
  return std::max(longestStill_, MsSince(changed_));
}
int Watch::ErrorBoxesNow() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}
long Watch::ErrorBoxesOpened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}
int Watch::MostErrorBoxes() const {
  std::lock_guard lock(mutex_);
  return mostBoxes_;
}
QString Watch::Title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

Setup ReadSetup(const QProcessEnvironment& environment) {
  // Only the main window: the one whose name is neither a box's nor a planner's.
  const std::vector<e2e::AccessibleNode> tree = e2e::AccessibleTree(environment);
  Setup setup;
  QString panel;
  bool inMain = false;
  const e2e::AccessibleNode* last = nullptr;
  for (const e2e::AccessibleNode& node : tree) {
    if (node.depth == 0)
      inMain = node.name != u"usartcfg"_s && !node.name.startsWith(u"波特率表"_s);
    if (!inMain) continue;
    if (node.depth == 1) panel = node.role == u"panel"_s ? node.name : QString();
    if (node.role == u"text"_s && last && last->role == u"combo box"_s && last->name == node.name)
      setup.emplace_back(panel + u'/' + node.name, node.text);
    if (node.role == u"check box"_s)
      setup.emplace_back(panel + u'/' + node.name,
                         node.states.contains(u"checked"_s) ? u"checked"_s : QString());
    last = &node;
  }
  return setup;
}

QProcessEnvironment WithoutBrowser(QProcessEnvironment environment) {
  static QTemporaryDir folder;
  static const bool made = [] {
    QFile fake(folder.filePath(QStringLiteral("xdg-open")));
    if (!fake.open(QIODevice::WriteOnly)) return false;
    fake.write("#!/bin/sh\nexit 0\n");
    fake.close();
    return fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }();
  EXPECT_TRUE(made) << "no fake xdg-open in " << folder.path().toStdString();
  environment.insert(QStringLiteral("PATH"),
                     folder.path() + u':' + environment.value(QStringLiteral("PATH")));
  environment.insert(QStringLiteral("BROWSER"), QStringLiteral("true"));
  return environment;
}

QString PaneThroughAtspi(const QProcessEnvironment& environment) {
  for (const e2e::AccessibleNode& node : e2e::AccessibleTree(environment))
    if (node.role == u"text"_s && node.name == u"C 初始化代码"_s)
      return QString(node.text).replace(u"\\n"_s, u"\n"_s);
  return QString();
}

namespace {

// The target a set-up's entry is read from.
std::optional<Target> TargetOf(const QString& key) {
  static const std::map<QString, int> inPanel{
      {u"波特率(Bps)"_s, int(Target::Baud0)},
      {u"奇偶校验"_s, int(Target::Parity0)},
      {u"字符长度"_s, int(Target::CharSize0)},
      {u"倍速U2X"_s, int(Target::DoubleSpeed0)},
      {u"2位停止位"_s, int(Target::TwoStopBits0)},
      {u"Enable RX"_s, int(Target::Receiver0)},
      {u"EnableTX"_s, int(Target::Transmitter0)},
      {u"Multi-Processer Comms Mode"_s, int(Target::MultiProcessor0)},
      {u"Synchro"_s, int(Target::Synchro0)},
      {u"Rising Edge"_s, int(Target::RisingEdge0)},
      {u"RX Complete Interrupt"_s, int(Target::RxComplete0)},
      {u"TX Complete Interrupt"_s, int(Target::TxComplete0)},
      {u"Data Register Empty Interrupt"_s, int(Target::DataRegisterEmpty0)}};
  const QString panel = key.section(u'/', 0, 0), name = key.section(u'/', 1);
  if (key == u"处理器信息/Target MCU"_s) return Target::Mcu;
  if (key == u"处理器信息/晶振频率(Mhz)"_s) return Target::Crystal;
  const bool uart1 = panel == u"UART1"_s;
  if (name == panel) return uart1 ? Target::Uart1 : Target::Uart0;
  const auto found = inPanel.find(name);
  if (found == inPanel.end()) return std::nullopt;
  const int offset = !uart1
                         ? 0
                         : (IsBox(Target(found->second)) ? int(Target::Baud1) - int(Target::Baud0)
                                                         : int(Target::Uart1) - int(Target::Uart0));
  return Target(found->second + offset);
}

QString Differences(const Setup& start, const Setup& now) {
  std::map<QString, QString> then(start.begin(), start.end());
  QString text;
  for (const auto& [key, value] : now)
    if (then[key] != value)
      text += u"\n  "_s + key + u": \""_s + value + u"\", at start \""_s + then[key] + u'"';
  return text;
}

// A box's start-up value as a user gives it back: typed where the keys can
// type it, else its leading digits typed (completion gives the item), else
// picked from the list, where the start-up values not typed are first.
void PutBackText(Driver& driver, Target box, const QString& value) {
  qsizetype ascii = 0;
  while (ascii < value.size() && value[ascii].unicode() < 0x80) ++ascii;
  if (ascii == value.size() || driver.TypesAnyText())
    driver.TypeInto(box, value);
  else if (ascii > 0)
    driver.TypeInto(box, value.first(ascii));
  else
    driver.PickFirstItem(box);
}

// Puts every box and tick back the way a user would: both panels in view
// first, the MCU last; false, with what still differs, when it would not go.
bool PutBack(Driver& driver, const Setup& start, QString& differences) {
  QString mcu;
  for (const auto& [key, value] : start)
    if (TargetOf(key) == Target::Mcu) mcu = value;
  for (int round = 0; round < 3; ++round) {
    const Setup now = ReadSetup(driver.Environment());
    differences = Differences(start, now);
    if (now == start) return true;
    if (driver.Family() != McuFamily::TwoUsart) driver.TypeInto(Target::Mcu, u"ATMega128"_s);
    std::map<QString, QString> seen(now.begin(), now.end());
    for (const auto& [key, value] : start) {
      const std::optional<Target> target = TargetOf(key);
      if (!target || *target == Target::Mcu || seen[key] == value) continue;
      if (IsBox(*target))
        PutBackText(driver, *target, value);
      else
        driver.Click(*target);
    }
    PutBackText(driver, Target::Mcu, mcu);
  }
  const Setup now = ReadSetup(driver.Environment());
  differences = Differences(start, now);
  return now == start;
}

}  // namespace

void RunSoak(Driver& driver) {
  const Run run = RunFromEnvironment(60);
  Plan plan(run.Seed, WeightsFromEnvironment(driver.Kinds()));
  Figures figures;
  std::deque<std::string> recent;
  const auto context = [&] {
    std::string text = driver.Note().empty() ? "" : "\n" + driver.Note();
    text += "\nreplay with " + ReplayLine(run) + "; the last actions:";
    for (const std::string& line : recent) text += "\n  " + line;
    return text;
  };

  const Setup start = ReadSetup(driver.Environment());
  ASSERT_FALSE(start.empty()) << "no set-up read through AT-SPI: "
                              << e2e::LastListing().toStdString();
  driver.Click(Target::PreviewButton);
  const QString startPane = driver.Pane(std::nullopt);
  ASSERT_FALSE(startPane.isEmpty()) << "the start-up preview was never read";

  Watch watch([&] { return driver.LookOnce(); });
  ASSERT_TRUE(e2e::WaitFor([&] { return !watch.Title().isEmpty(); }))
      << "the program's title was never read";
  figures.Sample(RssKb(driver.Pid()));

  const Deadline deadline(run.Seconds);
  while (!deadline.Passed()) {
    const Action action = plan.Next();
    recent.push_back(std::to_string(figures.Actions) + ": " + Describe(action));
    if (recent.size() > 25) recent.pop_front();
    driver.Give(action, plan);
    ++figures.Actions;
    figures.Sample(RssKb(driver.Pid()));
    ASSERT_TRUE(driver.Alive()) << "the program ended: " << driver.HowItEnded().toStdString()
                                << context();
    ASSERT_LE(watch.LongestStill(), kLongestStill)
        << "the title stood still for " << watch.LongestStill() << " ms at \""
        << watch.Title().toStdString() << "\"" << context();
    ASSERT_LE(watch.MostErrorBoxes(), 1) << "error boxes on screen at once" << context();
  }

  recent.push_back("put back");
  ASSERT_TRUE(driver.CloseAllButMain())
      << "the error boxes, planners and menus would not close" << context();
  QString differences;
  const bool putBack = PutBack(driver, start, differences);
  ASSERT_TRUE(driver.Alive()) << "the program ended: " << driver.HowItEnded().toStdString()
                              << context();
  ASSERT_TRUE(putBack) << "the set-up would not go back:" << differences.toStdString() << context();
  // Pressed again when the pane did not come, as a user would: the last of
  // the put-back's clicks may still have been on its way, or have opened
  // something that took the press.
  QString endPane;
  for (int press = 0; press < 3 && endPane != startPane; ++press) {
    if (press > 0) driver.CloseAllButMain();
    driver.Click(Target::PreviewButton);
    endPane = driver.Pane(startPane);
  }
  figures.ErrorBoxes = watch.ErrorBoxesOpened();
  figures.Sample(RssKb(driver.Pid()));
  std::cout << Report(figures) << std::endl;
  EXPECT_EQ(endPane.toStdString(), startPane.toStdString())
      << "the end preview is not the start-up one" << context();
  EXPECT_LE(watch.LongestStill(), kLongestStill) << context();
  EXPECT_TRUE(driver.Alive()) << driver.HowItEnded().toStdString() << context();
}

}  // namespace soak
