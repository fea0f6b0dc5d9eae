#include "platform/headless/controls.h"

#include <algorithm>

#include "window/completion.h"

namespace headless {

namespace {

int IndexOf(const std::vector<std::string>& items, const std::string& text) {
  const auto at = std::find(items.begin(), items.end(), text);
  return at == items.end() ? -1 : int(at - items.begin());
}

}  // namespace

void MenuItem::Trigger() {
  if (enabled_) app_.Dispatch(OnClick);
}

void Label::MoveMouse() {
  if (Enabled()) app_.Dispatch(OnMouseMove);
}

void Label::Leave() {
  if (Enabled()) app_.Dispatch(OnMouseLeave);
}

void Label::Click() {
  if (Enabled()) app_.Dispatch(OnClick);
}

void Button::PressMouse(MouseButton button) {
  if (!Enabled()) return;
  if (button == MouseButton::Left) leftHeld_ = true;
  app_.Dispatch(OnMouseDown);
}

void Button::ReleaseMouse(MouseButton button) {
  if (!Enabled()) return;
  if (button == MouseButton::Left && leftHeld_) {
    leftHeld_ = false;
    app_.Dispatch(OnClick);  // a click comes before the release
  }
  app_.Dispatch(OnMouseUp);
}

void Button::Press() {
  PressMouse();
  ReleaseMouse();
}

void Button::PressKey() {
  if (Enabled()) app_.Dispatch(OnClick);
}

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  RunHandler(checked);
}

void CheckBox::Click() {
  if (Enabled()) SetChecked(!checked_);
}

void CheckBox::RunHandler(bool checked) {
  if (OnClick) app_.Dispatch([this, checked] { OnClick(checked); });
}

void ComboBox::SetItemText(int index, const std::string& text) {
  items_.at(index) = text;
  if (index == index_) text_ = text;
}

int ComboBox::ItemIndex() const {
  if (index_ >= 0 && items_[index_] == text_) return index_;
  return IndexOf(items_, text_);
}

void ComboBox::SetItemIndex(int index) {
  index_ = index;
  text_ = index >= 0 ? items_.at(index) : std::string();
  selectionStart_ = std::string::npos;
}

void ComboBox::SetText(const std::string& text) {
  text_ = text;
  selectionStart_ = std::string::npos;
  MatchIndexToText();
}

ui::MenuItem& ComboBox::AddMenuItem(const std::string& caption) {
  return *menu_.emplace_back(std::make_unique<MenuItem>(app_, caption));
}

void ComboBox::SetFieldColor(ui::Color color) {
  fieldColor_ = color;
  app_.Dispatch(OnFieldColorChange);
}

std::string ComboBox::SelectedText() const {
  return selectionStart_ < text_.size() ? text_.substr(selectionStart_) : std::string();
}

void ComboBox::Pick(int index) {
  if (!Enabled()) return;
  SetItemIndex(index);
  Changed();
}

void ComboBox::Type(const std::string& typed) {
  if (!Enabled()) return;
  if (!Complete(typed)) SetText(typed);
  Changed();
}

void ComboBox::Paste(const std::string& text) {
  if (!Enabled()) return;
  SetText(text);
  Changed();
}

void ComboBox::Changed() {
  if (!OnChange) return;
  const std::string text = text_;
  app_.Dispatch([this, &text] { OnChange(text); });
}

bool ComboBox::Complete(const std::string& typed) {
  const int index = CompletionIndex(items_, typed);
  if (index < 0) return false;
  SetItemIndex(index);
  selectionStart_ = typed.size();
  return true;
}

// The item the text names, or -1: the first of equal items, as Qt finds it.
void ComboBox::MatchIndexToText() { index_ = IndexOf(items_, text_); }

ui::MenuItem& Memo::AddMenuItem(const std::string& caption, const std::string& shortcut) {
  return *menu_.emplace_back(std::make_unique<MenuItem>(app_, caption, shortcut));
}

void Memo::PressKeys(const std::string& shortcut) {
  if (!Enabled()) return;
  for (const auto& item : menu_)
    if (item->Shortcut() == shortcut) item->Trigger();
}

}  // namespace headless
