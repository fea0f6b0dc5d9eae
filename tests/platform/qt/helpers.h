#pragma once

#include <QCheckBox>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "settings/usart_settings.h"
#include "tests/platform/qt/print_text.h"
#include "window/application.h"
#include "window/controls.h"
#include "window/form.h"

// A window shown once, with its own record. Exposed, it has its frame and its
// final place.
struct Shown {
  explicit Shown(const NumberFormat& format = SystemNumberFormat());
  UsartSettings settings{};
  TForm1 form;
};

// What an error box showed.
struct SeenBox {
  QMessageBox::Icon icon;
  QString title;
  QString text;
  Qt::TextFormat format;
  QStringList buttons;  // their texts, in the box's order
  QWidget* owner;       // the box's parent window
};

// Runs action and closes every modal message box it opens, as a user would,
// recording each one.
std::vector<SeenBox> CloseBoxesDuring(const std::function<void()>& action);

// User input on real widgets.
void Click(QCheckBox* box);
void Click(QAbstractButton* button);
// Opens the list and picks the item with Return.
void PickItem(ctl::ComboBox* combo, int index);
// Selects the whole text (Ctrl+A) and types keys over it; Chinese comes
// through the input method.
void TypeOver(ctl::ComboBox* combo, const QString& keys);
// Selects the whole text and pastes text over it from the clipboard: one edit.
void Paste(ctl::ComboBox* combo, const QString& text);

// Random user input, as many steps as given: a click on one of boxes, an item
// picked or a text typed into one of combos, or a click on the button. Runs
// check after every step and stops at the first failure; gives the error
// boxes that came up on the way. The seed makes a run repeatable.
std::vector<SeenBox> ReplayRandomInput(const std::vector<ctl::CheckBox*>& boxes,
                                       const std::vector<ctl::ComboBox*>& combos,
                                       const QStringList& texts, QAbstractButton* button,
                                       unsigned seed, int steps,
                                       const std::function<void()>& check);

// The room a control leaves for its caption: a check box's beside its box, a
// button's within its margins, a label's whole width.
int CaptionRoom(QWidget* control);
