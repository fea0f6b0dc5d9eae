#include "platform/web/controls.h"

#include <algorithm>

#include "window/completion.h"

namespace web {

namespace {

const std::string kText = "textContent";

void SetAttribute(val element, const std::string& name, const std::string& value) {
  element.call<void>("setAttribute", name, value);
}

// The text's length in UTF-16 code units, as the page counts its places.
int Utf16Length(const std::string& utf8) {
  int units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;  // a lead byte; four bytes: a pair
  }
  return units;
}

int IndexOf(const std::vector<std::string>& items, const std::string& text) {
  const auto at = std::find(items.begin(), items.end(), text);
  return at == items.end() ? -1 : int(at - items.begin());
}

// "Ctrl+Shift+C" for a key event, as the shortcuts are written.
std::string ShortcutOf(val event) {
  std::string keys;
  if (event["ctrlKey"].as<bool>()) keys += "Ctrl+";
  if (event["altKey"].as<bool>()) keys += "Alt+";
  if (event["shiftKey"].as<bool>()) keys += "Shift+";
  const std::string code = event["code"].as<std::string>();
  if (code.size() == 4 && code.rfind("Key", 0) == 0) return keys + code.substr(3);
  return keys + event["key"].as<std::string>();
}

// The one menu element of the page, shared by every control's menu.
val MenuElement() {
  static val menu = [] {
    val element = Append(Document()["body"], "div", "context-menu");
    SetAttribute(element, "role", "menu");
    element.set("hidden", true);
    Listen(element, "keydown", [](val event) {
      val element = MenuElement();
      const std::string key = event["key"].as<std::string>();
      if (key == "Escape") {
        element.set("hidden", true);
        event.call<void>("preventDefault");
      } else if (key == "ArrowDown" || key == "ArrowUp") {
        val entries = element.call<val>("querySelectorAll", std::string("button:not([disabled])"));
        const int count = entries["length"].as<int>();
        if (count == 0) return;
        int at = -1;
        for (int i = 0; i < count; ++i)
          if (entries[i].strictlyEquals(Document()["activeElement"])) at = i;
        at = key == "ArrowDown" ? (at + 1) % count : (at + count - 1) % count;
        entries[at].call<void>("focus");
        event.call<void>("preventDefault");
      }
    });
    Listen(Document(), "mousedown", [](val event) {
      val element = MenuElement();
      if (!element.call<bool>("contains", event["target"])) element.set("hidden", true);
    });
    return element;
  }();
  return menu;
}

}  // namespace

val ClientOf(ui::Container& container) { return dynamic_cast<Holder&>(container).Client(); }

val FocusableOf(ui::Control* control) {
  if (auto* c = dynamic_cast<Component<ui::ComboBox>*>(control)) return c->Focusable();
  if (auto* c = dynamic_cast<Component<ui::Button>*>(control)) return c->Focusable();
  if (auto* c = dynamic_cast<Component<ui::CheckBox>*>(control)) return c->Focusable();
  if (auto* c = dynamic_cast<Component<ui::Memo>*>(control)) return c->Focusable();
  if (auto* c = dynamic_cast<Component<ui::LabeledEdit>*>(control)) return c->Focusable();
  return val::null();
}

GroupBox::GroupBox(Application& app, val parent, const std::string& caption, const ui::Rect& bounds)
    : Component(app, Append(parent, "div", "group-box"), val::null(), bounds) {
  focusable_ = element_;
  SetAttribute(element_, "role", "group");
  val legend = Append(element_, "span", "group-caption");
  legend.set(kText, caption);
  SetAttribute(element_, "aria-label", caption);
}

void ContextMenu::Attach(val owner) {
  owner_ = owner;
  Listen(owner_, "contextmenu", [this](val event) {
    event.call<void>("preventDefault");
    Open(event);
  });
}

MenuItem& ContextMenu::Add(const std::string& caption, const std::string& shortcut) {
  return *items_.emplace_back(std::make_unique<MenuItem>(caption, shortcut));
}

bool ContextMenu::RunShortcut(val keyEvent) {
  const std::string keys = ShortcutOf(keyEvent);
  for (const auto& item : items_) {
    if (item->Shortcut().empty() || item->Shortcut() != keys) continue;
    keyEvent.call<void>("preventDefault");
    if (item->Enabled()) Run(*item);
    return true;
  }
  return false;
}

