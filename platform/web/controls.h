#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/application.h"
#include "platform/web/dom.h"
#include "window/components.h"

// The window's components on the page's own elements, placed at their
// designed places in CSS pixels, each handler run through
// Application::Dispatch. The browser's elements keep the event rules of
// components.h: an item or a text set from code fires no event.
namespace web {

// What controls are placed on: the form's client area or a group box.
class Holder {
 public:
  virtual ~Holder() = default;
  virtual val Client() const = 0;
};
val ClientOf(ui::Container& container);

// The settings every control shares. element is the control's outer
// element, placed at its bounds; focusable the one that takes the focus and
// is disabled, named and described.
template <class Interface>
class Component : public Interface {
 public:
  Component(Application& app, val element, val focusable, const ui::Rect& bounds)
      : app_(app), element_(element), focusable_(focusable), bounds_(bounds) {
    SetStyle(element_, "position", "absolute");
    PlaceAt(element_, bounds_);
  }

  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    focusable_.set("disabled", !enabled);
    element_["classList"].call<void>("toggle", std::string("disabled"), !enabled);
  }
  bool Enabled() const override { return enabled_; }
  void SetBounds(const ui::Rect& bounds) override {
    bounds_ = bounds;
    PlaceAt(element_, bounds_);
  }
  ui::Rect Bounds() const override { return bounds_; }
  void SetAccessibleName(const std::string& name) override {
    focusable_.call<void>("setAttribute", std::string("aria-label"), name);
  }
  void SetAccessibleDescription(const std::string& text) override {
    focusable_.call<void>("setAttribute", std::string("aria-description"), text);
  }

  val Element() const { return element_; }
  val Focusable() const { return focusable_; }

 protected:
  Application& app_;
  val element_, focusable_;

 private:
  ui::Rect bounds_;
  bool enabled_ = true;
};

// Whatever element takes a control's focus, for the tab order.
val FocusableOf(ui::Control* control);

class GroupBox : public Component<ui::GroupBox>, public Holder {
 public:
  GroupBox(Application& app, val parent, const std::string& caption, const ui::Rect& bounds);
  val Client() const override { return element_; }
};

class MenuItem : public ui::MenuItem {
 public:
  MenuItem(std::string caption, std::string shortcut)
      : caption_(std::move(caption)), shortcut_(std::move(shortcut)) {}
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  const std::string& Caption() const { return caption_; }
  const std::string& Shortcut() const { return shortcut_; }

 private:
  std::string caption_, shortcut_;
  bool enabled_ = true;
};

// A control's context menu: the page's own, opened by a right-click, the
// Menu key or Shift+F10 (the browser's contextmenu event), closed by
// Escape, a pick or a click elsewhere.
class ContextMenu {
 public:
  explicit ContextMenu(Application& app) : app_(app) {}
  void Attach(val owner);
  MenuItem& Add(const std::string& caption, const std::string& shortcut = {});
  // Runs the item whose shortcut the key event gives; false for none.
  bool RunShortcut(val keyEvent);

 private:
  void Open(val event);
  void Run(MenuItem& item);

  Application& app_;
  val owner_ = val::undefined();
  std::vector<std::unique_ptr<MenuItem>> items_;
};

class Label : public Component<ui::Label> {
 public:
  Label(Application& app, val parent, const std::string& caption, const ui::Rect& bounds);
  void SetBold(bool bold) override;
  void SetUnderline(bool underline) override;
  void SetFontColor(ui::Color color) override;
  void SetCursor(ui::Cursor cursor) override;
};

class Button : public Component<ui::Button> {
 public:
  Button(Application& app, val parent, const std::string& caption, const ui::Rect& bounds);
  void SetBold(bool bold) override;
  void SetFontColor(ui::Color color) override;
};

class CheckBox : public Component<ui::CheckBox> {
 public:
  CheckBox(Application& app, val parent, const std::string& caption, const ui::Rect& bounds);
  bool Checked() const override;
  void SetChecked(bool checked) override;
  void RunClickHandler() override { RunHandler(Checked()); }

 private:
  void RunHandler(bool checked);
};

// An input with a list of its own below it, 8 items high.
class ComboBox : public Component<ui::ComboBox> {
 public:
  ComboBox(Application& app, val parent, std::vector<std::string> items, const ui::Rect& bounds);
  std::vector<std::string> Items() const override { return items_; }
  void SetItemText(int index, const std::string& text) override;
  std::string Text() const override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;
  void SetText(const std::string& text) override;
  void SetTextColor(std::optional<ui::Color> color) override;
  ui::Color FieldColor() const override;
  void SetToolTip(const std::string& text) override;
  ui::MenuItem& AddMenuItem(const std::string& caption) override { return menu_.Add(caption); }
  void SetEnabled(bool enabled) override;

 private:
  void Typed(val event);
  void KeyDown(val event);
  void Pick(int index);
  void Changed();
  // With the edit's text as it stands; a copy, as the handler may change the items.
  void Changed(std::string text);
  void OpenList(bool open);
  void FillList();
  void MatchIndexToText();

  std::vector<std::string> items_;
  int index_ = -1;
  mutable std::optional<ui::Color> fieldColor_;  // the field's background as last read
  val list_ = val::undefined(), drop_ = val::undefined();
  bool listOpen_ = false;
  ContextMenu menu_;
};

class LabeledEdit : public Component<ui::LabeledEdit> {
 public:
  LabeledEdit(Application& app, val parent, const std::string& caption, const ui::Rect& bounds);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  void SetBounds(const ui::Rect& bounds) override;

 private:
  val caption_ = val::undefined();
};

class Memo : public Component<ui::Memo> {
 public:
  Memo(Application& app, val parent, const ui::Rect& bounds);
  void ClearLines() override;
  void AddLine(const std::string& line) override;
  std::vector<std::string> Lines() const override { return lines_; }
  ui::MenuItem& AddMenuItem(const std::string& caption, const std::string& shortcut) override {
    return menu_.Add(caption, shortcut);
  }

 private:
  std::vector<std::string> lines_;
  ContextMenu menu_;
};

class Timer : public ui::Timer {
 public:
  Timer(Application& app, int intervalMs);
};

}  // namespace web
