// What a screen reader gets from the built program: its accessible tree
// through AT-SPI on a session bus of the test's own, listed by
// atspi_tree.py (Debian's python3-pyatspi) as an assistive tool lists it.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/x11/e2e_harness.h"

using namespace Qt::StringLiterals;

namespace {

using namespace e2e;

bool Has(const std::vector<AccessibleNode>& nodes, const QString& role, const QString& name) {
  return Find(nodes, role, name) != nullptr;
}

// Every control a user can reach by the keyboard or the pointer has a name.
void EveryControlIsNamed(const std::vector<AccessibleNode>& nodes) {
  const QStringList reachable{u"push button"_s, u"check box"_s, u"combo box"_s,    u"text"_s,
                              u"table"_s,       u"page tab"_s,  u"column header"_s};
  for (const AccessibleNode& n : nodes) {
    if (reachable.contains(n.role)) {
      EXPECT_FALSE(n.name.isEmpty()) << n.role.toStdString() << " at depth " << n.depth;
    }
  }
}

TEST(EndToEndAccessibility, TheTreeNamesEveryControlOfTheWindowAndThePlanner) {
  SessionBus bus;
  ASSERT_FALSE(bus.Address().isEmpty()) << bus.Report().toStdString();
  const QProcessEnvironment environment = bus.Environment();
  Program program(environment);
  ASSERT_TRUE(program.Framed());

  const std::vector<AccessibleNode> window = AccessibleTree(environment);
  ASSERT_FALSE(window.empty()) << "no accessible tree; the listing: "
                               << e2e::LastListing().toStdString();
  EveryControlIsNamed(window);
  for (const QString& name :
       {u"波特率(Bps)"_s, u"奇偶校验"_s, u"字符长度"_s, u"Target MCU"_s, u"晶振频率(Mhz)"_s})
    EXPECT_TRUE(Has(window, u"combo box"_s, name)) << name.toStdString();
  EXPECT_TRUE(Has(window, u"text"_s, u"UBRR"_s));
  EXPECT_TRUE(Has(window, u"text"_s, u"C 初始化代码"_s));
  EXPECT_TRUE(Has(window, u"push button"_s, u"代码预览"_s));
  EXPECT_TRUE(Has(window, u"check box"_s, u"倍速U2X"_s));
  const AccessibleNode* baud = Find(window, u"combo box"_s, u"波特率(Bps)"_s);
  ASSERT_TRUE(baud);
  EXPECT_EQ(baud->description, u"良好，误差在推荐范围内"_s);
  const AccessibleNode* edit = Find(window, u"text"_s, u"波特率(Bps)"_s);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text, u"9600"_s);

  program.ClickAt(BaudText());
  Program::Keys({u"Menu"_s});
  ASSERT_TRUE(WaitFor([&] { return program.PopupShown(); }));
  Program::Keys({u"Up"_s, u"Return"_s});
  const std::vector<AccessibleNode> planner = AccessibleTree(environment, u"^波特率表 - UART0$"_s);
  ASSERT_FALSE(planner.empty());
  EveryControlIsNamed(planner);
  EXPECT_TRUE(Has(planner, u"dialog"_s, u"波特率表 - UART0"_s));
  EXPECT_TRUE(Has(planner, u"page tab"_s, u"晶振"_s));
  EXPECT_EQ(std::count_if(planner.begin(), planner.end(),
                          [](const AccessibleNode& n) { return n.role == u"table"_s; }),
            2);
  for (const QString& header : {u"UBRR 正常速度"_s, u"误差率 倍速U2X"_s, u"9600 Bps 较好速度"_s})
    EXPECT_TRUE(Has(planner, u"column header"_s, header)) << header.toStdString();
  EXPECT_TRUE(Has(planner, u"row header"_s, u"16.0000 MHz"_s));
  EXPECT_TRUE(Has(planner, u"row header"_s, u"9600 Bps"_s));
  EXPECT_TRUE(std::any_of(planner.begin(), planner.end(), [](const AccessibleNode& n) {
    return n.role == u"table cell"_s && n.description == u"良好，误差在推荐范围内"_s;
  }));
}

}  // namespace
