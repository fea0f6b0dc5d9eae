#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/application.h"
#include "window/components.h"

// The components in plain C++: each keeps what the window set on it for a
// test to read, and offers what a user does as methods that keep the event
// rules of components.h as the Qt controls do. A user's action does nothing
// on a disabled control. Every handler runs through Application::Dispatch.
namespace headless {

// What a form or a group box holds: its controls and timers live as long as
// it does.
class Owner {
 public:
  virtual ~Owner() = default;

  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto held = std::make_shared<T>(std::forward<Args>(args)...);
    held_.push_back(held);
    return *held;
  }

 private:
  std::vector<std::shared_ptr<void>> held_;
};

// Where a control was placed: on the form or on a group box.
class Placed {
 public:
  explicit Placed(const ui::Container& parent) : parent_(parent) {}
  virtual ~Placed() = default;
  const ui::Container& Parent() const { return parent_; }

 private:
  const ui::Container& parent_;
};

// The settings every control shares.
template <class Interface>
class Component : public Interface, public Placed {
 public:
  Component(Application& app, ui::Container& parent, const ui::Rect& bounds)
      : Placed(parent), app_(app), bounds_(bounds) {}

  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  void SetBounds(const ui::Rect& bounds) override { bounds_ = bounds; }
  ui::Rect Bounds() const override { return bounds_; }
  void SetAccessibleName(const std::string& name) override { accessibleName_ = name; }
  void SetAccessibleDescription(const std::string& text) override { description_ = text; }

  // As set; empty until then (a caption names a control that has one).
  const std::string& AccessibleName() const { return accessibleName_; }
  const std::string& AccessibleDescription() const { return description_; }

 protected:
  Application& app_;

 private:
  ui::Rect bounds_;
  bool enabled_ = true;
  std::string accessibleName_, description_;
};

class GroupBox : public Component<ui::GroupBox>, public Owner {
 public:
  GroupBox(Application& app, ui::Container& parent, std::string caption, const ui::Rect& bounds)
      : Component(app, parent, bounds), caption_(std::move(caption)) {}

  const std::string& Caption() const { return caption_; }

 private:
  std::string caption_;
};

class MenuItem : public ui::MenuItem {
 public:
  MenuItem(Application& app, std::string caption, std::string shortcut = {})
      : app_(app), caption_(std::move(caption)), shortcut_(std::move(shortcut)) {}

  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  const std::string& Caption() const { return caption_; }
  const std::string& Shortcut() const { return shortcut_; }

  // The user picks it from the menu, or presses its keys; nothing while greyed.
  void Trigger();

 private:
  Application& app_;
  std::string caption_, shortcut_;
  bool enabled_ = true;
};

class Label : public Component<ui::Label> {
 public:
  Label(Application& app, ui::Container& parent, std::string caption, const ui::Rect& bounds)
      : Component(app, parent, bounds), caption_(std::move(caption)) {}

  void SetBold(bool bold) override { bold_ = bold; }
  void SetUnderline(bool underline) override { underline_ = underline; }
  void SetFontColor(ui::Color color) override { fontColor_ = color; }
  void SetCursor(ui::Cursor cursor) override { cursor_ = cursor; }

  const std::string& Caption() const { return caption_; }
  bool Bold() const { return bold_; }
  bool Underline() const { return underline_; }
  // None until one is set: the desktop's window-text colour.
  std::optional<ui::Color> FontColor() const { return fontColor_; }
  ui::Cursor Cursor() const { return cursor_; }

  // The pointer moves over the label; leaves it; a left click on it.
  void MoveMouse();
  void Leave();
  void Click();

 private:
  std::string caption_;
  bool bold_ = false, underline_ = false;
  std::optional<ui::Color> fontColor_;
  ui::Cursor cursor_ = ui::Cursor::Arrow;
};

enum class MouseButton { Left, Right, Middle };

class Button : public Component<ui::Button> {
 public:
  Button(Application& app, ui::Container& parent, std::string caption, const ui::Rect& bounds)
      : Component(app, parent, bounds), caption_(std::move(caption)) {}

  void SetBold(bool bold) override { bold_ = bold; }
  void SetFontColor(ui::Color color) override { fontColor_ = color; }

  const std::string& Caption() const { return caption_; }
  bool Bold() const { return bold_; }
  // None until one is set: the desktop's button-text colour.
  std::optional<ui::Color> FontColor() const { return fontColor_; }

  // A mouse button goes down on the button; comes up again, which clicks for
  // the left button pressed on it.
  void PressMouse(MouseButton button = MouseButton::Left);
  void ReleaseMouse(MouseButton button = MouseButton::Left);
  // A left click: down, click, up.
  void Press();
  // Space, Return or Enter while it has the focus: the click alone.
  void PressKey();

 private:
  std::string caption_;
  bool bold_ = false;
  std::optional<ui::Color> fontColor_;
  bool leftHeld_ = false;
};

class CheckBox : public Component<ui::CheckBox> {
 public:
  CheckBox(Application& app, ui::Container& parent, std::string caption, const ui::Rect& bounds)
      : Component(app, parent, bounds), caption_(std::move(caption)) {}

