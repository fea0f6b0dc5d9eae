#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <string>
#include <vector>

#include "window/components.h"

// The components on Qt Widgets: each is the widget itself, so what Qt knows
// of a widget (its style, font, focus) applies unchanged. Every handler runs
// through Application::Dispatch.
namespace qtui {

QString Q(const std::string& utf8);
QColor Q(ui::Color color);

// The settings every control shares, on the widget.
template <class Widget, class Interface>
class Component : public Widget, public Interface {
 public:
  explicit Component(QWidget* parent) : Widget(parent) {}
  Component(const QString& caption, QWidget* parent) : Widget(caption, parent) {}

  void SetEnabled(bool enabled) override { Widget::setEnabled(enabled); }
  bool Enabled() const override { return Widget::isEnabled(); }
  void SetBounds(const ui::Rect& b) override {
    Widget::setGeometry(b.Left, b.Top, b.Width, b.Height);
  }
  ui::Rect Bounds() const override {
    const QRect g = Widget::geometry();
    return {g.x(), g.y(), g.width(), g.height()};
  }
  void SetAccessibleName(const std::string& name) override {
    Widget::setAccessibleName(QString::fromStdString(name));
  }
  void SetAccessibleDescription(const std::string& description) override {
    Widget::setAccessibleDescription(QString::fromStdString(description));
  }
};

// A context-menu item; the owner's menu shows it after Qt's own items.
class MenuItem : public QAction, public ui::MenuItem {
  Q_OBJECT

 public:
  MenuItem(QWidget* owner, const QString& caption);
  void SetEnabled(bool enabled) override { setEnabled(enabled); }
  bool Enabled() const override { return isEnabled(); }
};

class GroupBox : public Component<QGroupBox, ui::GroupBox> {
  Q_OBJECT

 public:
  GroupBox(QWidget* parent, const QString& caption);
};

// Editable drop-down list, 8 items visible; see ui::ComboBox for its rules.
class ComboBox : public Component<QComboBox, ui::ComboBox> {
  Q_OBJECT

 public:
  ComboBox(QWidget* parent, const QStringList& items);

  std::vector<std::string> Items() const override;
  void SetItemText(int index, const std::string& text) override;
  std::string Text() const override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override { setCurrentIndex(index); }
  void SetText(const std::string& text) override { SetText(Q(text)); }
  // Shows text without running OnChange.
  void SetText(const QString& text);
  void SetTextColor(std::optional<ui::Color> color) override;
  ui::Color FieldColor() const override;
  void SetToolTip(const std::string& text) override { setToolTip(Q(text)); }
  ui::MenuItem& AddMenuItem(const std::string& caption) override;
  // The edit part speaks for the box too.
  void SetAccessibleName(const std::string& name) override;
  void SetAccessibleDescription(const std::string& description) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  // The menu key's event: Qt's own would show the edit part's menu alone.
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The edit part's menu, then our items, at a global position.
  void ShowMenu(const QPoint& at);
  // Below the text cursor, where a menu opened from the keyboard belongs.
  QPoint KeyboardMenuPosition() const;
  void UserEdited(const QString& text);
  void Changed();
  bool Complete(const QString& typed);
  void MatchIndexToText();

  bool typing_ = false;  // the edit under way inserts what the user typed
  QList<QAction*> menuItems_;
};

// OnClick runs whenever the tick really changes: a user's click, a key, or
// setChecked from code, enabled or not. Setting the tick it has runs nothing.
class CheckBox : public Component<QCheckBox, ui::CheckBox> {
  Q_OBJECT

 public:
  CheckBox(QWidget* parent, const QString& caption);

  bool Checked() const override { return isChecked(); }
  void SetChecked(bool checked) override { setChecked(checked); }
  void RunClickHandler() override;
};

class Button : public Component<QPushButton, ui::Button> {
  Q_OBJECT

 public:
  Button(QWidget* parent, const QString& caption);

  void SetBold(bool bold) override;
  void SetFontColor(ui::Color color) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Text at the top left of its rectangle; never takes the focus.
class Label : public Component<QLabel, ui::Label> {
  Q_OBJECT

 public:
  Label(QWidget* parent, const QString& caption);

  void SetBold(bool bold) override;
  void SetUnderline(bool underline) override;
  void SetFontColor(ui::Color color) override;
  void SetCursor(ui::Cursor cursor) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool pressed_ = false;
};

// A read-only one-line field with its caption label 3 pixels above its left
// edge; the label follows the field when it moves.
class LabeledEdit : public Component<QLineEdit, ui::LabeledEdit> {
  Q_OBJECT

 public:
  LabeledEdit(QWidget* parent, const QString& caption);

  QLabel* const EditLabel;

  std::string Text() const override { return text().toStdString(); }
  void SetText(const std::string& text) override { setText(Q(text)); }

 protected:
  void moveEvent(QMoveEvent* event) override;
};

// Read-only text pane filled line by line. Its context menu is Qt's own
// (Copy, Select All) followed by the items added to the pane.
class Memo : public Component<QPlainTextEdit, ui::Memo> {
  Q_OBJECT

 public:
  explicit Memo(QWidget* parent);

  void ClearLines() override;
  void AddLine(const std::string& line) override { AddLine(Q(line)); }
  void AddLine(const QString& line);
  std::vector<std::string> Lines() const override;
  QStringList LineTexts() const;
  ui::MenuItem& AddMenuItem(const std::string& caption, const std::string& shortcut) override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int lines_ = 0;  // an empty document cannot tell "no line" from one empty line
};

// Ticks from creation on.
class Timer : public QTimer, public ui::Timer {
  Q_OBJECT

 public:
  Timer(QWidget* owner, int intervalMs);
};

}  // namespace qtui
