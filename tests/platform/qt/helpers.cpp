#include "tests/platform/qt/helpers.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <random>

using namespace Qt::StringLiterals;

Shown::Shown(const NumberFormat& format) : form{toolkit, settings, format} {
  Window(form).show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window(form)));
}

std::vector<SeenBox> CloseBoxesDuring(const std::function<void()>& action) {
  std::vector<SeenBox> seen;
  // The box runs its own event loop; the timer fires inside it.
  QTimer closer;
  closer.setInterval(1);
  QObject::connect(&closer, &QTimer::timeout, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    QStringList buttons;
    for (const QAbstractButton* button : box->buttons()) buttons.append(button->text());
    seen.push_back({box->icon(), box->windowTitle(), box->text(), box->textFormat(), buttons,
                    box->parentWidget()});
    box->done(QMessageBox::Ok);
  });
  closer.start();
  action();
  // Boxes the action left to the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  closer.stop();
  return seen;
}

void Click(QCheckBox* box) {
  // On the indicator: the part of a check box that always takes clicks.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void PickItem(qtui::ComboBox* combo, int index) {
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  list->setCurrentIndex(list->model()->index(index, 0));
  QTest::keyClick(list, Qt::Key_Return);
}

void TypeOver(qtui::ComboBox* combo, const QString& keys) {
  QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
  for (const QChar key : keys) {
    if (key.unicode() < 0x80) {
      QTest::keyClick(combo, key.toLatin1());
    } else {
      // Chinese arrives through an input method, committed one character at a time.
      QInputMethodEvent commit;
      commit.setCommitString(key);
      QCoreApplication::sendEvent(combo, &commit);
    }
  }
}

void Paste(qtui::ComboBox* combo, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
  // With the control character X11 gives Ctrl+V as its text: QTest's own
  // "v" would be a typed letter.
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent key(type, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QCoreApplication::sendEvent(combo, &key);
  }
}

std::vector<SeenBox> ReplayRandomInput(const std::vector<qtui::CheckBox*>& boxes,
                                       const std::vector<qtui::ComboBox*>& combos,
                                       const QStringList& texts, QAbstractButton* button,
                                       unsigned seed, int steps,
                                       const std::function<void()>& check) {
  std::mt19937 random(seed);
  const auto pick = [&](size_t n) { return int(random() % n); };
  return CloseBoxesDuring([&] {
    for (int step = 0; step < steps && !testing::Test::HasFailure(); ++step) {
      SCOPED_TRACE(step);
      switch (pick(4)) {
        case 0:
          Click(boxes[pick(boxes.size())]);
          break;
        case 1: {
          qtui::ComboBox* combo = combos[pick(combos.size())];
          PickItem(combo, pick(combo->count()));
          break;
        }
        case 2:
          TypeOver(combos[pick(combos.size())], texts[pick(texts.size())]);
          break;
        default:
          Click(button);
      }
      check();
    }
  });
}

qtui::PlannerView* OpenFromMenu(TForm1& form, int channel) {
  QLineEdit* edit = W(form.Usart[channel].Baud)->lineEdit();
  const QPoint at(10, edit->height() / 2);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
  QCoreApplication::sendEvent(edit, &click);
  QMenu* menu = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr;
  }));
  if (!menu) return nullptr;
  const QList<QAction*> actions = menu->actions();
  EXPECT_GT(actions.size(), 3);  // Qt's own items stay
  EXPECT_EQ(actions.back()->text(), u"波特率表…"_s);
  actions.back()->trigger();
  menu->close();
  qtui::PlannerView* planner = W(form.BaudPlannerView(channel));
  EXPECT_TRUE(planner && QTest::qWaitFor([&] { return planner->isVisible(); }));
  return planner;
}

int CaptionRoom(QWidget* control) {
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
  }
  if (qobject_cast<QPushButton*>(control))
    return control->width() - 2 * control->style()->pixelMetric(QStyle::PM_ButtonMargin);
  return control->width();
}
