// The contract's cases on Qt's offscreen platform: the user's input as Qt
// delivers it (QTest's mouse and keys, the input method for Chinese), and
// what the widgets hold for drawing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <map>

#include "tests/contract/controls_cases.h"
#include "tests/contract/form_cases.h"
#include "tests/contract/planner_cases.h"
#include "tests/platform/qt/helpers.h"

using namespace Qt::StringLiterals;

namespace {

// The desktop's text colour on the window: a brown, so that black set
// from code shows.
const QColor kDesktopText(90, 40, 0);

QWidget* Widget(ui::Control& control) { return dynamic_cast<QWidget*>(&control); }
QWidget* Widget(ui::Form& form) { return dynamic_cast<QWidget*>(&form); }
ui::Color U(const QColor& c) {
  return {std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
}
contract::Font FontOf(const QWidget* widget) {
  return {widget->font().bold(), widget->font().underline()};
}
Qt::MouseButton QtButton(contract::MouseButton which) {
  switch (which) {
    case contract::MouseButton::Left:
      return Qt::LeftButton;
    case contract::MouseButton::Right:
      return Qt::RightButton;
    default:
      return Qt::MiddleButton;
  }
}

// As a platform delivers a double-click: press, release, press, double-click,
// release. QTest's own leaves out the second press, which the item views need.
void DoubleClickAt(QWidget* viewport, QPoint at) {
  QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
  QTest::mousePress(viewport, Qt::LeftButton, {}, at);
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &twice);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

class QtDriver : public contract::PlannerDriver {
 public:
  QtDriver() {
    auto made = std::make_unique<TestToolkit>();
    toolkit_ = made.get();
    Use(std::move(made));
  }

  void SetUpDesktop(TForm1& form) override {
    QWidget* window = Widget(*form.Window);
    QPalette colours = window->palette();
    colours.setColor(QPalette::WindowText, kDesktopText);
    colours.setColor(QPalette::ButtonText, kDesktopText);
    window->setPalette(colours);
  }
  void Show(ui::Form& form) override {
    form.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Widget(form)));
  }
  void Hide(ui::Form& form) override { Widget(form)->hide(); }
  std::vector<std::string> BoxesDuring(const std::function<void()>& action) override {
    std::vector<std::string> texts;
    for (const SeenBox& box : CloseBoxesDuring(action)) texts.push_back(box.text.toStdString());
    return texts;
  }
  std::vector<std::string> OpenedAddresses() override { return toolkit_->Opened; }
  // The application passes a change of the regional settings on to the
  // window, which rereads the symbol (the tests' C locale has ".").
  void RegionalSettingsChanged() override {
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  }