void ContextMenu::Open(val event) {
  if (items_.empty()) return;
  val menu = MenuElement();
  menu.set("innerHTML", std::string());
  for (const auto& item : items_) {
    val entry = Append(menu, "button", "menu-item");
    SetAttribute(entry, "role", "menuitem");
    val caption = Append(entry, "span", "menu-caption");
    caption.set(kText, item->Caption());
    val keys = Append(entry, "span", "menu-keys");
    keys.set(kText, item->Shortcut());
    entry.set("disabled", !item->Enabled());
    MenuItem* picked = item.get();
    // Each opening makes its entries anew; their handlers stay registered,
    // which costs a few bytes a menu.
    Listen(entry, "click", [this, picked](val) {
      MenuElement().set("hidden", true);
      owner_.call<void>("focus");
      Run(*picked);
    });
  }
  // A keyboard's menu comes with no pointer place: below the control.
  int x = event["clientX"].as<int>(), y = event["clientY"].as<int>();
  const bool fromKeyboard = x == 0 && y == 0;
  if (fromKeyboard) {
    val box = owner_.call<val>("getBoundingClientRect");
    x = box["left"].as<int>();
    y = box["bottom"].as<int>();
  }
  SetStyle(menu, "left", Px(x + val::global("scrollX").as<int>()));
  SetStyle(menu, "top", Px(y + val::global("scrollY").as<int>()));
  menu.set("hidden", false);
  val first = menu.call<val>("querySelector", std::string("button:not([disabled])"));
  if (!first.isNull()) first.call<void>("focus");
}

void ContextMenu::Run(MenuItem& item) { app_.Dispatch(item.OnClick); }

Label::Label(Application& app, val parent, const std::string& caption, const ui::Rect& bounds)
    : Component(app, Append(parent, "span", "label"), val::null(), bounds) {
  focusable_ = element_;
  element_.set(kText, caption);
  Listen(element_, "click", [this](val event) {
    if (Enabled() && event["button"].as<int>() == 0) app_.Dispatch(OnClick);
  });
  Listen(element_, "mousemove", [this](val) {
    if (Enabled()) app_.Dispatch(OnMouseMove);
  });
  Listen(element_, "mouseleave", [this](val) {
    if (Enabled()) app_.Dispatch(OnMouseLeave);
  });
}

void Label::SetBold(bool bold) { SetStyle(element_, "font-weight", bold ? "bold" : "normal"); }

void Label::SetUnderline(bool underline) {
  SetStyle(element_, "text-decoration", underline ? "underline" : "none");
}

void Label::SetFontColor(ui::Color color) { SetStyle(element_, "color", Css(color)); }

void Label::SetCursor(ui::Cursor cursor) {
  SetStyle(element_, "cursor", cursor == ui::Cursor::PointingHand ? "pointer" : "default");
}

Button::Button(Application& app, val parent, const std::string& caption, const ui::Rect& bounds)
    : Component(app, Append(parent, "button", "button"), val::null(), bounds) {
  focusable_ = element_;
  element_.set("type", std::string("button"));
  element_.set(kText, caption);
  Listen(element_, "mousedown", [this](val) { app_.Dispatch(OnMouseDown); });
  Listen(element_, "mouseup", [this](val) { app_.Dispatch(OnMouseUp); });
  Listen(element_, "click", [this](val) { app_.Dispatch(OnClick); });
}

void Button::SetBold(bool bold) { SetStyle(element_, "font-weight", bold ? "bold" : "normal"); }

void Button::SetFontColor(ui::Color color) { SetStyle(element_, "color", Css(color)); }

CheckBox::CheckBox(Application& app, val parent, const std::string& caption, const ui::Rect& bounds)
    : Component(app, Append(parent, "label", "check-box"), val::null(), bounds) {
  focusable_ = Append(element_, "input");
  focusable_.set("type", std::string("checkbox"));
  val text = Append(element_, "span");
  text.set(kText, caption);
  Listen(focusable_, "change", [this](val) { RunHandler(Checked()); });
}

bool CheckBox::Checked() const { return focusable_["checked"].as<bool>(); }

void CheckBox::SetChecked(bool checked) {
  if (checked == Checked()) return;
  focusable_.set("checked", checked);
  RunHandler(checked);
}

void CheckBox::RunHandler(bool checked) {
  if (OnClick) app_.Dispatch([this, checked] { OnClick(checked); });
}

