#include "platform/qt/controls.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextCursor>

#include "platform/qt/application.h"
#include "window/completion.h"

namespace qtui {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
QColor Q(ui::Color color) { return QColor(color.Red, color.Green, color.Blue); }

namespace {

void SetFontBold(QWidget* widget, bool bold) {
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

void SetTextColor(QWidget* widget, QPalette::ColorRole role, ui::Color color) {
  QPalette colours = widget->palette();
  colours.setColor(role, Q(color));
  widget->setPalette(colours);
}

// Qt names a combo box by its text on Linux and leaves its caption to a
// label's relation; ours has a name of its own, and its text is its value.
class ComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    const auto* box = static_cast<const QComboBox*>(object());
    if (kind == QAccessible::Value ||
        (kind == QAccessible::Name && box->accessibleName().isEmpty()))
      return box->currentText();
    return QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction())
      static_cast<QComboBox*>(object())->showPopup();
    else
      QAccessibleWidget::doAction(action);
  }
};

QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
  if (className == QLatin1StringView(ComboBox::staticMetaObject.className()))
    return new ComboBoxAccessible(static_cast<ComboBox*>(object));
  return nullptr;
}

}  // namespace

MenuItem::MenuItem(QWidget* owner, const QString& caption) : QAction(caption, owner) {
  connect(this, &QAction::triggered, this,
          [this, owner] { Application::Dispatch(owner, OnClick); });
}

GroupBox::GroupBox(QWidget* parent, const QString& caption) : Component(caption, parent) {}

ComboBox::ComboBox(QWidget* parent, const QStringList& items) : Component(parent) {
  [[maybe_unused]] static const bool named = (QAccessible::installFactory(&AccessibleFor), true);
  // Editable through an edit of our own: setEditable(true) would also build
  // the drop-down list's window now, for each box, instead of when it opens.
  auto* edit = new QLineEdit(this);
  edit->setPalette(palette());
  // An edit that has a completer gets none of its own from setLineEdit,
  // which would build one on the list's model only for it to go below.
  static QCompleter* const placeholder = new QCompleter(qApp);
  edit->setCompleter(placeholder);
  setLineEdit(edit);
  // Qt's own completer would keep the typed case and pick on Enter only; ours
  // completes on every keystroke. Without it and without insertion, Qt never
  // changes the index behind our back when editing finishes.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(8);
  addItems(items);
  setCurrentIndex(-1);

  connect(this, &QComboBox::activated, this, [this] { Changed(); });
  connect(lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { UserEdited(text); });
}

std::vector<std::string> ComboBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0; i < count(); ++i) items.push_back(itemText(i).toStdString());
  return items;
}

void ComboBox::SetItemText(int index, const std::string& text) { setItemText(index, Q(text)); }

std::string ComboBox::Text() const { return currentText().toStdString(); }

int ComboBox::ItemIndex() const {
  const QString text = currentText();
  if (currentIndex() >= 0 && itemText(currentIndex()) == text) return currentIndex();
  return findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

void ComboBox::SetText(const QString& text) {
  lineEdit()->setText(text);
  MatchIndexToText();
}

void ComboBox::SetTextColor(std::optional<ui::Color> color) {
  // The edit part shows the text; the drop-down list keeps its own colours.
  if (color)
    qtui::SetTextColor(lineEdit(), QPalette::Text, *color);
  else
    lineEdit()->setPalette(QPalette());  // back to the inherited colours
}

ui::Color ComboBox::FieldColor() const {
  const QColor base = palette().color(QPalette::Active, QPalette::Base);
  return {static_cast<std::uint8_t>(base.red()), static_cast<std::uint8_t>(base.green()),
          static_cast<std::uint8_t>(base.blue())};
}

void ComboBox::SetAccessibleName(const std::string& name) {
  setAccessibleName(Q(name));
  lineEdit()->setAccessibleName(Q(name));
}

void ComboBox::SetAccessibleDescription(const std::string& description) {
  setAccessibleDescription(Q(description));
  lineEdit()->setAccessibleDescription(Q(description));
}

ui::MenuItem& ComboBox::AddMenuItem(const std::string& caption) {
  auto* item = new MenuItem(this, Q(caption));
  if (menuItems_.isEmpty()) {
    // Qt's own menu, then ours, as the pane's.
    QLineEdit* edit = lineEdit();
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, edit,
            [this, edit](const QPoint& at) { ShowMenu(edit->mapToGlobal(at)); });
  }
  menuItems_ << item;
  return *item;
}