  bool Checked() const override { return checked_; }
  void SetChecked(bool checked) override;
  void RunClickHandler() override { RunHandler(checked_); }

  const std::string& Caption() const { return caption_; }

  // The user's click toggles the tick.
  void Click();

 private:
  void RunHandler(bool checked);

  std::string caption_;
  bool checked_ = false;
};

class ComboBox : public Component<ui::ComboBox> {
 public:
  ComboBox(Application& app, ui::Container& parent, std::vector<std::string> items,
           const ui::Rect& bounds)
      : Component(app, parent, bounds), items_(std::move(items)) {}

  std::vector<std::string> Items() const override { return items_; }
  void SetItemText(int index, const std::string& text) override;
  std::string Text() const override { return text_; }
  int ItemIndex() const override;
  void SetItemIndex(int index) override;
  void SetText(const std::string& text) override;
  void SetTextColor(std::optional<ui::Color> color) override { textColor_ = color; }
  ui::Color FieldColor() const override { return fieldColor_; }
  void SetToolTip(const std::string& text) override { toolTip_ = text; }
  ui::MenuItem& AddMenuItem(const std::string& caption) override;

  // None: the normal text colour.
  std::optional<ui::Color> TextColor() const { return textColor_; }
  // The desktop's theme draws the edit part on color from now on (white
  // until then); OnFieldColorChange hears of it.
  void SetFieldColor(ui::Color color);
  const std::string& ToolTip() const { return toolTip_; }
  // What a completion selected: the end of the text.
  std::string SelectedText() const;
  const std::vector<std::unique_ptr<MenuItem>>& MenuItems() const { return menu_; }

  // The user picks an item from the list.
  void Pick(int index);
  // The user types text over the whole text: completed to the first item
  // that begins with it (ASCII letters in any case), as each keystroke would.
  void Type(const std::string& typed);
  // The user pastes text over the whole text: no completion.
  void Paste(const std::string& text);

 private:
  void Changed();
  bool Complete(const std::string& typed);
  void MatchIndexToText();

  std::vector<std::string> items_;
  std::string text_;
  int index_ = -1;  // the item last shown; -1 for a text that is none
  std::size_t selectionStart_ = std::string::npos;
  std::optional<ui::Color> textColor_;
  ui::Color fieldColor_ = ui::kWhite;
  std::string toolTip_;
  std::vector<std::unique_ptr<MenuItem>> menu_;
};

class LabeledEdit : public Component<ui::LabeledEdit> {
 public:
  LabeledEdit(Application& app, ui::Container& parent, std::string caption, const ui::Rect& bounds)
      : Component(app, parent, bounds), caption_(std::move(caption)) {}

  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  const std::string& Caption() const { return caption_; }

 private:
  std::string caption_, text_;
};

class Memo : public Component<ui::Memo> {
 public:
  using Component::Component;

  void ClearLines() override { lines_.clear(); }
  void AddLine(const std::string& line) override { lines_.push_back(line); }
  std::vector<std::string> Lines() const override { return lines_; }
  ui::MenuItem& AddMenuItem(const std::string& caption, const std::string& shortcut) override;

  const std::vector<std::unique_ptr<MenuItem>>& MenuItems() const { return menu_; }

  // The user presses keys ("Ctrl+Shift+C") while the pane has the focus.
  void PressKeys(const std::string& shortcut);

 private:
  std::vector<std::string> lines_;
  std::vector<std::unique_ptr<MenuItem>> menu_;
};

class Timer : public ui::Timer {
 public:
  Timer(Application& app, int intervalMs) : app_(app), interval_(intervalMs) {}

  int Interval() const { return interval_; }
  // The interval is up.
  void Tick() { app_.Dispatch(OnTimer); }

 private:
  Application& app_;
  int interval_;
};

// The headless control behind a component the window holds.
inline const ui::Container& ParentOf(const ui::Control* c) {
  return dynamic_cast<const Placed&>(*c).Parent();
}
inline GroupBox& Of(ui::GroupBox* c) { return dynamic_cast<GroupBox&>(*c); }
inline Label& Of(ui::Label* c) { return dynamic_cast<Label&>(*c); }
inline Button& Of(ui::Button* c) { return dynamic_cast<Button&>(*c); }
inline CheckBox& Of(ui::CheckBox* c) { return dynamic_cast<CheckBox&>(*c); }
inline ComboBox& Of(ui::ComboBox* c) { return dynamic_cast<ComboBox&>(*c); }
inline LabeledEdit& Of(ui::LabeledEdit* c) { return dynamic_cast<LabeledEdit&>(*c); }
inline Memo& Of(ui::Memo* c) { return dynamic_cast<Memo&>(*c); }
inline MenuItem& Of(ui::MenuItem* c) { return dynamic_cast<MenuItem&>(*c); }
inline Timer& Of(ui::Timer* c) { return dynamic_cast<Timer&>(*c); }

}  // namespace headless