ComboBox::ComboBox(Application& app, val parent, std::vector<std::string> items,
                   const ui::Rect& bounds)
    : Component(app, Append(parent, "div", "combo-box"), val::null(), bounds),
      items_(std::move(items)),
      menu_(app) {
  focusable_ = Append(element_, "input", "combo-edit");
  focusable_.set("type", std::string("text"));
  focusable_.set("spellcheck", false);
  focusable_.set("autocomplete", std::string("off"));
  SetAttribute(focusable_, "role", "combobox");
  SetAttribute(focusable_, "aria-expanded", "false");
  SetAttribute(focusable_, "aria-autocomplete", "inline");
  drop_ = Append(element_, "button", "combo-drop");
  drop_.set("type", std::string("button"));
  drop_.set("tabIndex", -1);
  SetAttribute(drop_, "aria-hidden", "true");
  list_ = Append(element_, "div", "combo-list");
  SetAttribute(list_, "role", "listbox");
  list_.set("hidden", true);
  menu_.Attach(focusable_);
  FillList();
  Listen(focusable_, "input", [this](val event) { Typed(event); });
  Listen(focusable_, "compositionend", [this](val event) { Typed(event); });
  ListenKeys(focusable_, {"ArrowDown", "ArrowUp", "F4", "Escape", "Enter", "Tab"},
             [this](val event) { KeyDown(event); });
  Listen(focusable_, "blur", [this](val) { OpenList(false); });
  Listen(drop_, "mousedown", [this](val event) {
    event.call<void>("preventDefault");  // the focus stays in the edit part
    if (!Enabled()) return;
    focusable_.call<void>("focus");
    OpenList(!listOpen_);
  });
  Listen(list_, "mousedown", [this](val event) {
    event.call<void>("preventDefault");
    val item = event["target"].call<val>("closest", std::string(".combo-item"));
    if (item.isNull()) return;
    OpenList(false);
    Pick(std::stoi(item["dataset"]["index"].as<std::string>()));
  });
  val::global("window")
      .call<val>("matchMedia", std::string("(prefers-color-scheme: dark)"))
      .call<void>("addEventListener", std::string("change"), Callback([this](val) {
                    fieldColor_.reset();
                    app_.Dispatch(OnFieldColorChange);
                  }));
  // Forced colours repaint the field too; the next reading sees it.
  val::global("window")
      .call<val>("matchMedia", std::string("(forced-colors: active)"))
      .call<void>("addEventListener", std::string("change"),
                  Callback([this](val) { fieldColor_.reset(); }));
}

void ComboBox::FillList() {
  list_.set("innerHTML", std::string());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    val item = Append(list_, "div", "combo-item");
    SetAttribute(item, "role", "option");
    item.set(kText, items_[i]);
    item["dataset"].set("index", std::to_string(i));
  }
}

void ComboBox::SetItemText(int index, const std::string& text) {
  const bool shown = ItemIndex() == index;
  items_.at(index) = text;
  list_["children"][index].set(kText, text);
  if (shown) focusable_.set("value", text);
}

std::string ComboBox::Text() const { return focusable_["value"].as<std::string>(); }

int ComboBox::ItemIndex() const {
  const std::string text = Text();
  if (index_ >= 0 && index_ < int(items_.size()) && items_[index_] == text) return index_;
  return IndexOf(items_, text);
}

void ComboBox::SetItemIndex(int index) {
  index_ = index;
  focusable_.set("value", index >= 0 ? items_.at(index) : std::string());
}

void ComboBox::SetText(const std::string& text) {
  focusable_.set("value", text);
  MatchIndexToText();
}

void ComboBox::SetTextColor(std::optional<ui::Color> color) {
  SetStyle(focusable_, "color", color ? Css(*color) : std::string());
}

// Read once: a computed style read on each keystroke forces the page's
// style there and then.
ui::Color ComboBox::FieldColor() const {
  if (!fieldColor_) {
    val style = val::global("window").call<val>("getComputedStyle", focusable_);
    fieldColor_ = ParseCss(style["backgroundColor"].as<std::string>());
  }
  return *fieldColor_;
}

void ComboBox::SetToolTip(const std::string& text) { element_.set("title", text); }

void ComboBox::SetEnabled(bool enabled) {
  Component::SetEnabled(enabled);
  fieldColor_.reset();  // a disabled field has the face's colour
  drop_.set("disabled", !enabled);
  if (!enabled) OpenList(false);
}

