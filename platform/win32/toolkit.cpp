#include "platform/win32/toolkit.h"

#include <shellapi.h>

#include <algorithm>
#include <stdexcept>

#include "platform/win32/application.h"
#include "platform/win32/buttons.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/combo_box.h"
#include "platform/win32/edits.h"
#include "platform/win32/form_window.h"
#include "platform/win32/label.h"
#include "platform/win32/planner_view.h"
#include "platform/win32/text.h"

namespace w32 {

namespace {

Host& HostOf(ui::Container& container) { return dynamic_cast<Host&>(container); }

template <class Control, class... Arguments>
Control& Add(ui::Container& parent, Arguments&&... arguments) {
  Host& host = HostOf(parent);
  return host.Form().Adopt(std::make_unique<Control>(host, std::forward<Arguments>(arguments)...));
}

}  // namespace

Toolkit::Toolkit() = default;

Toolkit::~Toolkit() {
  plannerViews_.clear();
  if (clipboardOwner_) DestroyWindow(clipboardOwner_);
}

std::unique_ptr<ui::Form> Toolkit::NewForm(const std::string& title, int clientWidth,
                                           int clientHeight) {
  return std::make_unique<FormWindow>(title, clientWidth, clientHeight);
}

ui::GroupBox& Toolkit::NewGroupBox(ui::Container& parent, const std::string& caption,
                                   const ui::Rect& bounds) {
  return Add<GroupBox>(parent, caption, bounds);
}

ui::Label& Toolkit::NewLabel(ui::Container& parent, const std::string& caption,
                             const ui::Rect& bounds) {
  return Add<Label>(parent, caption, bounds);
}

ui::Button& Toolkit::NewButton(ui::Container& parent, const std::string& caption,
                               const ui::Rect& bounds) {
  return Add<Button>(parent, caption, bounds);
}

ui::CheckBox& Toolkit::NewCheckBox(ui::Container& parent, const std::string& caption,
                                   const ui::Rect& bounds) {
  return Add<CheckBox>(parent, caption, bounds);
}

ui::ComboBox& Toolkit::NewComboBox(ui::Container& parent, const std::vector<std::string>& items,
                                   const ui::Rect& bounds) {
  return Add<ComboBox>(parent, items, bounds);
}

ui::LabeledEdit& Toolkit::NewLabeledEdit(ui::Container& parent, const std::string& caption,
                                         const ui::Rect& bounds) {
  return Add<LabeledEdit>(parent, caption, bounds);
}

ui::Memo& Toolkit::NewMemo(ui::Container& parent, const ui::Rect& bounds) {
  return Add<Memo>(parent, bounds);
}

ui::Timer& Toolkit::NewTimer(ui::Container& owner, int intervalMs) {
  return HostOf(owner).Form().AddTimer(intervalMs);
}

ui::PlannerView& Toolkit::NewPlannerView(ui::Form& owner, const std::string& title) {
  const HWND form = dynamic_cast<FormWindow&>(owner).Handle();
  // A closed view goes once the message that closed it is done with.
  auto gone = [this](PlannerView& view) {
    Application::Later([this, closed = &view] {
      std::erase_if(plannerViews_, [closed](const auto& held) { return held.get() == closed; });
    });
  };
  return *plannerViews_.emplace_back(std::make_unique<PlannerView>(form, title, gone));
}

void Toolkit::SetClipboardText(const std::string& text) {
  if (!clipboardOwner_)
    clipboardOwner_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      Instance(), nullptr);
  PutOnClipboard(clipboardOwner_, text);
}

void Toolkit::OpenWebAddress(const std::string& address) {
  Application::NeedCom();
  // shell32, and what it loads, only once it is needed: it is no small part
  // of the start otherwise.
  static const auto shellExecute = reinterpret_cast<decltype(&ShellExecuteW)>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"shell32.dll"), "ShellExecuteW")));
  if (!shellExecute) throw std::runtime_error("shell32.dll has no ShellExecuteW");
  shellExecute(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

NumberFormat Toolkit::SystemNumberFormat() const { return w32::SystemNumberFormat(); }

NumberFormat SystemNumberFormat() {
  wchar_t symbol[8] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8);
  // The count includes the terminating NUL.
  if (length != 2) return NumberFormatFor("");
  return NumberFormatFor(Utf8(std::wstring_view(symbol, 1)));
}

}  // namespace w32
