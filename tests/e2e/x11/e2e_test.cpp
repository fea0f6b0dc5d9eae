// The built program end to end on a real X server (see e2e_harness.h).

#include <gtest/gtest.h>

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <utility>

#include "tests/e2e/x11/e2e_harness.h"
#include "tests/window/examples.h"

using namespace Qt::StringLiterals;

namespace {

using namespace e2e;

// The files the running program has mapped, its shared libraries among them.
QString MappedFiles(qint64 pid) {
  QFile maps(u"/proc/%1/maps"_s.arg(pid));
  if (!maps.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(maps.readAll());
}

// Its pictures (icon, style) are PNGs read with libpng; an image or
// icon-engine plugin (svg pulls in Qt Svg, jpeg libjpeg) would only cost
// start-up time and memory, and so would opening each plugin of the folder
// to read its metadata, which Qt's own image reader does.
TEST(EndToEnd, ShowingTheWindowLoadsNoImagePlugin) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString log = folder.filePath(u"stderr"_s);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"QT_DEBUG_PLUGINS"_s, u"1"_s);
  Program program(environment, log);
  ASSERT_TRUE(program.Framed());
  // The title's first turn comes a second after the show, well past the
  // first paint.
  ASSERT_TRUE(WaitFor([&] {
    return Tool(u"xdotool"_s, {u"getwindowname"_s, program.Window()})
               .value_or(QString())
               .trimmed() == u"Kestova V1.0"_s;
  }));
  const QString maps = MappedFiles(program.Pid());
  ASSERT_TRUE(maps.contains(u"/platforms/libqxcb.so"_s)) << "not the program's map";
  EXPECT_FALSE(maps.contains(u"/imageformats/"_s)) << maps.toStdString();
  EXPECT_FALSE(maps.contains(u"/iconengines/"_s)) << maps.toStdString();

  QFile debug(log);
  ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
  const QString scans = QString::fromUtf8(debug.readAll());
  ASSERT_TRUE(scans.contains(u"/platforms"_s)) << "Qt wrote no plugin log";
  EXPECT_FALSE(scans.contains(u"/imageformats"_s)) << scans.toStdString();
  EXPECT_FALSE(scans.contains(u"/iconengines"_s)) << scans.toStdString();
}

TEST(EndToEnd, WindowCarriesTheIconAtEverySize) {
  Program program;
  ASSERT_TRUE(program.Framed());
  // xprop reads a long property only in part unless told its length.
  const QString icons =
      Tool(u"xprop"_s, {u"-len"_s, u"100000000"_s, u"-id"_s, program.Window(), u"_NET_WM_ICON"_s})
          .value_or(QString());
  for (int size : {16, 32, 48, 64, 128, 256})
    EXPECT_TRUE(icons.contains(u"Icon (%1 x %1):"_s.arg(size))) << size;
}

TEST(EndToEnd, OuterWidthFromTheFirstShowAndAcrossMcuChanges) {
  Program program;
  ASSERT_TRUE(program.Framed());
  const Geometry first = program.Settled();
  EXPECT_EQ(first.Outer().width(), 457) << testing::PrintToString(first);
  EXPECT_EQ(first.client.height(), 421);
  const QPoint centred = CentredCorner(Desktop(), first.Outer().size());
  EXPECT_NEAR(first.Outer().x(), centred.x(), 1) << testing::PrintToString(first);
  EXPECT_NEAR(first.Outer().y(), centred.y(), 1) << testing::PrintToString(first);

  // From ATMega16, with the arrow keys in the MCU box: each key picks the
  // next item, in the family and across it.
  program.ClickAt(McuText());
  const struct {
    QString key;
    const char* mcu;
    int width;
  } steps[] = {
      {u"Down"_s, "ATMega32", 457}, {u"Down"_s, "ATMega64", 673}, {u"Down"_s, "ATMega128", 673},
      {u"Up"_s, "ATMega64", 673},   {u"Up"_s, "ATMega32", 457},   {u"Up"_s, "ATMega16", 457},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.mcu);
    Program::Keys({step.key});
    const Geometry now = program.SettledAtWidth(step.width);
    EXPECT_EQ(now.Outer().width(), step.width) << testing::PrintToString(now);
    EXPECT_EQ(now.Outer().topLeft(), first.Outer().topLeft());  // grows on the right
    EXPECT_EQ(now.client.height(), 421);
  }
  EXPECT_FALSE(Program::ErrorBoxShown());
}

