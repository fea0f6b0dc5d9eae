// What a screen reader gets from the built program: its accessible tree
// through AT-SPI on a session bus of the test's own, listed by
// atspi_tree.py (Debian's python3-pyatspi) as an assistive tool lists it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "tests/platform/qt/e2e_harness.h"

using namespace Qt::StringLiterals;

namespace {

using namespace e2e;

// UART0's baud box in the client area.
constexpr QPoint kBaudBox(8 + 16 + 20, 8 + 72 + 10);

// A D-Bus session bus; AT-SPI's own bus and registry start from it when Qt
// asks for them.
class SessionBus {
 public:
  SessionBus() {
    StartChild(daemon_, u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    if (daemon_.waitForStarted() && daemon_.waitForReadyRead(kPatience))
      address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~SessionBus() {
    daemon_.terminate();
    daemon_.waitForFinished();
  }
  const QString& Address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};

struct Node {
  int depth;
  QString role, name, description;
};

// The tree of the program's windows, or of those whose title matches.
std::vector<Node> Tree(const QProcessEnvironment& environment, const QString& window = {}) {
  QProcess lister;
  lister.setProcessEnvironment(environment);
  // The system's Python: Debian's pyatspi is installed for it.
  QStringList arguments{QStringLiteral(ATSPI_TREE_SCRIPT), u"usartcfg"_s};
  if (!window.isEmpty()) arguments << window;
  lister.start(u"/usr/bin/python3"_s, arguments);
  std::vector<Node> nodes;
  if (!lister.waitForFinished(kPatience + 10000) || lister.exitCode() != 0) {
    ADD_FAILURE() << lister.readAllStandardError().toStdString();
    return nodes;
  }
  for (const QString& line :
       QString::fromUtf8(lister.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(u'\t');
    if (fields.size() == 4) nodes.push_back({fields[0].toInt(), fields[1], fields[2], fields[3]});
  }
  return nodes;
}

bool Has(const std::vector<Node>& nodes, const QString& role, const QString& name) {
  return std::any_of(nodes.begin(), nodes.end(),
                     [&](const Node& n) { return n.role == role && n.name == name; });
}

// Every control a user can reach by the keyboard or the pointer has a name.
void EveryControlIsNamed(const std::vector<Node>& nodes) {
  const QStringList reachable{u"push button"_s, u"check box"_s, u"combo box"_s,    u"text"_s,
                              u"table"_s,       u"page tab"_s,  u"column header"_s};
  for (const Node& n : nodes)
    if (reachable.contains(n.role))
      EXPECT_FALSE(n.name.isEmpty()) << n.role.toStdString() << " at depth " << n.depth;
}

TEST(EndToEndAccessibility, TheTreeNamesEveryControlOfTheWindowAndThePlanner) {
  SessionBus bus;
  ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon is missing; scripts/dev test installs it";
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.Address());
  environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
  Program program(environment);
  ASSERT_TRUE(program.Framed());

  const std::vector<Node> window = Tree(environment);
  ASSERT_FALSE(window.empty());
  EveryControlIsNamed(window);
  for (const QString& name :
       {u"波特率(Bps)"_s, u"奇偶校验"_s, u"字符长度"_s, u"Target MCU"_s, u"晶振频率(Mhz)"_s})
    EXPECT_TRUE(Has(window, u"combo box"_s, name)) << name.toStdString();
  EXPECT_TRUE(Has(window, u"text"_s, u"UBRR"_s));
  EXPECT_TRUE(Has(window, u"text"_s, u"C 初始化代码"_s));
  EXPECT_TRUE(Has(window, u"push button"_s, u"代码预览"_s));
  EXPECT_TRUE(Has(window, u"check box"_s, u"倍速U2X"_s));
  const auto baud = std::find_if(window.begin(), window.end(), [](const Node& n) {
    return n.role == u"combo box"_s && n.name == u"波特率(Bps)"_s;
  });
  ASSERT_NE(baud, window.end());
  EXPECT_EQ(baud->description, u"良好，误差在推荐范围内"_s);

  program.ClickAt(kBaudBox);
  Program::Keys({u"Menu"_s});
  ASSERT_TRUE(WaitFor([&] { return program.PopupShown(); }));
  Program::Keys({u"Up"_s, u"Return"_s});
  const std::vector<Node> planner = Tree(environment, u"^波特率表 - UART0$"_s);
  ASSERT_FALSE(planner.empty());
  EveryControlIsNamed(planner);
  EXPECT_TRUE(Has(planner, u"dialog"_s, u"波特率表 - UART0"_s));
  EXPECT_TRUE(Has(planner, u"page tab"_s, u"晶振"_s));
  EXPECT_EQ(std::count_if(planner.begin(), planner.end(),
                          [](const Node& n) { return n.role == u"table"_s; }),
            2);
  for (const QString& header : {u"UBRR 正常速度"_s, u"误差率 倍速U2X"_s, u"9600 Bps 较好速度"_s})
    EXPECT_TRUE(Has(planner, u"column header"_s, header)) << header.toStdString();
  EXPECT_TRUE(Has(planner, u"row header"_s, u"16.0000 MHz"_s));
  EXPECT_TRUE(Has(planner, u"row header"_s, u"9600 Bps"_s));
  EXPECT_TRUE(std::any_of(planner.begin(), planner.end(), [](const Node& n) {
    return n.role == u"table cell"_s && n.description == u"良好，误差在推荐范围内"_s;
  }));
}

}  // namespace