  int OuterWidth(ui::Form& form) override {
    const auto& window = dynamic_cast<qtui::FormWindow&>(form);
    const QMargins frame = window.FrameMargins();
    return window.width() + frame.left() + frame.right();
  }
  int ClientWidth(ui::Form& form) override { return Widget(form)->width(); }
  int ClientHeight(ui::Form& form) override { return Widget(form)->height(); }
  ui::Rect Placed(ui::Control& control) override {
    const QRect r = Widget(control)->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
  }
  const ui::Container* ParentOf(ui::Control& control) override {
    return dynamic_cast<const ui::Container*>(Widget(control)->parentWidget());
  }
  std::vector<ui::Control*> TabOrder(ui::Form&, const std::vector<ui::Control*>& among) override {
    std::map<QWidget*, ui::Control*> named;
    for (ui::Control* control : among) named[Widget(*control)] = control;
    QWidget* first = Widget(*among.front());
    std::vector<ui::Control*> chain{among.front()};
    for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain())
      if (named.count(w)) chain.push_back(named[w]);
    return chain;
  }
  ui::Control* Focused(ui::Form& form, const std::vector<ui::Control*>& among) override {
    Widget(form)->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Widget(form)));
    for (ui::Control* control : among)
      if (Widget(*control) == QApplication::focusWidget()) return control;
    return nullptr;
  }

  void Click(ui::CheckBox& box) override { ::Click(&box); }
  void Pick(ui::ComboBox& combo, int index) override { PickItem(&combo, index); }
  void TypeOver(ui::ComboBox& combo, const std::string& keys) override {
    ::TypeOver(&combo, QString::fromStdString(keys));
  }
  void Paste(ui::ComboBox& combo, const std::string& text) override {
    ::Paste(&combo, QString::fromStdString(text));
  }
  std::string SelectedText(ui::ComboBox& combo) override {
    return W(&combo)->lineEdit()->selectedText().toStdString();
  }
  std::string ToolTip(ui::ComboBox& combo) override { return W(&combo)->toolTip().toStdString(); }
  // From beside the label: Qt drops a move to where the pointer already is.
  void MoveMouse(ui::Label& label, int moves) override {
    QTest::mouseMove(W(&label)->window(), QPoint(1, 1));
    for (int i = 0; i < moves; ++i) QTest::mouseMove(W(&label), QPoint(10 + i % 50, 8));
  }
  // The offscreen platform tracks no pointer across widgets, so the leave
  // comes as the event the window system would send.
  void Leave(ui::Label& label) override {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(W(&label), &leave);
  }
  void Click(ui::Label& label) override {
    QTest::mouseClick(W(&label), Qt::LeftButton, {}, QPoint(10, 8));
  }
  void PressMouse(ui::Button& button, contract::MouseButton which) override {
    QTest::mousePress(W(&button), QtButton(which));
  }
  void ReleaseMouse(ui::Button& button, contract::MouseButton which) override {
    QTest::mouseRelease(W(&button), QtButton(which));
  }
  void Click(ui::Button& button) override { ::Click(&button); }
  void Press(ui::Button& button, contract::Key key) override {
    W(&button)->setFocus();
    switch (key) {
      case contract::Key::Space:
        QTest::keyClick(W(&button), Qt::Key_Space);
        break;
      case contract::Key::Return:
        QTest::keyClick(W(&button), Qt::Key_Return);
        break;
      case contract::Key::Enter:
        QTest::keyClick(W(&button), Qt::Key_Enter, Qt::KeypadModifier);
        break;
    }
  }

  contract::Font FontOf(ui::Label& label) override { return ::FontOf(W(&label)); }
  contract::Font FontOf(ui::Button& button) override { return ::FontOf(W(&button)); }
  ui::Color TextColor(ui::Label& label) override {
    return U(W(&label)->palette().color(QPalette::WindowText));
  }
  ui::Color TextColor(ui::Button& button) override {
    return U(W(&button)->palette().color(QPalette::ButtonText));
  }
  ui::Color DesktopTextColor(ui::Label&) override { return U(kDesktopText); }
  ui::Color DesktopTextColor(ui::Button&) override { return U(kDesktopText); }
  ui::Cursor CursorOf(ui::Label& label) override {
    return W(&label)->cursor().shape() == Qt::PointingHandCursor ? ui::Cursor::PointingHand
                                                                 : ui::Cursor::Arrow;
  }

  ui::PlannerView* OpenPlanner(TForm1& form, int channel) override {
    return OpenFromMenu(form, channel);
  }
  // A table is read on its page, as the user sees it: the view brings a
  // table out of view up to date when its page comes into view.
  static QTableWidget* Page(ui::PlannerView& view, int table) {
    qtui::PlannerView* planner = W(&view);
    planner->Tabs->setCurrentIndex(table);
    return planner->Tables[table];
  }
  int Rows(ui::PlannerView& view, int table) override { return Page(view, table)->rowCount(); }
  int CurrentRow(ui::PlannerView& view, int table) override {
    return Page(view, table)->currentRow();
  }
  std::string CellText(ui::PlannerView& view, int table, int row, int column) override {
    const QTableWidgetItem* item = Page(view, table)->item(row, column);
    return item ? item->text().toStdString() : "(no cell)";
  }
  std::string RowHeader(ui::PlannerView& view, int table, int row) override {
    const QTableWidgetItem* item = Page(view, table)->verticalHeaderItem(row);
    return item ? item->text().toStdString() : "(no header)";
  }
  // What the item sets, else the table's palette, as the view draws it.
  PlannerCellColors CellColors(ui::PlannerView& view, int table, int row, int column) override {
    const QTableWidget* cells = Page(view, table);
    const QTableWidgetItem* item = cells->item(row, column);
    if (!item) return {};
    const QBrush text = item->foreground(), field = item->background();
    const QPalette& colours = cells->palette();
    return {U(text.style() != Qt::NoBrush ? text.color()
                                          : colours.color(QPalette::Active, QPalette::Text)),
            U(field.style() != Qt::NoBrush ? field.color()
                                           : colours.color(QPalette::Active, QPalette::Base)),
            field.style() != Qt::NoBrush};
  }
  ui::Color ThemeCellText(ui::PlannerView& view, int table) override {
    return U(W(&view)->Tables[table]->palette().color(QPalette::Active, QPalette::Text));
  }
  std::string Note(ui::PlannerView& view, int table) override {
    Page(view, table);
    const QLabel* note = W(&view)->Notes[table];
    // A note on the tab not shown is hidden with its page only.
    return note->isHidden() ? std::string() : note->text().toStdString();
  }
  void DoubleClick(ui::PlannerView& view, int table, int row, int column) override {
    qtui::PlannerView* planner = W(&view);
    planner->Tabs->setCurrentIndex(table);  // the tab clicked first
    QTableWidget* cells = planner->Tables[table];
    cells->scrollToItem(cells->item(row, std::max(column, 0)));
    if (column < 0) {
      QHeaderView* headers = cells->verticalHeader();
      DoubleClickAt(headers->viewport(),
                    QPoint(headers->width() / 2,
                           headers->sectionViewportPosition(row) + headers->sectionSize(row) / 2));
    } else {
      DoubleClickAt(cells->viewport(), cells->visualItemRect(cells->item(row, column)).center());
    }
  }
  void PressReturnOn(ui::PlannerView& view, int table, int row, int column) override {
    qtui::PlannerView* planner = W(&view);
    planner->Tabs->setCurrentIndex(table);
    planner->Tables[table]->setCurrentCell(row, column);
    QTest::keyClick(planner->Tables[table], Qt::Key_Return);
  }

 private:
  TestToolkit* toolkit_;
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, CheckBoxContract, QtDriver);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, ComboBoxContract, QtDriver);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, FormContract, QtDriver);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, FeedbackContract, QtDriver);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, PlannerContract, QtDriver);
}  // namespace contract