// Starts with no window manager on the display and leaves one there again,
// whatever the test did in between.
class EndToEndWithoutWindowManager : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WindowManager::Stop()); }
  void TearDown() override {
    if (!WindowManager::Running()) {
      EXPECT_TRUE(Restored().Start());
    }
  }
  // Lives as long as the test program, for the tests that follow.
  static WindowManager& Restored() {
    static WindowManager* const restored = new WindowManager;
    return *restored;
  }
};

// The window manager comes after the window: first no frame at all, then
// openbox's. The outer width is exact under both, and the layouts keep it.
TEST_F(EndToEndWithoutWindowManager, OuterWidthStaysExactWhenTheFrameComesLater) {
  Program program;
  ASSERT_TRUE(program.Framed());
  const Geometry bare = program.Settled();
  EXPECT_EQ(bare.frame, QMargins());
  EXPECT_EQ(bare.Outer().width(), 457) << testing::PrintToString(bare);
  const QPoint centred = CentredCorner(Desktop(), bare.Outer().size());
  EXPECT_NEAR(bare.Outer().x(), centred.x(), 1) << testing::PrintToString(bare);
  EXPECT_NEAR(bare.Outer().y(), centred.y(), 1) << testing::PrintToString(bare);

  WindowManager late;
  ASSERT_TRUE(late.Start());
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<Geometry> now = program.Measure();
    return now && now->frame != QMargins();
  }));
  const Geometry framed = program.SettledAtWidth(457);
  EXPECT_EQ(framed.Outer().width(), 457) << testing::PrintToString(framed);

  program.ClickAt(McuText());
  // ATMega16 to ATMega64 and back.
  for (const auto& [key, width] : {std::pair{u"Down"_s, 457}, std::pair{u"Down"_s, 673},
                                   std::pair{u"Up"_s, 457}, std::pair{u"Up"_s, 457}}) {
    Program::Keys({key});
    const Geometry now = program.SettledAtWidth(width);
    EXPECT_EQ(now.Outer().width(), width) << testing::PrintToString(now);
  }
}

TEST(EndToEnd, ReturnOnTheFocusedPreviewButtonWritesThePreview) {
  Program program;
  ASSERT_TRUE(program.Framed());
  program.ClickAt(Pane());
  Program::Keys({u"Tab"_s, u"Return"_s});  // the button follows the pane in tab order
  EXPECT_EQ(program.PaneText().toStdString(), Joined(kExample1));
}

TEST(EndToEnd, InAGermanLocaleACrystalFromTheListPreviewsWithoutError) {
  QProcessEnvironment german = QProcessEnvironment::systemEnvironment();
  for (const QString& name : {u"LC_ALL"_s, u"LC_NUMERIC"_s, u"LANGUAGE"_s}) german.remove(name);
  german.insert(u"LANG"_s, u"de_DE.UTF-8"_s);
  Program program(german);
  ASSERT_TRUE(program.Framed());

  program.ClickAt(CrystalArrow());  // opens the list on "7,3728"
  ASSERT_TRUE(WaitFor([&] { return program.PopupShown(); }));
  Program::Keys({u"Down"_s, u"Return"_s});  // picks "8,0000"
  ASSERT_TRUE(WaitFor([&] { return !program.PopupShown(); }));
  program.ClickAt(PreviewButton());
  // 8 MHz / 16 / 9600 - 1 = 51.08: UBRR 51, and an error only "," can
  // write so. The copy comes after the preview, so a failed preview would
  // have shown its error box by now.
  const QString pane = program.PaneText();
  EXPECT_TRUE(pane.contains(u"    UBRRL  =  0x33;     //波特率：9600 Bps\n"_s))
      << testing::PrintToString(pane);
  EXPECT_TRUE(pane.contains(u"误差率：0,156%"_s)) << testing::PrintToString(pane);
  EXPECT_FALSE(Program::ErrorBoxShown());

  // The check above can see an error box: a text that is no number brings one.
  program.ClickAt(CrystalText());
  Program::Keys({u"ctrl+a"_s, u"x"_s});
  EXPECT_TRUE(WaitFor(&Program::ErrorBoxShown));
  Program::Keys({u"Return"_s});
  EXPECT_TRUE(WaitFor([] { return !Program::ErrorBoxShown(); }));
}

}  // namespace
