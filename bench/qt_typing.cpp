// Types rates into UART0's baud box a keystroke at a time on Qt, with the
// planner closed ("closed"), open on its first page ("open") or on its
// "晶振" page ("crystals"), as bench/planner_typing.cpp does on the headless
// platform, or into a window of one line edit ("bare", Qt's own cost), and
// times each keystroke from its key press to the end of its handling and of
// the repaint it asked for. bench/web_typing.js runs it
// beside the page and prints both; run alone:
//   QT_QPA_PLATFORM=offscreen build/bench/qt_typing open|crystals|closed|bare [ROUNDS]
// Prints a line per timed keystroke: the box's text after it, then the
// microseconds to the end of the key's handling and to the end of its
// repaint. A first round, untimed, warms the caches.
#include <QAbstractEventDispatcher>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/qt/application.h"
#include "platform/qt/caption_fit.h"
#include "platform/qt/controls.h"
#include "platform/qt/form_window.h"
#include "platform/qt/planner_view.h"
#include "platform/qt/toolkit.h"
#include "settings/usart_settings.h"
#include "window/form.h"

namespace {

using Clock = std::chrono::steady_clock;

// The keys of each round and the box's text after each: the first completes
// to the list's "2400" with "400" selected, which the next key replaces.
constexpr char kKeys[] = "250000";
constexpr const char* kTexts[] = {"2400", "25", "250", "2500", "25000", "250000"};
constexpr const char* kBareTexts[] = {"2", "25", "250", "2500", "25000", "250000"};

// Counts the paint events that reach any widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// Runs whatever the key left posted, the repaints among it, until nothing is
// left to do; waits for nothing.
void Drain() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  do QCoreApplication::sendPostedEvents();
  while (dispatcher->processEvents(QEventLoop::AllEvents));
}

double Microseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
  if ((mode != "open" && mode != "crystals" && mode != "closed" && mode != "bare") || rounds < 1) {
    std::fprintf(stderr, "usage: qt_typing open|crystals|closed|bare [ROUNDS]\n");
    return 2;
  }
  qtui::Application application(argc, argv);
  qtui::Toolkit toolkit;
  UsartSettings settings{};
  std::unique_ptr<TForm1> form;
  QLineEdit bare;
  QWidget* window = &bare;
  QWidget* box = &bare;
  if (mode != "bare") {
    const qtui::DesignFontWhileBuilding font;
    form = std::make_unique<TForm1>(toolkit, settings);
    window = &dynamic_cast<qtui::FormWindow&>(*form->Window);
    box = dynamic_cast<qtui::ComboBox*>(form->ComboBox1);
  }
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) {
    std::fprintf(stderr, "qt_typing: the window was never exposed\n");
    return 1;
  }
  if (mode == "open" || mode == "crystals") {
    dynamic_cast<qtui::MenuItem&>(*form->Usart[0].PlannerItem).trigger();
    auto* planner = dynamic_cast<qtui::PlannerView*>(form->BaudPlannerView(0));
    if (!planner || !QTest::qWaitForWindowExposed(planner)) {
      std::fprintf(stderr, "qt_typing: the planner did not open\n");
      return 1;
    }
    if (mode == "crystals") planner->Tabs->setCurrentIndex(1);
  }
  QLineEdit* edit = form ? dynamic_cast<qtui::ComboBox*>(box)->lineEdit() : &bare;
  const char* const* texts = form ? kTexts : kBareTexts;
  window->activateWindow();
  box->setFocus();
  Drain();

  PaintCounter counter;
  application.installEventFilter(&counter);
  for (int round = 0; round <= rounds; ++round) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    Drain();
    for (int k = 0; k < 6; ++k) {
      const int paints = counter.paints;
      const Clock::time_point start = Clock::now();
      QTest::keyPress(box, kKeys[k]);
      const Clock::time_point handled = Clock::now();
      Drain();
      const Clock::time_point painted = Clock::now();
      QTest::keyRelease(box, kKeys[k]);
      Drain();
      const std::string text = edit->text().toStdString();
      if (text != texts[k]) {
        std::fprintf(stderr, "qt_typing: the box shows \"%s\", not \"%s\"\n", text.c_str(),
                     texts[k]);
        return 1;
      }
      if (counter.paints == paints) {
        std::fprintf(stderr, "qt_typing: a keystroke repainted nothing\n");
        return 1;
      }
      if (round > 0)
        std::printf("%s %.1f %.1f\n", text.c_str(), Microseconds(start, handled),
                    Microseconds(start, painted));
    }
  }
  return 0;
}