// Typing completes to the first item that begins with the typed text, the
// completed part selected; a paste, a drop or a deletion never completes.
void ComboBox::Typed(val event) {
  if (event["isComposing"].as<bool>()) return;
  const std::string kind =
      event["inputType"].isUndefined() ? "insertText" : event["inputType"].as<std::string>();
  const bool typing = kind == "insertText" || kind == "insertCompositionText";
  const std::string typed = Text();
  const int typedLength = Utf16Length(typed);
  const bool atEnd = focusable_["selectionEnd"].as<int>() == typedLength;
  const int completed = typing && atEnd ? CompletionIndex(items_, typed) : -1;
  if (completed >= 0) {
    SetItemIndex(completed);
    focusable_.call<void>("setSelectionRange", typedLength, Utf16Length(items_[completed]));
    Changed(items_[completed]);
  } else {
    index_ = IndexOf(items_, typed);
    Changed(typed);
  }
}

void ComboBox::KeyDown(val event) {
  const std::string key = event["key"].as<std::string>();
  const bool alt = event["altKey"].as<bool>();
  if ((key == "ArrowDown" && alt) || key == "F4") {
    OpenList(!listOpen_);
  } else if (key == "Escape" && listOpen_) {
    OpenList(false);
  } else if ((key == "Enter" || key == "Tab") && listOpen_) {
    OpenList(false);
    return;
  } else if ((key == "ArrowDown" || key == "ArrowUp") && !items_.empty()) {
    const int at = ItemIndex();
    const int next = key == "ArrowDown" ? std::min(at + 1, int(items_.size()) - 1)
                                        : std::max(at < 0 ? 0 : at - 1, 0);
    if (next != at) Pick(next);
  } else {
    return;
  }
  event.call<void>("preventDefault");
}

void ComboBox::Pick(int index) {
  if (!Enabled()) return;
  SetItemIndex(index);
  focusable_.call<void>("select");
  Changed();
}

void ComboBox::Changed() { Changed(Text()); }

void ComboBox::Changed(std::string text) {
  if (listOpen_) OpenList(true);  // marks the shown item
  if (!OnChange) return;
  app_.Dispatch([this, &text] { OnChange(text); });
}

void ComboBox::OpenList(bool open) {
  listOpen_ = open;
  list_.set("hidden", !open);
  SetAttribute(focusable_, "aria-expanded", open ? "true" : "false");
  if (!open) return;
  const int at = ItemIndex();
  val children = list_["children"];
  for (int i = 0; i < int(items_.size()); ++i)
    children[i]["classList"].call<void>("toggle", std::string("current"), i == at);
  if (at >= 0) children[at].call<void>("scrollIntoView", val(false));
}

void ComboBox::MatchIndexToText() { index_ = IndexOf(items_, Text()); }

LabeledEdit::LabeledEdit(Application& app, val parent, const std::string& caption,
                         const ui::Rect& bounds)
    : Component(app, Append(parent, "input", "labeled-edit"), val::null(), bounds) {
  focusable_ = element_;
  element_.set("readOnly", true);
  caption_ = Append(parent, "label", "edit-caption");
  caption_.set(kText, caption);
  static int count = 0;
  const std::string id = "labeled-edit-" + std::to_string(++count);
  element_.set("id", id);
  caption_.set("htmlFor", id);
  SetBounds(bounds);
}

std::string LabeledEdit::Text() const { return element_["value"].as<std::string>(); }

void LabeledEdit::SetText(const std::string& text) { element_.set("value", text); }

// The caption sits above the edit's left edge, 3 pixels clear of it.
void LabeledEdit::SetBounds(const ui::Rect& bounds) {
  Component::SetBounds(bounds);
  if (caption_.isUndefined()) return;
  SetStyle(caption_, "left", Px(bounds.Left));
  SetStyle(caption_, "top", Px(bounds.Top - 3));
}

Memo::Memo(Application& app, val parent, const ui::Rect& bounds)
    : Component(app, Append(parent, "textarea", "memo"), val::null(), bounds), menu_(app) {
  focusable_ = element_;
  menu_.Attach(element_);
  element_.set("readOnly", true);
  // Long lines wrap at the pane's width, both bars shown, as on the desktop.
  element_.set("wrap", std::string("soft"));
  element_.set("spellcheck", false);
  Listen(element_, "keydown", [this](val event) { menu_.RunShortcut(event); });
}

void Memo::ClearLines() {
  lines_.clear();
  element_.set("value", std::string());
}

void Memo::AddLine(const std::string& line) {
  const std::string shown = element_["value"].as<std::string>();
  element_.set("value", lines_.empty() ? line : shown + "\n" + line);
  lines_.push_back(line);
}

Timer::Timer(Application& app, int intervalMs) {
  val::global("setInterval")(Callback([this, &app](val) { app.Dispatch(OnTimer); }), intervalMs);
}

}  // namespace web
