#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/web/application.h"
#include "window/components.h"

namespace web {

class Form;

// Makes the page's components. The clipboard is the browser's
// (navigator.clipboard, with the page's own copy command where that is
// refused), the web browser a new tab, the regional settings the browser's
// locale.
class Toolkit : public ui::Toolkit {
 public:
  Toolkit();

  std::unique_ptr<ui::Form> NewForm(const std::string& title, int clientWidth,
                                    int clientHeight) override;
  ui::GroupBox& NewGroupBox(ui::Container& parent, const std::string& caption,
                            const ui::Rect& bounds) override;
  ui::Label& NewLabel(ui::Container& parent, const std::string& caption,
                      const ui::Rect& bounds) override;
  ui::Button& NewButton(ui::Container& parent, const std::string& caption,
                        const ui::Rect& bounds) override;
  ui::CheckBox& NewCheckBox(ui::Container& parent, const std::string& caption,
                            const ui::Rect& bounds) override;
  ui::ComboBox& NewComboBox(ui::Container& parent, const std::vector<std::string>& items,
                            const ui::Rect& bounds) override;
  ui::LabeledEdit& NewLabeledEdit(ui::Container& parent, const std::string& caption,
                                  const ui::Rect& bounds) override;
  ui::Memo& NewMemo(ui::Container& parent, const ui::Rect& bounds) override;
  ui::Timer& NewTimer(ui::Container& owner, int intervalMs) override;
  ui::PlannerView& NewPlannerView(ui::Form& owner, const std::string& title) override;

  void SetClipboardText(const std::string& text) override;
  void OpenWebAddress(const std::string& address) override;
  NumberFormat SystemNumberFormat() const override;

 private:
  template <class T, class... Args>
  T& Keep(Args&&... args) {
    auto held = std::make_shared<T>(std::forward<Args>(args)...);
    held_.push_back(held);
    return *held;
  }

  Application app_;
  std::vector<std::shared_ptr<void>> held_;  // every control, as long as the page
  std::vector<Form*> forms_;
};

}  // namespace web
