#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>

// A thin layer over Qt Widgets with the event rules the window is written
// against. Handlers run for what the user does and for tick changes made in
// code; never for an item or text chosen in code, nor for enabling. Every
// handler runs through Application::Dispatch. A handler may be left unset.
namespace ctl {

using Handler = std::function<void()>;

// Editable drop-down list. OnChange runs after the user picks an item and
// after every edit of the text by the user. Typing completes to the first
// item that begins with the typed text (any case): the item's full text is
// shown with the completed part selected, and counts as picking that item.
class ComboBox : public QComboBox {
  Q_OBJECT

 public:
  ComboBox(QWidget* parent, const QStringList& items);

  Handler OnChange;

  // The item whose text is shown, or -1 for a text that is no item.
  int ItemIndex() const;
  // Shows text without running OnChange.
  void SetText(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void UserEdited(const QString& text);
  bool Complete(const QString& typed);
  void MatchIndexToText();

  bool typing_ = false;  // the edit under way inserts what the user typed
};

// OnClick runs whenever the tick really changes: a user's click, a key, or
// setChecked from code, enabled or not. Setting the tick it has runs nothing.
class CheckBox : public QCheckBox {
  Q_OBJECT

 public:
  CheckBox(QWidget* parent, const QString& caption);

  Handler OnClick;

  // Runs OnClick as if the tick had changed; the tick stays as it is.
  void RunClickHandler();
};

class Button : public QPushButton {
  Q_OBJECT

 public:
  Button(QWidget* parent, const QString& caption);

  Handler OnClick;      // mouse, or Space, Return or Enter while it has the focus
  Handler OnMouseDown;  // any mouse button pressed on it
  Handler OnMouseUp;    // that button released

  void SetFontColor(const QColor& color);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Text at the top left of its rectangle; never takes the focus.
class Label : public QLabel {
  Q_OBJECT

 public:
  Label(QWidget* parent, const QString& caption);

  Handler OnClick;       // left button pressed and released over it
  Handler OnMouseMove;   // every pointer movement over it
  Handler OnMouseLeave;  // the pointer left it

  void SetFontColor(const QColor& color);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool pressed_ = false;
};

// A one-line field with its caption label 3 pixels above its left edge; the
// label follows the field when it moves.
class LabeledEdit : public QLineEdit {
  Q_OBJECT

 public:
  LabeledEdit(QWidget* parent, const QString& caption);

  QLabel* const EditLabel;

 protected:
  void moveEvent(QMoveEvent* event) override;
};

// Read-only text pane filled line by line. Its context menu is Qt's own
// (Copy, Select All) followed by the actions added to the pane.
class Memo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit Memo(QWidget* parent);

  void ClearLines();
  void AddLine(const QString& line);
  QStringList Lines() const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int lines_ = 0;  // an empty document cannot tell "no line" from one empty line
};

}  // namespace ctl
