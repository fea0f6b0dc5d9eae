#include "platform/web/toolkit.h"

#include "platform/web/controls.h"
#include "platform/web/form_window.h"
#include "platform/web/planner_view.h"

namespace web {

Toolkit::Toolkit() {
  Listen(val::global("window"), "languagechange", [this](val) {
    for (Form* form : forms_) form->NumberFormatChanged();
  });
}

std::unique_ptr<ui::Form> Toolkit::NewForm(const std::string& title, int clientWidth,
                                           int clientHeight) {
  auto form = std::make_unique<Form>(*this, app_, title, clientWidth, clientHeight);
  forms_.push_back(form.get());  // the page's one form, as long as the page
  return form;
}

ui::GroupBox& Toolkit::NewGroupBox(ui::Container& parent, const std::string& caption,
                                   const ui::Rect& bounds) {
  return Keep<GroupBox>(app_, ClientOf(parent), caption, bounds);
}

ui::Label& Toolkit::NewLabel(ui::Container& parent, const std::string& caption,
                             const ui::Rect& bounds) {
  return Keep<Label>(app_, ClientOf(parent), caption, bounds);
}

ui::Button& Toolkit::NewButton(ui::Container& parent, const std::string& caption,
                               const ui::Rect& bounds) {
  return Keep<Button>(app_, ClientOf(parent), caption, bounds);
}

ui::CheckBox& Toolkit::NewCheckBox(ui::Container& parent, const std::string& caption,
                                   const ui::Rect& bounds) {
  return Keep<CheckBox>(app_, ClientOf(parent), caption, bounds);
}

ui::ComboBox& Toolkit::NewComboBox(ui::Container& parent, const std::vector<std::string>& items,
                                   const ui::Rect& bounds) {
  return Keep<ComboBox>(app_, ClientOf(parent), items, bounds);
}

ui::LabeledEdit& Toolkit::NewLabeledEdit(ui::Container& parent, const std::string& caption,
                                         const ui::Rect& bounds) {
  return Keep<LabeledEdit>(app_, ClientOf(parent), caption, bounds);
}

ui::Memo& Toolkit::NewMemo(ui::Container& parent, const ui::Rect& bounds) {
  return Keep<Memo>(app_, ClientOf(parent), bounds);
}

ui::Timer& Toolkit::NewTimer(ui::Container&, int intervalMs) {
  return Keep<Timer>(app_, intervalMs);
}

ui::PlannerView& Toolkit::NewPlannerView(ui::Form& owner, const std::string& title) {
  return Keep<PlannerView>(app_, *this, dynamic_cast<Form&>(owner), title);
}

// The asynchronous clipboard needs a secure page with the focus; a page
// opened from disk may be refused it, and then the copy command takes the
// text from a selection of our own.
void Toolkit::SetClipboardText(const std::string& text) {
  val fallback = val::module_property("usartCopyFallback");
  val clipboard = val::global("navigator")["clipboard"];
  if (clipboard.isUndefined()) {
    fallback(text);
    return;
  }
  clipboard.call<val>("writeText", text).call<void>("catch", Callback([fallback, text](val) {
                                                      fallback(text);
                                                    }));
}

void Toolkit::OpenWebAddress(const std::string& address) {
  val::global("window").call<val>("open", address, std::string("_blank"), std::string("noopener"));
}

// The decimal symbol of the browser's locale, as it writes 1.5.
NumberFormat Toolkit::SystemNumberFormat() const {
  val parts = val::global("Intl")["NumberFormat"].new_().call<val>("formatToParts", 1.5);
  for (int i = 0; i < parts["length"].as<int>(); ++i)
    if (parts[i]["type"].as<std::string>() == "decimal")
      return NumberFormatFor(parts[i]["value"].as<std::string>());
  return {};
}

}  // namespace web
