#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/application.h"
#include "platform/headless/controls.h"
#include "platform/headless/form_window.h"
#include "platform/headless/planner_view.h"
#include "window/components.h"

namespace headless {

// Makes the headless components; the clipboard, the web browser and the
// regional settings are records a test reads and sets.
class Toolkit : public ui::Toolkit {
 public:
  explicit Toolkit(NumberFormat format = {}) : format_(std::move(format)) {}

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

  void SetClipboardText(const std::string& text) override { clipboard_ = text; }
  void OpenWebAddress(const std::string& address) override { opened_.push_back(address); }
  NumberFormat SystemNumberFormat() const override { return format_; }

  Application& App() { return app_; }
  const std::string& ClipboardText() const { return clipboard_; }
  // Every address handed to the browser, in order.
  const std::vector<std::string>& OpenedAddresses() const { return opened_; }
  // The user changes the regional settings: every form hears of it.
  void ChangeNumberFormat(const NumberFormat& format);

 private:
  friend class Form;
  void Forget(const Form& form);

  Application app_;
  NumberFormat format_;
  std::string clipboard_;
  std::vector<std::string> opened_;
  std::vector<Form*> forms_;
};

}  // namespace headless
