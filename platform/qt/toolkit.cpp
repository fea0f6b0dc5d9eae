#include "platform/qt/toolkit.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "platform/qt/application.h"
#include "platform/qt/controls.h"
#include "platform/qt/form_window.h"
#include "platform/qt/planner_view.h"

namespace qtui {

namespace {

QWidget* WidgetOf(ui::Container& container) { return dynamic_cast<QWidget*>(&container); }

template <class Widget>
Widget& Place(Widget* widget, const ui::Rect& bounds) {
  widget->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  return *widget;
}

}  // namespace

std::unique_ptr<ui::Form> Toolkit::NewForm(const std::string& title, int clientWidth,
                                           int clientHeight) {
  return std::make_unique<FormWindow>(title, clientWidth, clientHeight);
}

ui::GroupBox& Toolkit::NewGroupBox(ui::Container& parent, const std::string& caption,
                                   const ui::Rect& bounds) {
  return Place(new GroupBox(WidgetOf(parent), Q(caption)), bounds);
}

ui::Label& Toolkit::NewLabel(ui::Container& parent, const std::string& caption,
                             const ui::Rect& bounds) {
  return Place(new Label(WidgetOf(parent), Q(caption)), bounds);
}

ui::Button& Toolkit::NewButton(ui::Container& parent, const std::string& caption,
                               const ui::Rect& bounds) {
  return Place(new Button(WidgetOf(parent), Q(caption)), bounds);
}

ui::CheckBox& Toolkit::NewCheckBox(ui::Container& parent, const std::string& caption,
                                   const ui::Rect& bounds) {
  return Place(new CheckBox(WidgetOf(parent), Q(caption)), bounds);
}

ui::ComboBox& Toolkit::NewComboBox(ui::Container& parent, const std::vector<std::string>& items,
                                   const ui::Rect& bounds) {
  QStringList texts;
  for (const std::string& item : items) texts << Q(item);
  return Place(new ComboBox(WidgetOf(parent), texts), bounds);
}

ui::LabeledEdit& Toolkit::NewLabeledEdit(ui::Container& parent, const std::string& caption,
                                         const ui::Rect& bounds) {
  return Place(new LabeledEdit(WidgetOf(parent), Q(caption)), bounds);
}

ui::Memo& Toolkit::NewMemo(ui::Container& parent, const ui::Rect& bounds) {
  return Place(new Memo(WidgetOf(parent)), bounds);
}

ui::Timer& Toolkit::NewTimer(ui::Container& owner, int intervalMs) {
  return *new Timer(WidgetOf(owner), intervalMs);
}

ui::PlannerView& Toolkit::NewPlannerView(ui::Form& owner, const std::string& title) {
  return *new PlannerView(WidgetOf(owner), Q(title));
}

void Toolkit::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(Q(text));
}

void Toolkit::OpenWebAddress(const std::string& address) {
  QDesktopServices::openUrl(QUrl(Q(address)));
}

NumberFormat Toolkit::SystemNumberFormat() const { return qtui::SystemNumberFormat(); }

}  // namespace qtui
