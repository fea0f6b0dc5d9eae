// The planner as the window feeds it and applies its cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "settings/baud_verdict.h"
#include "settings/item_lists.h"
#include "settings/number_text.h"
#include "settings/options.h"
#include "settings/usart_settings.h"
#include "tests/settings/golden_rows.h"
#include "tests/window/shown_form.h"
#include "window/baud_planner_model.h"
#include "window/baud_verdict_text.h"
#include "window/form.h"
#include "window/link_choice.h"

// Numbers from exact rational arithmetic (the golden 16 MHz table) where it
// has them.

namespace {

using headless::Of;
using Look = ui::PlannerCell::Look;
using Strings = std::vector<std::string>;

constexpr int k8MHz = 11;  // crystal list indexes
constexpr int k16MHz = 18;
constexpr int k300 = 0;  // baud list indexes
constexpr int k9600 = 5;
constexpr int k115200 = 14;
constexpr int kAtMega128 = 4;
constexpr int kFactoryRc = 2;  // link list indexes
constexpr int kFt232rPeer = 3;
// The seven columns are the rate, then UBRR, real rate and error at normal speed (1 to 3), then
// the same three at double speed (4 to 6).
constexpr int kRateColumn = 0;  // "波特率" columns
constexpr int kNormalUbrr = 1;
constexpr int kNormalError = 3;
constexpr int kDoubleUbrr = 4;
constexpr int kDoubleError = 6;

// Opens the channel's planner from its baud box's menu.
headless::PlannerView* Open(TForm1& form, int channel) {
  // The item is triggered on every call, also when a view is already open. The result is whatever
  // view the form holds afterwards: a new one, the same one again, or null if none opened.
  Of(form.Usart[channel].PlannerItem).Trigger();
  ui::PlannerView* view = form.BaudPlannerView(channel);
  return view ? &Of(view) : nullptr;
}

// The link controls' pick of a clock source and a peer by their items.
ui::PlannerLinkPick Chosen(int clock, int peer) {
  ui::PlannerLinkPick pick;
  pick.ClockIndex = clock;
  pick.PeerIndex = peer;
  return pick;
}

// The golden texts are written with '.', so one table serves every window format. The text is
// taken by value, which leaves the table as it is.
std::string WithSymbol(std::string text, char symbol) {
  std::replace(text.begin(), text.end(), '.', symbol);
  return text;
}

// A golden row's "波特率" cells: the rate, then UBRR, real rate and error at
// normal and at double speed.
Strings RateCells(const golden::PlannerRow& r, char symbol = '.') {
  // Normal has to come before fast to match the column constants: cells 1 to 3 come from r.normal,
  // 4 to 6 from r.fast. The symbol is applied to the error texts alone.
  Strings cells{r.rate};
  for (const golden::Cell& cell : {r.normal, r.fast})
    cells.insert(cells.end(), {std::to_string(cell.ubrr), std::to_string(cell.actual),
                               WithSymbol(cell.errorText, symbol)});
  return cells;
}

// A golden row's "晶振" cell: the error at the better speed, marked "×2" for
// double speed.
std::string CrystalCell(const golden::PlannerRow& r, char symbol = '.') {
  // Any other value of the row's better speed counts as normal speed and gets no mark.
  const bool fast = r.better == golden::U2X;
  return WithSymbol((fast ? r.fast : r.normal).errorText, symbol) + (fast ? " ×2" : "");
}

TEST(BaudPlanner, TheMenuItemOpensOneViewPerChannel) {
  ShownForm shown;
  TForm1& f = shown.form;
  headless::PlannerView* planner = Open(f, 0);
  ASSERT_TRUE(planner);
  EXPECT_EQ(planner->Title(), "波特率表 - UART0");
  EXPECT_TRUE(planner->Visible());
  EXPECT_EQ(Open(f, 0), planner);  // the one view again
  EXPECT_EQ(shown.window.PlannerViews().size(), 1u);

  Of(f.ComboBox3).Pick(kAtMega128);  // shows UART1
  headless::PlannerView* second = Open(f, 1);
  ASSERT_TRUE(second);
  EXPECT_NE(second, planner);
  EXPECT_EQ(second->Title(), "波特率表 - UART1");

  // A one-USART MCU takes UART1's planner away and leaves UART0's open. The form gives up its
  // pointer at once while the test still reads second, so the headless view has to outlive its
  // closing.
  Of(f.ComboBox3).Pick(1);  // ATMega16: one USART
  EXPECT_TRUE(second->Closed());
  EXPECT_EQ(f.BaudPlannerView(1), nullptr);
  EXPECT_TRUE(planner->Visible());

  planner->Close();  // Escape
  EXPECT_EQ(f.BaudPlannerView(0), nullptr);
}

// UART1's box stays reachable from the keyboard while its panel is out of
// view: its item opens nothing then.
TEST(BaudPlanner, UART1sItemOpensNothingForAOneUsartMcu) {
  ShownForm shown;
  TForm1& f = shown.form;
  // No MCU is picked, so the form is still on its one-USART start choice. The item has to stay
  // silent: no view and no error box.
  EXPECT_TRUE(shown.BoxesDuring([&] { Of(f.Usart[1].PlannerItem).Trigger(); }).empty());
  EXPECT_EQ(f.BaudPlannerView(1), nullptr);
}

TEST(BaudPlanner, AFailingRowShowsTheErrorBoxAndChangesNothing) {
  ShownForm shown;
  TForm1& f = shown.form;
  headless::PlannerView* planner = Open(f, 0);
  ASSERT_TRUE(planner);
  EXPECT_EQ(shown.BoxesDuring([&] { Of(f.ComboBox1).Type("12x"); }).size(), 1u);
  const UsartSettings before = shown.settings;
  // A typed text that does not parse still gets its row, which says why.
  const PlannerPage rates{planner, kRatesTable};
  ASSERT_EQ(rates->Rows.size(), kBaudItems.size() + 1);
  const int row = int(kBaudItems.size());
  EXPECT_EQ(rates->Rows[row][kRateColumn].Text, "12x");
  EXPECT_EQ(rates->Rows[row][kDoubleUbrr].Text, "");
  EXPECT_EQ(rates->Rows[row][kDoubleUbrr].Tint, Look::Bad);
  EXPECT_EQ(rates->Note, "无法计算：'12x' is not a valid integer value");

  EXPECT_EQ(shown.BoxesDuring([&] { planner->Pick(kRatesTable, row, kDoubleUbrr); }),
            Strings{"'12x' is not a valid integer value."});
  EXPECT_FALSE(f.CheckBox1->Checked());
  EXPECT_EQ(f.ComboBox1->Text(), "12x");
  EXPECT_EQ(shown.settings, before);
}

TEST(BaudPlanner, CopiedRowsAreTabSeparatedInTheWindowsDecimalSymbol) {
  ShownForm shown;
  TForm1& f = shown.form;
  headless::PlannerView* planner = Open(f, 0);
  ASSERT_TRUE(planner);
  Of(f.ComboBox2).Pick(k16MHz);
  f.SetNumberFormat(NumberFormatFor(","));  // as a change of the regional settings

  // Builds a line as CopyRows() is expected to. An empty text so far means that no tab is due yet,
  // so the first cell must not be empty.
  const auto line = [](const Strings& cells) {
    std::string text;
    for (const std::string& cell : cells) text += (text.empty() ? "" : "\t") + cell;
    return text + "\n";
  };
  planner->CopyRows(kRatesTable, {k115200, k9600});  // in the table's order
  EXPECT_EQ(
      shown.toolkit.ClipboardText(),
      "波特率(Bps)\tUBRR\t实际波特率\t误差率\tUBRR 倍速U2X\t实际波特率 倍速U2X\t误差率 倍速U2X\n" +
          line(RateCells(golden::At16MHz("9600"), ',')) +
          line(RateCells(golden::At16MHz("115200"), ',')));

  // The crystals are row headers on this tab and not cells, so the copy has to put their caption
  // and text in front as a column of their own.
  Strings header{"晶振频率(Mhz)"}, cells{"16,0000"};
  for (const golden::PlannerRow& r : golden::kPlanner16MHz) {
    header.push_back(r.rate);
    cells.push_back(CrystalCell(r, ','));
  }
  planner->CopyRows(kCrystalsTable, {k16MHz});
  EXPECT_EQ(shown.toolkit.ClipboardText(), line(header) + line(cells));
}

// The open planners follow the main window: one change, one refresh of the
// planner it concerns, none of the other.
TEST(BaudPlanner, OneChangeInTheWindowRefreshesTheOpenPlannerOnce) {
  // refreshes is indexed by channel: {1, 0} means one refresh for UART0's planner and none for
  // UART1's. Refreshing twice for one change fails just as a missed refresh does.
  struct Row {
    const char* name;
    std::function<void(ShownForm&)> act;
    int refreshes[2];
    std::size_t errorBoxes = 0;
  };
  // Rate, speed, frame and mode concern one channel's planner; crystal, MCU and number format
  // concern both. A rejected text still refreshes, since the planner has to show that it can't be
  // used. Interrupts, UART1's tick and the preview change nothing the planner shows.
  const Row rows[] = {
      {"倍速U2X on UART0", [](ShownForm& s) { Of(s.form.CheckBox1).Click(); }, {1, 0}},
      {"a typed rate on UART1", [](ShownForm& s) { Of(s.form.ComboBox6).Type("250000"); }, {0, 1}},
      {"a rejected rate on UART0", [](ShownForm& s) { Of(s.form.ComboBox1).Type("q"); }, {1, 0}, 1},
      {"the crystal", [](ShownForm& s) { Of(s.form.ComboBox2).Pick(k16MHz); }, {1, 1}},
      {"a rejected crystal", [](ShownForm& s) { Of(s.form.ComboBox2).Type("z"); }, {1, 1}, 1},
      {"parity on UART0", [](ShownForm& s) { Of(s.form.ComboBox5).Pick(2); }, {1, 0}},
      {"character size on UART1", [](ShownForm& s) { Of(s.form.ComboBox7).Pick(0); }, {0, 1}},
      {"Synchro on UART0, unticking multi-processor",
       [](ShownForm& s) {
         // The single refresh expected covers both clicks, so the unticking that the Synchro click
         // brings with it must not count as a second change.
         Of(s.form.CheckBox6).Click();
         Of(s.form.CheckBox21).Click();
       },
       {1, 0}},
      {"another two-USART MCU", [](ShownForm& s) { Of(s.form.ComboBox3).Pick(3); }, {1, 1}},
      {"the regional settings",
       [](ShownForm& s) { s.toolkit.ChangeNumberFormat(NumberFormatFor(",")); },
       {1, 1}},
      {"an interrupt", [](ShownForm& s) { Of(s.form.CheckBox9).Click(); }, {0, 0}},
      {"UART1's tick", [](ShownForm& s) { Of(s.form.CheckBox10).Click(); }, {0, 0}},
      {"the preview button", [](ShownForm& s) { Of(s.form.BitBtn1).Press(); }, {0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new form for each row, so no change carries over into the next.
    ShownForm shown;
    Of(shown.form.ComboBox3).Pick(kAtMega128);
    headless::PlannerView* planners[] = {Open(shown.form, 0), Open(shown.form, 1)};
    ASSERT_TRUE(planners[0] && planners[1]);
    // Only the differences from here count, which leaves out whatever opening the planners added.
    const int before[] = {planners[0]->Shows(), planners[1]->Shows()};
    EXPECT_EQ(shown.BoxesDuring([&] { r.act(shown); }).size(), r.errorBoxes);
    for (int c : {0, 1}) EXPECT_EQ(planners[c]->Shows() - before[c], r.refreshes[c]) << c;
  }
}

// The column the user is on stays through every refresh, on both tabs; the
// rows follow the boxes' rate and crystal. A table with fewer columns now
// puts it on its last. A new window starts on the rate column and on the
// box's rate.
TEST(BaudPlanner, TheCurrentColumnSurvivesRefreshes) {
  ShownForm shown;
  TForm1& f = shown.form;
  headless::PlannerView* planner = Open(f, 0);
  ASSERT_TRUE(planner);
  const PlannerPage rates{planner, kRatesTable};
  const PlannerPage crystals{planner, kCrystalsTable};
  EXPECT_EQ(rates->CurrentRow, k9600);
  EXPECT_EQ(rates->CurrentColumn, kRateColumn);
  EXPECT_EQ(crystals->CurrentRow, 10);  // 7.3728
  EXPECT_EQ(crystals->CurrentColumn, k9600);

  Of(f.ComboBox1).Pick(k115200);  // the box's rate moves, the column the user is on stays
  EXPECT_EQ(rates->CurrentRow, k115200);
  EXPECT_EQ(crystals->MarkedHeader, k115200);
  EXPECT_EQ(crystals->CurrentColumn, k9600);

  planner->MoveTo(kRatesTable, k115200, kDoubleError);
  planner->MoveTo(kCrystalsTable, 3, k300);
  struct Refresh {
    const char* name;
    std::function<void()> act;
    int crystalRow;
  };
  const Refresh refreshes[] = {
      {"the crystal", [&] { Of(f.ComboBox2).Pick(k16MHz); }, k16MHz},
      {"parity", [&] { Of(f.ComboBox5).Pick(2); }, k16MHz},
      {"character size", [&] { Of(f.ComboBox4).Pick(0); }, k16MHz},
      {"倍速U2X", [&] { Of(f.CheckBox1).Click(); }, k16MHz},
      {"another crystal", [&] { Of(f.ComboBox2).Pick(k8MHz); }, k8MHz},
      {"the regional settings", [&] { shown.toolkit.ChangeNumberFormat(NumberFormatFor(",")); },
       k8MHz},
  };
  for (const Refresh& r : refreshes) {
    SCOPED_TRACE(r.name);
    const int before = planner->Shows();
    r.act();
    ASSERT_EQ(planner->Shows(), before + 1);
    EXPECT_EQ(rates->CurrentRow, k115200);
    EXPECT_EQ(rates->CurrentColumn, kDoubleError);
    EXPECT_EQ(crystals->CurrentRow, r.crystalRow);
    EXPECT_EQ(crystals->CurrentColumn, k300);
  }

  // On the typed rate's column, which goes with a listed rate.
  const int typed = int(kBaudItems.size());
  Of(f.ComboBox1).Type("250000");
  planner->MoveTo(kCrystalsTable, k8MHz, typed);
  Of(f.ComboBox1).Type("230400");
  ASSERT_EQ(crystals->Header.size(), kBaudItems.size() + 1);
  EXPECT_EQ(crystals->CurrentColumn, typed);
  Of(f.ComboBox1).Pick(k9600);
  ASSERT_EQ(crystals->Header.size(), kBaudItems.size());
  EXPECT_EQ(crystals->CurrentColumn, typed - 1);
  EXPECT_EQ(rates->CurrentColumn, kDoubleError);

  planner->Close();
  planner = Open(f, 0);
  ASSERT_TRUE(planner);
  EXPECT_EQ(planner->Read(kRatesTable).CurrentColumn, kRateColumn);
  EXPECT_EQ(planner->Read(kCrystalsTable).CurrentColumn, k9600);
}

// A typed rate is a column of "晶振" too, with the numbers its row on
// "波特率" has at the better speed, and it applies from there.
TEST(BaudPlanner, ATypedRateGetsItsColumnOnTheCrystalTab) {
  ShownForm shown;
  TForm1& f = shown.form;
  headless::PlannerView* planner = Open(f, 0);
  ASSERT_TRUE(planner);
  Of(f.ComboBox1).Type("250000");
  const PlannerPage rates{planner, kRatesTable};
  const PlannerPage crystals{planner, kCrystalsTable};
  const int column = int(kBaudItems.size());
  ASSERT_EQ(crystals->Header.size(), kBaudItems.size() + 1);
  EXPECT_EQ(crystals->Header[column], "250000");
  EXPECT_EQ(crystals->MarkedHeader, column);
  EXPECT_EQ(crystals->CurrentColumn, k9600);  // the user's column stays
  const std::vector<ui::PlannerCell>& row = rates->Rows[column];
  const ui::PlannerCell& cell = crystals->Rows[crystals->CurrentRow][column];
  // Both speeds err alike here: the tie stays at normal speed.
  ASSERT_EQ(row[kNormalError].Text, row[kDoubleError].Text);
  EXPECT_EQ(cell.Text, row[kNormalError].Text);
  EXPECT_EQ(cell.Tint, row[kNormalError].Tint);

  Of(f.ComboBox1).Pick(k9600);
  EXPECT_EQ(crystals->Header.size(), kBaudItems.size());
  planner->Pick(kCrystalsTable, k16MHz, k115200);
  EXPECT_EQ(f.ComboBox1->Text(), "115200");
}

// What a screen reader needs of the tables: their names, headers that say
// the speed, the crystals as row headers, and every graded cell's verdict in
// words, with a symbol for the two bad grades besides the tint.
TEST(BaudPlanner, TablesSayWhatTheyShowInWords) {
  ShownForm shown;
  TForm1& f = shown.form;
  headless::PlannerView* planner = Open(f, 0);
  ASSERT_TRUE(planner);
  Of(f.ComboBox2).Pick(k16MHz);
  const PlannerPage rates{planner, kRatesTable};
  const PlannerPage crystals{planner, kCrystalsTable};
  EXPECT_FALSE(rates->Name.empty());
  EXPECT_FALSE(crystals->Name.empty());
  EXPECT_NE(rates->Name, crystals->Name);
  EXPECT_EQ(rates->AccessibleHeader,
            (Strings{"波特率(Bps)", "UBRR 正常速度", "实际波特率 正常速度", "误差率 正常速度",
                     "UBRR 倍速U2X", "实际波特率 倍速U2X", "误差率 倍速U2X"}));
  ASSERT_EQ(crystals->AccessibleHeader.size(), crystals->Header.size());
  EXPECT_EQ(crystals->AccessibleHeader[k9600], "9600 Bps 较好速度");
  EXPECT_EQ(crystals->RowHeaderCaption, "晶振频率(Mhz)");
  ASSERT_EQ(crystals->RowHeaders.size(), crystals->Rows.size());
  EXPECT_EQ(crystals->RowHeaders[k16MHz].Text, "16.0000");
  EXPECT_TRUE(crystals->RowHeaders[k16MHz].Bold);
  EXPECT_EQ(crystals->AccessibleRowHeaders[k16MHz], "16.0000 MHz");
  ASSERT_EQ(rates->AccessibleRowHeaders.size(), rates->Rows.size());
  EXPECT_EQ(rates->AccessibleRowHeaders[k9600], "9600 Bps");
  EXPECT_TRUE(rates->RowHeaders.empty());

  const std::string words[] = {"良好，误差在推荐范围内",
                               "勉强，误差超出推荐范围，仍在最大允许误差内",
                               "UBRR 超出 12 位寄存器范围（0 ~ 4095）"};
  for (std::size_t r = 0; r < std::size(golden::kPlanner16MHz); ++r) {
    const golden::PlannerRow& g = golden::kPlanner16MHz[r];
    SCOPED_TRACE(g.rate);
    for (const auto& [column, verdict] :
         {std::pair{kNormalUbrr, g.normal.verdict}, std::pair{kDoubleError, g.fast.verdict}}) {
      const ui::PlannerCell& cell = rates->Rows[r][column];
      switch (verdict) {
        case BaudVerdict::Good:
          EXPECT_EQ(cell.Description, words[0]);
          EXPECT_EQ(cell.Mark, "");
          break;
        case BaudVerdict::Marginal:
          EXPECT_EQ(cell.Description, words[1]);
          EXPECT_EQ(cell.Mark, "▲");
          break;
        default:
          EXPECT_EQ(cell.Description, words[2]);
          EXPECT_EQ(cell.Mark, "✖");
      }
    }
  }
  EXPECT_EQ(rates->Rows[k9600][kRateColumn].Description, "");  // a rate is no verdict
}

// A crystal text that gives no number: the notes say so, and which crystal
// the "波特率" numbers still use.
TEST(BaudPlanner, ARejectedCrystalIsNamedInTheNotes) {
  ShownForm shown;
  TForm1& f = shown.form;
  headless::PlannerView* planner = Open(f, 0);
  ASSERT_TRUE(planner);
  EXPECT_EQ(shown.BoxesDuring([&] { Of(f.ComboBox2).Type("z"); }).size(), 1u);
  const PlannerPage rates{planner, kRatesTable};
  const PlannerPage crystals{planner, kCrystalsTable};
  EXPECT_EQ(rates->Note, "晶振频率框中的“z”不是可用的数字，这里的数字仍按 7.3728 MHz 计算");
  EXPECT_EQ(crystals->Note, "晶振频率框中的“z”不是可用的数字，它的行无法计算");
  EXPECT_EQ(rates->Rows[k9600][kNormalUbrr].Text,
            std::to_string(golden::Baud("exact 7.3728 MHz at 9600").ubrr));
  EXPECT_EQ(crystals->RowHeaders.back().Text, "z");

  Of(f.ComboBox2).Pick(k16MHz);
  EXPECT_EQ(rates->Note, "");
  EXPECT_EQ(crystals->Note, "");
}

Strings Split(const std::string& text, char separator) {
  Strings parts{""};
  for (char c : text)
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  return parts;
}

// Text typed into the boxes, line breaks and tabs among it: each note line
// quotes it on that one line, and a copied row keeps one field per column,
// the breaks and tabs each a space.
TEST(BaudPlanner, BreaksAndTabsTypedInTheBoxesStayInOneLineAndOneField) {
  const struct {
    const char* name;
    std::string typed, oneLine;
  } cases[] = {
      {"line feed and tab", "1\n2\t3", "1 2 3"},
      {"CR LF, then a lone CR", "1\r\n2\r3", "1 2 3"},
      {"vertical tab and form feed", "1\v2\f3", "1 2 3"},
      {"line and paragraph separators", "1\u20282\u20293", "1 2 3"},
      {"next line (C1)", "1\u00852  3", "1 2  3"},
  };
  const std::string synchronous[] = {
      "同步模式 (UMSEL=1)，接收端由 XCK 取时钟，不计波特率误差",
      "同步主机的 UBRR = f/(2×baud) − 1 = 383（7.3728 MHz，9600 Bps）"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShownForm shown;
    TForm1& f = shown.form;
    headless::PlannerView* planner = Open(f, 0);
    ASSERT_TRUE(planner);
    Of(f.CheckBox21).Click();  // synchronous: the notes have more lines
    EXPECT_EQ(shown.BoxesDuring([&] { Of(f.ComboBox2).Type(c.typed); }).size(), 1u);
    EXPECT_EQ(shown.BoxesDuring([&] { Of(f.ComboBox1).Type(c.typed); }).size(), 1u);
    const PlannerPage rates{planner, kRatesTable};
    const PlannerPage crystals{planner, kCrystalsTable};
    const std::string quoted = "晶振频率框中的“" + c.oneLine + "”不是可用的数字，";
    // The typed rate's row and column cannot be computed: the reason is a
    // line of its own.
    const std::string failed = "无法计算：'" + c.oneLine + "' is not a valid integer value";
    EXPECT_EQ(Split(rates->Note, '\n'), (Strings{quoted + "这里的数字仍按 7.3728 MHz 计算", failed,
                                                 synchronous[0], synchronous[1]}));
    EXPECT_EQ(Split(crystals->Note, '\n'),
              (Strings{quoted + "它的行无法计算", failed, synchronous[0], synchronous[1]}));

    const int typedRate = int(kBaudItems.size());
    const int typedCrystal = int(crystals->Rows.size()) - 1;
    for (const auto& [table, rows, fields] :
         {std::tuple{kRatesTable, std::vector{k9600, typedRate}, kRatesColumns},
          std::tuple{kCrystalsTable, std::vector{k16MHz, typedCrystal},
                     1 + int(kBaudItems.size()) + 1}}) {
      SCOPED_TRACE(table);
      planner->CopyRows(table, rows);
      Strings lines = Split(shown.toolkit.ClipboardText(), '\n');
      ASSERT_EQ(lines.size(), 1 + rows.size() + 1);
      EXPECT_EQ(lines.back(), "");  // the last row ends with its line break
      lines.pop_back();
      for (const std::string& line : lines) EXPECT_EQ(Split(line, '\t').size(), fields) << line;
      const Strings typedRow = Split(lines.back(), '\t');
      EXPECT_EQ(typedRow.front(), c.oneLine);
      if (table == kRatesTable)
        EXPECT_EQ(typedRow[kDoubleUbrr], "");
      else
        EXPECT_EQ(Split(lines.front(), '\t').back(), c.oneLine);  // its rate's column
    }
  }
}

// The characters of a text as drawn, one per code point.
int Width(const std::string& text) {
  return int(std::count_if(text.begin(), text.end(),
                           [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A cell that cannot be computed has no text, whatever the text that
// fails: its tint and mark say so, the reason is a line of the table's note,
// so no column grows to hold it until the double-speed columns scroll out
// of view.
TEST(BaudPlanner, NotesNeverWidenAColumn) {
  // The widest computed texts: "1843200", "-66.667 ×2".
  constexpr int kWidest = 10;
  const struct {
    const char* name;
    ui::ComboBox* TForm1::*box;
    std::string typed;
    // The line each table's note gives.
    std::string ratesReason, crystalsReason;
  } cases[] = {
      {"an empty baud box", &TForm1::ComboBox1, "", "无法计算：'' is not a valid integer value",
       "无法计算：'' is not a valid integer value"},
      {"letters", &TForm1::ComboBox1, "12x", "无法计算：'12x' is not a valid integer value",
       "无法计算：'12x' is not a valid integer value"},
      {"a long text", &TForm1::ComboBox1, "9600 Bps, as the other end's manual says",
       "无法计算：'9600 Bps, as the other end's manual says' is not a valid integer value",
       "无法计算：'9600 Bps, as the other end's manual says' is not a valid integer value"},
      {"a crystal that is no number", &TForm1::ComboBox2, "z",
       "晶振频率框中的“z”不是可用的数字，这里的数字仍按 7.3728 MHz 计算",
       "晶振频率框中的“z”不是可用的数字，它的行无法计算"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShownForm shown;
    TForm1& f = shown.form;
    headless::PlannerView* planner = Open(f, 0);
    ASSERT_TRUE(planner);
    EXPECT_EQ(shown.BoxesDuring([&] { Of(f.*c.box).Type(c.typed); }).size(), 1u);
    int failed = 0;
    for (const auto& [table, reason] :
         {std::pair{kRatesTable, c.ratesReason}, std::pair{kCrystalsTable, c.crystalsReason}}) {
      SCOPED_TRACE(table);
      const ui::PlannerTable& shownTable = planner->Read(table);
      const Strings lines = Split(shownTable.Note, '\n');
      EXPECT_NE(std::find(lines.begin(), lines.end(), reason), lines.end()) << shownTable.Note;
      for (const std::vector<ui::PlannerCell>& row : shownTable.Rows)
        for (std::size_t column = table == kRatesTable ? 1 : 0; column < row.size(); ++column) {
          EXPECT_LE(Width(row[column].Text), kWidest) << row[column].Text;
          if (row[column].Tint == Look::Bad && row[column].Text.empty()) {
            ++failed;
            EXPECT_EQ(row[column].Mark, "✖");
          }
        }
    }
    // The typed rate's row (all six cells) and column, or the crystal's row.
    EXPECT_EQ(failed,
              c.box == &TForm1::ComboBox1 ? 6 + int(kCrystalItems.size()) : int(kBaudItems.size()));
  }
}

// The planner the channel's boxes and tables would give built afresh, with
// the view's current columns.
BaudPlanner Afresh(ShownForm& shown, int channel) {
  TForm1& f = shown.form;
  const headless::PlannerView& view = Of(f.BaudPlannerView(channel));
  const LinkAssumption link = LinkAssumptionOf(f.LinkPick(channel), f.Format());
  BaudPlanner fresh;
  fresh.Refresh(shown.settings, channel,
                {f.Usart[channel].Baud->Items(), f.Usart[channel].Baud->Text(),
                 f.ComboBox2->Items(), f.ComboBox2->Text(), view.Table(kRatesTable).CurrentColumn,
                 view.Table(kCrystalsTable).CurrentColumn, link.Clock, link.Other},
                f.Format());
  return fresh;
}

// A planner refreshed after each change shows, cell for cell and tooltip for
// tooltip, what one built afresh for the new state shows; the changes that
// must show do.
TEST(BaudPlanner, EachRefreshShowsWhatAFreshBuildShows) {
  ShownForm shown;
  TForm1& f = shown.form;
  headless::PlannerView* planner = Open(f, 0);
  ASSERT_TRUE(planner);
  const struct {
    const char* name;
    std::function<void()> act;
    bool changes;  // the tables cannot stay as they were
  } steps[] = {
      {"2", [&] { Of(f.ComboBox1).Paste("2"); }, true},
      {"25", [&] { Of(f.ComboBox1).Paste("25"); }, true},
      {"250", [&] { Of(f.ComboBox1).Paste("250"); }, true},
      {"250000", [&] { Of(f.ComboBox1).Paste("250000"); }, true},
      {"an item", [&] { Of(f.ComboBox1).Paste("115200"); }, true},
      {"no number", [&] { shown.BoxesDuring([&] { Of(f.ComboBox1).Paste("12x"); }); }, true},
      {"76801", [&] { Of(f.ComboBox1).Paste("76801"); }, true},
      {"16 MHz", [&] { Of(f.ComboBox2).Pick(k16MHz); }, true},
      {"a typed crystal", [&] { Of(f.ComboBox2).Paste("12.288"); }, true},
      {"no crystal", [&] { shown.BoxesDuring([&] { Of(f.ComboBox2).Paste("8x"); }); }, true},
      {"8 MHz", [&] { Of(f.ComboBox2).Pick(k8MHz); }, true},
      {"7 bits", [&] { Of(f.ComboBox4).Pick(2); }, false},
      {"even parity", [&] { Of(f.ComboBox5).Pick(2); }, false},
      {"double speed", [&] { Of(f.CheckBox1).Click(); }, false},
      {"synchronous", [&] { Of(f.CheckBox21).Click(); }, true},
      {"asynchronous", [&] { Of(f.CheckBox21).Click(); }, true},
      {"ATMega128", [&] { Of(f.ComboBox3).Pick(kAtMega128); }, false},
      {"an FT232R", [&] { planner->ChooseLink(Chosen(0, kFt232rPeer)); }, true},
      {"a rate with it", [&] { Of(f.ComboBox1).Paste("38400"); }, true},
      {"the factory RC", [&] { planner->ChooseLink(Chosen(kFactoryRc, kFt232rPeer)); }, true},
      {"unknown again", [&] { planner->ChooseLink(Chosen(0, 0)); }, true},
      {"a comma", [&] { shown.toolkit.ChangeNumberFormat(NumberFormatFor(",")); }, true},
      {"a rate at the comma", [&] { Of(f.ComboBox1).Paste("31250"); }, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const std::vector<ui::PlannerTable> before = {planner->Read(kRatesTable),
                                                  planner->Read(kCrystalsTable)};
    step.act();
    ASSERT_EQ(f.BaudPlannerView(0), planner);
    const BaudPlanner fresh = Afresh(shown, 0);
    for (int t : {kRatesTable, kCrystalsTable}) {
      SCOPED_TRACE(t);
      const ui::PlannerTable& table = planner->Read(t);
      const ui::PlannerTable& expected =
          t == kRatesTable ? fresh.Tables().Rates : fresh.Tables().Crystals;
      EXPECT_TRUE(table == expected);
      if (step.changes) {
        EXPECT_FALSE(table == before[t]);
      }
      for (int row = 0; row < int(table.Rows.size()); ++row)
        for (int column = -1; column < int(table.Rows[row].size()); ++column)
          ASSERT_EQ(planner->ToolTip(t, row, column), fresh.ToolTip(t, row, column))
              << row << ", " << column;
    }
    EXPECT_EQ(f.BaudPlannerContent(0).Crystals, planner->Read(kCrystalsTable));
  }
  // The typed rate at 16 MHz as the data sheet tables 250k: UBRR 3 at
  // normal speed, 7 at double speed, 0.0 % both.
  Of(f.ComboBox2).Pick(k16MHz);
  Of(f.ComboBox1).Paste("250000");
  const PlannerPage rates{planner, kRatesTable};
  ASSERT_EQ(rates->Rows.size(), kBaudItems.size() + 1);
  EXPECT_EQ(rates->Rows.back()[kNormalUbrr].Text, "3");
  EXPECT_EQ(rates->Rows.back()[kDoubleUbrr].Text, "7");
  EXPECT_EQ(planner->Read(kCrystalsTable).Rows[k16MHz].back().Text, "0,000");
}

// The speed a cell's tooltip is checked at: none for a cell without one.
enum class TipSpeed { None, Normal, Double, Better };

// A cell's tooltip, built when the pointer rests on it, is the verdict's
// tooltip for its crystal, rate and speed as the baud box would give it: on
// "波特率" the column's speed, on "晶振" the better one.
TEST(BaudPlanner, ACellsToolTipIsTheVerdictsForItsCrystalRateAndSpeed) {
  ShownForm shown;
  TForm1& f = shown.form;
  headless::PlannerView* planner = Open(f, 0);
  ASSERT_TRUE(planner);
  Of(f.ComboBox2).Pick(k16MHz);
  Of(f.ComboBox1).Paste("250000");
  const int typed = int(kBaudItems.size());
  const auto checked = [&](const std::string& crystal, int rate, bool fast) {
    UsartSettings copy = shown.settings;
    SetCrystalFromText(copy, crystal, f.Format());
    copy.BaudRate[0] = rate;
    SetDoubleSpeed(copy, 0, fast);
    return copy;
  };
  const struct {
    int table, row, column;
    const char* crystal;
    int rate;
    TipSpeed speed;
    const char* shows;  // from the data sheet's 16 MHz table
  } cases[] = {
      {kRatesTable, k115200, kNormalUbrr, "16.0000", 115200, TipSpeed::Normal, "UBRR：8（"},
      {kRatesTable, k115200, kNormalError, "16.0000", 115200, TipSpeed::Normal, "UBRR：8（"},
      {kRatesTable, k115200, kDoubleError, "16.0000", 115200, TipSpeed::Double, "UBRR：16（"},
      {kRatesTable, k9600, kDoubleUbrr, "16.0000", 9600, TipSpeed::Double, "UBRR：207（"},
      {kRatesTable, typed, kNormalUbrr, "16.0000", 250000, TipSpeed::Normal, "UBRR：3（"},
      {kRatesTable, typed, kDoubleError, "16.0000", 250000, TipSpeed::Double, "UBRR：7（"},
      {kCrystalsTable, k16MHz, k115200, "16.0000", 115200, TipSpeed::Better, "UBRR：16（"},
      {kCrystalsTable, k16MHz, typed, "16.0000", 250000, TipSpeed::Better, "UBRR：3（"},
      {kCrystalsTable, k8MHz, k9600, "8.0000", 9600, TipSpeed::Better, "UBRR：51（"},
      {kCrystalsTable, k8MHz, k300, "8.0000", 300, TipSpeed::Better, ""},
      {kRatesTable, k9600, kRateColumn, "", 0, TipSpeed::None, ""},
      {kCrystalsTable, k16MHz, kRowHeader, "", 0, TipSpeed::None, ""},
      {kRatesTable, typed + 1, kNormalUbrr, "", 0, TipSpeed::None, ""},
      {kCrystalsTable, k16MHz, typed + 1, "", 0, TipSpeed::None, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.table) + ": " + std::to_string(c.row) + ", " +
                 std::to_string(c.column));
    const std::string tip = planner->ToolTip(c.table, c.row, c.column);
    std::string expected;
    if (c.speed == TipSpeed::Normal || c.speed == TipSpeed::Double)
      expected = VerdictToolTip(
          CheckBaud(checked(c.crystal, c.rate, c.speed == TipSpeed::Double), 0, f.Format()),
          f.Format());
    if (c.speed == TipSpeed::Better) {
      const BaudCheck normal =
          CheckBaudAtItsSpeed(checked(c.crystal, c.rate, false), 0, f.Format());
      const BaudCheck fast = CheckBaudAtItsSpeed(checked(c.crystal, c.rate, true), 0, f.Format());
      expected = VerdictToolTip(RanksAbove(fast, normal) ? fast : normal, f.Format());
    }
    EXPECT_EQ(tip, expected);
    EXPECT_NE(tip.find(c.shows), std::string::npos) << tip;
  }
}

}  // namespace
