#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "window/components.h"

namespace w32 {

class PlannerView;

// Makes the components as Win32 controls; the clipboard, the desktop's web
// browser and the user's regional settings as Windows offers them.
class Toolkit : public ui::Toolkit {
 public:
  Toolkit();
  ~Toolkit() override;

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
  HWND clipboardOwner_ = nullptr;  // a message-only window, made at the first copy
  std::vector<std::unique_ptr<PlannerView>> plannerViews_;
};

// The decimal symbol of the user's regional settings: "." unless it is one
// character.
NumberFormat SystemNumberFormat();

}  // namespace w32
