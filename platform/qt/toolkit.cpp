#include "platform/qt/toolkit.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "platform/qt/application.h"
#include "platform/qt/controls.h"
#include "platform/qt/form_window.h"
#include "platform/qt/planner_view.h"

namespace {

QWidget* WidgetOf(ui::Container& container) { return dynamic_cast<QWidget*>(&container); }

template <class Widget>
Widget& Place(Widget* widget, const ui::Rect& bounds) {
  widget->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  return *widget;
}

}  // namespace

std::unique_ptr<ui::Form> QtToolkit::NewForm(const std::string& title, int clientWidth,
                                             int clientHeight) {
  return std::make_unique<FormWindow>(title, clientWidth, clientHeight);
}

ui::GroupBox& QtToolkit::NewGroupBox(ui::Container& parent, const std::string& caption,
                                     const ui::Rect& bounds) {
  return Place(new ctl::GroupBox(WidgetOf(parent), ctl::Q(caption)), bounds);
}

ui::Label& QtToolkit::NewLabel(ui::Container& parent, const std::string& caption,
                               const ui::Rect& bounds) {
  return Place(new ctl::Label(WidgetOf(parent), ctl::Q(caption)), bounds);
}

ui::Button& QtToolkit::NewButton(ui::Container& parent, const std::string& caption,
                                 const ui::Rect& bounds) {
  return Place(new ctl::Button(WidgetOf(parent), ctl::Q(caption)), bounds);
}

ui::CheckBox& QtToolkit::NewCheckBox(ui::Container& parent, const std::string& caption,
                                     const ui::Rect& bounds) {
  return Place(new ctl::CheckBox(WidgetOf(parent), ctl::Q(caption)), bounds);
}

ui::ComboBox& QtToolkit::NewComboBox(ui::Container& parent, const std::vector<std::string>& items,
                                     const ui::Rect& bounds) {
  QStringList texts;
  for (const std::string& item : items) texts << ctl::Q(item);
  return Place(new ctl::ComboBox(WidgetOf(parent), texts), bounds);
}

ui::LabeledEdit& QtToolkit::NewLabeledEdit(ui::Container& parent, const std::string& caption,
                                           const ui::Rect& bounds) {
  return Place(new ctl::LabeledEdit(WidgetOf(parent), ctl::Q(caption)), bounds);
}

ui::Memo& QtToolkit::NewMemo(ui::Container& parent, const ui::Rect& bounds) {
  return Place(new ctl::Memo(WidgetOf(parent)), bounds);
}

ui::Timer& QtToolkit::NewTimer(ui::Container& owner, int intervalMs) {
  return *new ctl::Timer(WidgetOf(owner), intervalMs);
}

ui::PlannerView& QtToolkit::NewPlannerView(ui::Form& owner, const std::string& title) {
  return *new BaudPlannerDialog(WidgetOf(owner), ctl::Q(title));
}

void QtToolkit::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(ctl::Q(text));
}

void QtToolkit::OpenWebAddress(const std::string& address) {
  QDesktopServices::openUrl(QUrl(ctl::Q(address)));
}

NumberFormat QtToolkit::SystemNumberFormat() const { return ::SystemNumberFormat(); }
