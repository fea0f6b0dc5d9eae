#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/toolkit.h"
#include "settings/number_text.h"
#include "settings/usart_settings.h"
#include "tests/settings/defaults.h"
#include "window/form.h"

// The window on the headless platform, shown once, with its own record. The
// user's regional settings have format.
// A planner table as the user reads it: each read turns to its page first,
// as a table out of view may wait until its page is in view again.
class PlannerPage {
 public:
  PlannerPage(headless::PlannerView* view, int table) : view_(view), table_(table) {}
  const ui::PlannerTable* operator->() const { return &view_->Read(table_); }
  const ui::PlannerTable& operator*() const { return view_->Read(table_); }

 private:
  headless::PlannerView* view_;
  int table_;
};

struct ShownForm {
  explicit ShownForm(const NumberFormat& format = {})
      : toolkit(format), form(toolkit, settings), window(headless::Of(form.Window.get())) {
    window.Show();
  }

  // The messages of the error boxes that action opened, in order.
  std::vector<std::string> BoxesDuring(const std::function<void()>& action) {
    const std::size_t before = toolkit.App().Boxes().size();
    action();
    const std::vector<std::string>& boxes = toolkit.App().Boxes();
    return {boxes.begin() + static_cast<std::ptrdiff_t>(before), boxes.end()};
  }

  headless::Toolkit toolkit;
  UsartSettings settings{};
  TForm1 form;
  headless::Form& window;
};

inline std::vector<ui::CheckBox*> AllCheckBoxes(const TForm1& f) {
  return {f.CheckBox1,  f.CheckBox2,  f.CheckBox3,  f.CheckBox4,  f.CheckBox5,  f.CheckBox6,
          f.CheckBox7,  f.CheckBox8,  f.CheckBox9,  f.CheckBox10, f.CheckBox11, f.CheckBox12,
          f.CheckBox13, f.CheckBox14, f.CheckBox15, f.CheckBox16, f.CheckBox17, f.CheckBox18,
          f.CheckBox19, f.CheckBox20, f.CheckBox21, f.CheckBox22};
}

inline std::vector<ui::ComboBox*> AllComboBoxes(const TForm1& f) {
  return {f.ComboBox1, f.ComboBox2, f.ComboBox3, f.ComboBox4,
          f.ComboBox5, f.ComboBox6, f.ComboBox7, f.ComboBox8};
}
