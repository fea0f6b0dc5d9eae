#pragma once

// What the contract's cases ask of a platform: its toolkit, the window made
// and shown on it, what a user does to a control, and what the platform
// really drew. Each platform's test program has one driver; the cases are
// written once against it (tests/contract/*_cases.h) and every driver runs
// them all.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/usart_settings.h"
#include "tests/settings/defaults.h"
#include "window/components.h"
#include "window/form.h"
#include "window/planner_cell_colors.h"

namespace contract {

enum class MouseButton { Left, Right, Middle };
// The keys that press a focused button.
enum class Key { Space, Return, Enter };

struct Font {
  bool Bold = false, Underline = false;
  friend bool operator==(const Font&, const Font&) = default;
};

class Driver {
 public:
  virtual ~Driver() = default;

  // The window, with its own record, made on the first call; not shown yet.
  TForm1& Window() {
    if (!form_) form_ = std::make_unique<TForm1>(*toolkit_, settings_);
    return *form_;
  }
  // The window, made and shown.
  TForm1& ShownWindow() {
    if (!shown_) {
      SetUpDesktop(Window());
      Show(*form_->Window);
      shown_ = true;
    }
    return *form_;
  }
  UsartSettings& Settings() { return settings_; }
  ui::Toolkit& Toolkit() { return *toolkit_; }
  // A shown form of the toolkit's for single controls, made on first use.
  ui::Form& Host() {
    if (!host_) {
      host_ = toolkit_->NewForm("", 400, 400);
      Show(*host_);
    }
    return *host_;
  }

  // The desktop's look for the window, before it first shows: a text
  // colour none of black where the platform lets a test choose it.
  virtual void SetUpDesktop(TForm1&) {}
  // A form shown as the platform shows it, waited for until it is on the
  // screen; hidden again as minimising does.
  virtual void Show(ui::Form& form) = 0;
  virtual void Hide(ui::Form& form) = 0;
  // The messages of the error boxes that action opened, in order, each
  // closed as the user closes it.
  virtual std::vector<std::string> BoxesDuring(const std::function<void()>& action) = 0;
  // Every address handed to the desktop's browser, which opens none.
  virtual std::vector<std::string> OpenedAddresses() = 0;
  // The user's regional settings changed to the system's own ("." in the
  // tests): the platform tells the window as it does.
  virtual void RegionalSettingsChanged() = 0;

  // Where the platform put things, in design pixels.
  virtual int OuterWidth(ui::Form& form) = 0;
  virtual int ClientWidth(ui::Form& form) = 0;
  virtual int ClientHeight(ui::Form& form) = 0;
  // In the parent's client area.
  virtual ui::Rect Placed(ui::Control& control) = 0;
  virtual const ui::Container* ParentOf(ui::Control& control) = 0;
  // The order Tab moves the focus in, from among's first, those of among.
  virtual std::vector<ui::Control*> TabOrder(ui::Form& form,
                                             const std::vector<ui::Control*>& among) = 0;
  // The control with the focus once the shown form is active.
  virtual ui::Control* Focused(ui::Form& form, const std::vector<ui::Control*>& among) = 0;

  // What a user does.
  virtual void Click(ui::CheckBox& box) = 0;
  virtual void Pick(ui::ComboBox& combo, int index) = 0;
  // Selects the whole text and types keys over it one at a time; '\b' is
  // Backspace.
  virtual void TypeOver(ui::ComboBox& combo, const std::string& keys) = 0;
  // Selects the whole text and pastes text over it: one edit.
  virtual void Paste(ui::ComboBox& combo, const std::string& text) = 0;
  virtual std::string SelectedText(ui::ComboBox& combo) = 0;
  // The tooltip the pointer resting on the box shows.
  virtual std::string ToolTip(ui::ComboBox& combo) = 0;
  virtual void MoveMouse(ui::Label& label, int moves) = 0;
  virtual void Leave(ui::Label& label) = 0;
  virtual void Click(ui::Label& label) = 0;
  virtual void PressMouse(ui::Button& button, MouseButton which) = 0;
  virtual void ReleaseMouse(ui::Button& button, MouseButton which) = 0;
  virtual void Click(ui::Button& button) = 0;
  // The key while the button has the focus.
  virtual void Press(ui::Button& button, Key key) = 0;

  // What the platform draws.
  virtual Font FontOf(ui::Label& label) = 0;
  virtual Font FontOf(ui::Button& button) = 0;
  virtual ui::Color TextColor(ui::Label& label) = 0;
  virtual ui::Color TextColor(ui::Button& button) = 0;
  // The desktop's text colour for a label's and a button's text, as the
  // driver set it up (SetUpDesktop): where it is none of black, black set
  // from code shows.
  virtual ui::Color DesktopTextColor(ui::Label& label) = 0;
  virtual ui::Color DesktopTextColor(ui::Button& button) = 0;
  virtual ui::Cursor CursorOf(ui::Label& label) = 0;

 protected:
  // Each driver's constructor gives its toolkit, which outlives the forms.
  void Use(std::unique_ptr<ui::Toolkit> toolkit) { toolkit_ = std::move(toolkit); }

 private:
  std::unique_ptr<ui::Toolkit> toolkit_;
  std::unique_ptr<ui::Form> host_;
  UsartSettings settings_{};
  std::unique_ptr<TForm1> form_;
  bool shown_ = false;
};

// A driver that also reads and drives the planner's window.
class PlannerDriver : public Driver {
 public:
  // The planner: opened from the channel's baud box's menu and shown.
  virtual ui::PlannerView* OpenPlanner(TForm1& form, int channel) = 0;
  virtual int Rows(ui::PlannerView& view, int table) = 0;
  virtual int CurrentRow(ui::PlannerView& view, int table) = 0;
  virtual std::string CellText(ui::PlannerView& view, int table, int row, int column) = 0;
  virtual std::string RowHeader(ui::PlannerView& view, int table, int row) = 0;
  // The colours a cell is drawn in, and the theme's own for a plain cell.
  virtual PlannerCellColors CellColors(ui::PlannerView& view, int table, int row, int column) = 0;
  virtual ui::Color ThemeCellText(ui::PlannerView& view, int table) = 0;
  // The note over a table; empty when none is shown.
  virtual std::string Note(ui::PlannerView& view, int table) = 0;
  // A double-click on a cell; column -1 for the row's header.
  virtual void DoubleClick(ui::PlannerView& view, int table, int row, int column) = 0;
  // The cell made current (the arrow keys), then Return on it.
  virtual void PressReturnOn(ui::PlannerView& view, int table, int row, int column) = 0;
};

// A typed suite's fixture: the platform's driver.
template <class D>
class Case : public testing::Test {
 protected:
  D driver;
};

}  // namespace contract