void ComboBox::ShowMenu(const QPoint& at) {
  QMenu* menu = lineEdit()->createStandardContextMenu();
  if (!menuItems_.isEmpty()) {
    menu->addSeparator();
    menu->addActions(menuItems_);
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(at);
}

QPoint ComboBox::KeyboardMenuPosition() const {
  const QRect cursor = lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  return lineEdit()->mapToGlobal(QPoint(cursor.left(), lineEdit()->height()));
}

void ComboBox::contextMenuEvent(QContextMenuEvent* event) {
  if (menuItems_.isEmpty() || !isEnabled()) {
    QComboBox::contextMenuEvent(event);
    return;
  }
  if (event->reason() == QContextMenuEvent::Mouse) {
    ShowMenu(event->globalPos());
  } else if (!event->spontaneous()) {
    ShowMenu(KeyboardMenuPosition());
  }
  // The platform's own event for the Menu key comes before the key itself,
  // which opens the menu (keyPressEvent): a menu opened here would go to
  // the key on Wayland, and close.
}

void ComboBox::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() != QEvent::PaletteChange) return;
  // The edit part was given the box's colours once; it takes the new ones,
  // and the window its text colour for them.
  lineEdit()->setPalette(palette());
  if (OnFieldColorChange) Application::Dispatch(this, OnFieldColorChange);
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
  // Shift+F10 is the menu key's other name on the desktops we run on; Qt
  // maps neither to a context menu on every platform.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool menuKey = (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                       (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
  if (menuKey && !menuItems_.isEmpty() && isEnabled()) {
    if (!QApplication::activePopupWidget()) ShowMenu(KeyboardMenuPosition());
    return;
  }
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
  Changed();
}

void ComboBox::Changed() {
  if (!OnChange) return;
  const std::string text = Text();
  Application::Dispatch(this, [this, &text] { OnChange(text); });
}

bool ComboBox::Complete(const QString& typed) {
  const int index = CompletionIndex(Items(), typed.toStdString());
  if (index < 0) return false;
  const QString item = itemText(index);
  const QSignalBlocker blocker(this);
  setCurrentIndex(index);
  if (lineEdit()->text() != item) lineEdit()->setText(item);
  lineEdit()->setSelection(typed.size(), item.size() - typed.size());
  return true;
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

CheckBox::CheckBox(QWidget* parent, const QString& caption) : Component(caption, parent) {
  // toggled fires for every real change of the tick, from code or user, and
  // for nothing else.
  connect(this, &QCheckBox::toggled, this, [this](bool checked) {
    if (OnClick) Application::Dispatch(this, [this, checked] { OnClick(checked); });
  });
}

void CheckBox::RunClickHandler() {
  if (OnClick) Application::Dispatch(this, [this] { OnClick(isChecked()); });
}

Button::Button(QWidget* parent, const QString& caption) : Component(caption, parent) {
  connect(this, &QPushButton::clicked, this, [this] { Application::Dispatch(this, OnClick); });
}

void Button::SetBold(bool bold) { SetFontBold(this, bold); }

void Button::SetFontColor(ui::Color color) { SetTextColor(this, QPalette::ButtonText, color); }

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

Label::Label(QWidget* parent, const QString& caption) : Component(caption, parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setMouseTracking(true);
}

void Label::SetBold(bool bold) { SetFontBold(this, bold); }

void Label::SetUnderline(bool underline) {
  QFont font = this->font();
  font.setUnderline(underline);
  setFont(font);
}

void Label::SetFontColor(ui::Color color) { SetTextColor(this, QPalette::WindowText, color); }

void Label::SetCursor(ui::Cursor cursor) {
  setCursor(cursor == ui::Cursor::PointingHand ? Qt::PointingHandCursor : Qt::ArrowCursor);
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
    : Component(parent), EditLabel(new Label(parent, caption)) {
  EditLabel->resize(31, 13);
  EditLabel->setBuddy(this);
  setReadOnly(true);
}

void LabeledEdit::moveEvent(QMoveEvent* event) {
  EditLabel->move(x(), y() - EditLabel->height() - 3);
  QLineEdit::moveEvent(event);
}

Memo::Memo(QWidget* parent) : Component(parent) {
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

ui::MenuItem& Memo::AddMenuItem(const std::string& caption, const std::string& shortcut) {
  auto* item = new MenuItem(this, Q(caption));
  item->setShortcut(QKeySequence(Q(shortcut), QKeySequence::PortableText));
  item->setShortcutContext(Qt::WidgetShortcut);
  addAction(item);
  return *item;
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

QStringList Memo::LineTexts() const {
  if (lines_ == 0) return {};
  return toPlainText().split(QLatin1Char('\n'));
}

std::vector<std::string> Memo::Lines() const {
  std::vector<std::string> lines;
  for (const QString& line : LineTexts()) lines.push_back(line.toStdString());
  return lines;
}

Timer::Timer(QWidget* owner, int intervalMs) : QTimer(owner) {
  setInterval(intervalMs);
  connect(this, &QTimer::timeout, this, [this, owner] { Application::Dispatch(owner, OnTimer); });
  start();
}

}  // namespace qtui
