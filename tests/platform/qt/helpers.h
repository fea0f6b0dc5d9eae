#pragma once

#include <QCheckBox>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/qt/application.h"
#include "platform/qt/controls.h"
#include "platform/qt/form_window.h"
#include "platform/qt/planner_view.h"
#include "platform/qt/toolkit.h"
#include "settings/usart_settings.h"
#include "tests/platform/qt/print_text.h"
#include "window/form.h"

// The Qt widget behind a component of the window.
inline qtui::FormWindow& Window(const TForm1& form) {
  return dynamic_cast<qtui::FormWindow&>(*form.Window);
}
inline qtui::ComboBox* W(ui::ComboBox* c) { return dynamic_cast<qtui::ComboBox*>(c); }
inline qtui::CheckBox* W(ui::CheckBox* c) { return dynamic_cast<qtui::CheckBox*>(c); }
inline qtui::Label* W(ui::Label* c) { return dynamic_cast<qtui::Label*>(c); }
inline qtui::Button* W(ui::Button* c) { return dynamic_cast<qtui::Button*>(c); }
inline qtui::Memo* W(ui::Memo* c) { return dynamic_cast<qtui::Memo*>(c); }
inline qtui::LabeledEdit* W(ui::LabeledEdit* c) { return dynamic_cast<qtui::LabeledEdit*>(c); }
inline qtui::GroupBox* W(ui::GroupBox* c) { return dynamic_cast<qtui::GroupBox*>(c); }
inline qtui::MenuItem* W(ui::MenuItem* c) { return dynamic_cast<qtui::MenuItem*>(c); }
inline qtui::Timer* W(ui::Timer* c) { return dynamic_cast<qtui::Timer*>(c); }
inline qtui::PlannerView* W(ui::PlannerView* c) { return dynamic_cast<qtui::PlannerView*>(c); }

// Qt's components; a web address is recorded, never opened: no browser
// starts from a test.
struct TestToolkit : qtui::Toolkit {
  std::vector<std::string> Opened;
  void OpenWebAddress(const std::string& address) override { Opened.push_back(address); }
};

// A window on Qt with the toolkit it was made with.
struct Made {
  explicit Made(const NumberFormat& format = qtui::SystemNumberFormat())
      : form{toolkit, settings, format} {}
  TestToolkit toolkit;
  UsartSettings settings{};
  TForm1 form;
};

// A window shown once, with its own record. Exposed, it has its frame and its
// final place.
struct Shown {
  explicit Shown(const NumberFormat& format = qtui::SystemNumberFormat());
  TestToolkit toolkit;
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
void PickItem(qtui::ComboBox* combo, int index);
// Selects the whole text (Ctrl+A) and types keys over it; Chinese comes
// through the input method.
void TypeOver(qtui::ComboBox* combo, const QString& keys);
// Selects the whole text and pastes text over it from the clipboard: one edit.
void Paste(qtui::ComboBox* combo, const QString& text);

inline void Click(qtui::CheckBox* box) { Click(static_cast<QCheckBox*>(box)); }
inline void Click(qtui::Button* button) { Click(static_cast<QAbstractButton*>(button)); }
inline void Click(ui::CheckBox* box) { Click(W(box)); }
inline void Click(ui::Button* button) { Click(W(button)); }
inline void PickItem(ui::ComboBox* combo, int index) { PickItem(W(combo), index); }
inline void TypeOver(ui::ComboBox* combo, const QString& keys) { TypeOver(W(combo), keys); }
inline void Paste(ui::ComboBox* combo, const QString& text) { Paste(W(combo), text); }

// Random user input, as many steps as given: a click on one of boxes, an item
// picked or a text typed into one of combos, or a click on the button. Runs
// check after every step and stops at the first failure; gives the error
// boxes that came up on the way. The seed makes a run repeatable.
std::vector<SeenBox> ReplayRandomInput(const std::vector<qtui::CheckBox*>& boxes,
                                       const std::vector<qtui::ComboBox*>& combos,
                                       const QStringList& texts, QAbstractButton* button,
                                       unsigned seed, int steps,
                                       const std::function<void()>& check);

// Right-clicks the baud box's edit field of channel and picks the planner's
// item from its menu; gives the planner once it shows.
qtui::PlannerView* OpenFromMenu(TForm1& form, int channel);

// The room a control leaves for its caption: a check box's beside its box, a
// button's within its margins, a label's whole width.
int CaptionRoom(QWidget* control);
