#include "window/controls.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextCursor>

#include "window/application.h"

namespace ctl {

ComboBox::ComboBox(QWidget* parent, const QStringList& items) : QComboBox(parent) {
  // Editable through an edit of our own: setEditable(true) would also build
  // the drop-down list's window now, for each box, instead of when it opens.
  auto* edit = new QLineEdit(this);
  edit->setPalette(palette());
  setLineEdit(edit);
  // Qt's own completer would keep the typed case and pick on Enter only; ours
  // completes on every keystroke. Without it and without insertion, Qt never
  // changes the index behind our back when editing finishes.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(8);
  addItems(items);
  setCurrentIndex(-1);

  connect(this, &QComboBox::activated, this, [this] { Application::Dispatch(this, OnChange); });
  connect(lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { UserEdited(text); });
}

int ComboBox::ItemIndex() const {
  const QString text = currentText();
  if (currentIndex() >= 0 && itemText(currentIndex()) == text) return currentIndex();
  return findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

void ComboBox::SetText(const QString& text) {
  lineEdit()->setText(text);
  MatchIndexToText();
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  typing_ = !text.isEmpty() && text.front().isPrint();
  QComboBox::keyPressEvent(event);
  typing_ = false;
}

void ComboBox::inputMethodEvent(QInputMethodEvent* event) {
  typing_ = !event->commitString().isEmpty();
  QComboBox::inputMethodEvent(event);
  typing_ = false;
}

void ComboBox::UserEdited(const QString& text) {
  // Deleting never completes, or the user could not delete the completion.
  const bool completed = typing_ && lineEdit()->cursorPosition() == text.size() && Complete(text);
  typing_ = false;
  if (!completed) MatchIndexToText();
  Application::Dispatch(this, OnChange);
}

bool ComboBox::Complete(const QString& typed) {
  if (typed.isEmpty()) return false;
  for (int i = 0; i < count(); ++i) {
    const QString item = itemText(i);
    if (!item.startsWith(typed, Qt::CaseInsensitive)) continue;
    const QSignalBlocker blocker(this);
    setCurrentIndex(i);
    if (lineEdit()->text() != item) lineEdit()->setText(item);
    lineEdit()->setSelection(typed.size(), item.size() - typed.size());
    return true;
  }
  return false;
}

// Keeps Qt's current index on the item the text names, or -1, so that Qt
// finds nothing to select when editing finishes.
void ComboBox::MatchIndexToText() {
  const QString text = lineEdit()->text();
  const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (index == currentIndex()) return;
  const int cursor = lineEdit()->cursorPosition();
  const QSignalBlocker blocker(this);
  setCurrentIndex(index);  // -1 empties the edit
  if (lineEdit()->text() != text) lineEdit()->setText(text);
  lineEdit()->setCursorPosition(cursor);
}

CheckBox::CheckBox(QWidget* parent, const QString& caption) : QCheckBox(caption, parent) {
  // toggled fires for every real change of the tick, from code or user, and
  // for nothing else.
  connect(this, &QCheckBox::toggled, this, [this] { Application::Dispatch(this, OnClick); });
}

void CheckBox::RunClickHandler() { Application::Dispatch(this, OnClick); }

Button::Button(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
  connect(this, &QPushButton::clicked, this, [this] { Application::Dispatch(this, OnClick); });
}

void Button::SetFontColor(const QColor& color) {
  QPalette colours = palette();
  colours.setColor(QPalette::ButtonText, color);
  setPalette(colours);
}

void Button::mousePressEvent(QMouseEvent* event) {
  Application::Dispatch(this, OnMouseDown);
  QPushButton::mousePressEvent(event);
}

void Button::mouseReleaseEvent(QMouseEvent* event) {
  QPushButton::mouseReleaseEvent(event);  // a click comes before the release
  Application::Dispatch(this, OnMouseUp);
}

// Qt presses a button on Return only in a dialog; desktop users expect it of
// the focused button anywhere. The mouse handlers do not run.
void Button::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

Label::Label(QWidget* parent, const QString& caption) : QLabel(caption, parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setMouseTracking(true);
}

void Label::SetFontColor(const QColor& color) {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, color);
  setPalette(colours);
}

void Label::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) pressed_ = false;
  if (click) Application::Dispatch(this, OnClick);
  QLabel::mouseReleaseEvent(event);
}

void Label::mouseMoveEvent(QMouseEvent* event) {
  Application::Dispatch(this, OnMouseMove);
  QLabel::mouseMoveEvent(event);
}

void Label::leaveEvent(QEvent* event) {
  Application::Dispatch(this, OnMouseLeave);
  QLabel::leaveEvent(event);
}

LabeledEdit::LabeledEdit(QWidget* parent, const QString& caption)
    : QLineEdit(parent), EditLabel(new Label(parent, caption)) {
  EditLabel->resize(31, 13);
  EditLabel->setBuddy(this);
}

void LabeledEdit::moveEvent(QMoveEvent* event) {
  EditLabel->move(x(), y() - EditLabel->height() - 3);
  QLineEdit::moveEvent(event);
}

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void Memo::ClearLines() {
  clear();
  lines_ = 0;
}

void Memo::AddLine(const QString& line) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (lines_ > 0) cursor.insertBlock();
  cursor.insertText(line);
  ++lines_;
}

void Memo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu(event->pos());
  if (!actions().isEmpty()) {
    menu->addSeparator();
    menu->addActions(actions());
  }
  // As Qt's own: a popup that deletes itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

QStringList Memo::Lines() const {
  if (lines_ == 0) return {};
  return toPlainText().split(QLatin1Char('\n'));
}

}  // namespace ctl
