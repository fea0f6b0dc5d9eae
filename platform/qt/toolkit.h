#pragma once

#include <memory>
#include <string>

#include "window/components.h"

namespace qtui {

// The components as Qt widgets; the clipboard and the desktop's handler of
// web addresses as Qt offers them.
class Toolkit : public ui::Toolkit {
 public:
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
};

}  // namespace qtui
