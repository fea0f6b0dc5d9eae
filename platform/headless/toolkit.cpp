#include "platform/headless/toolkit.h"

#include <algorithm>

namespace headless {

namespace {

Owner& OwnerOf(ui::Container& container) { return dynamic_cast<Owner&>(container); }

}  // namespace

std::unique_ptr<ui::Form> Toolkit::NewForm(const std::string& title, int clientWidth,
                                           int clientHeight) {
  auto form = std::make_unique<Form>(*this, app_, title, clientWidth, clientHeight);
  forms_.push_back(form.get());
  return form;
}

ui::GroupBox& Toolkit::NewGroupBox(ui::Container& parent, const std::string& caption,
                                   const ui::Rect& bounds) {
  return OwnerOf(parent).Add<GroupBox>(app_, parent, caption, bounds);
}

ui::Label& Toolkit::NewLabel(ui::Container& parent, const std::string& caption,
                             const ui::Rect& bounds) {
  return OwnerOf(parent).Add<Label>(app_, parent, caption, bounds);
}

ui::Button& Toolkit::NewButton(ui::Container& parent, const std::string& caption,
                               const ui::Rect& bounds) {
  return OwnerOf(parent).Add<Button>(app_, parent, caption, bounds);
}

ui::CheckBox& Toolkit::NewCheckBox(ui::Container& parent, const std::string& caption,
                                   const ui::Rect& bounds) {
  return OwnerOf(parent).Add<CheckBox>(app_, parent, caption, bounds);
}

ui::ComboBox& Toolkit::NewComboBox(ui::Container& parent, const std::vector<std::string>& items,
                                   const ui::Rect& bounds) {
  return OwnerOf(parent).Add<ComboBox>(app_, parent, items, bounds);
}

ui::LabeledEdit& Toolkit::NewLabeledEdit(ui::Container& parent, const std::string& caption,
                                         const ui::Rect& bounds) {
  return OwnerOf(parent).Add<LabeledEdit>(app_, parent, caption, bounds);
}

ui::Memo& Toolkit::NewMemo(ui::Container& parent, const ui::Rect& bounds) {
  return OwnerOf(parent).Add<Memo>(app_, parent, bounds);
}

ui::Timer& Toolkit::NewTimer(ui::Container& owner, int intervalMs) {
  return OwnerOf(owner).Add<Timer>(app_, intervalMs);
}

ui::PlannerView& Toolkit::NewPlannerView(ui::Form& owner, const std::string& title) {
  return dynamic_cast<Form&>(owner).AddPlannerView(*this, title);
}

void Toolkit::ChangeNumberFormat(const NumberFormat& format) {
  format_ = format;
  for (Form* form : std::vector<Form*>(forms_)) form->NumberFormatChanged();
}

void Toolkit::Forget(const Form& form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), &form), forms_.end());
}

}  // namespace headless
