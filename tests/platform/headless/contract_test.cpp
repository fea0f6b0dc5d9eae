// The contract's cases on the headless platform: what a user does is a
// method call, and what the platform draws is what the window set.

#include <gtest/gtest.h>

#include <cstddef>

#include "platform/headless/controls.h"
#include "platform/headless/toolkit.h"
#include "tests/contract/controls_cases.h"
#include "tests/contract/form_cases.h"
#include "tests/contract/planner_cases.h"

namespace {

using headless::Of;

// The colours the headless desktop draws in where the window sets none.
constexpr ui::Color kDesktopText{90, 40, 0};

class HeadlessDriver : public contract::PlannerDriver {
 public:
  HeadlessDriver() {
    auto made = std::make_unique<headless::Toolkit>();
    toolkit_ = made.get();
    Use(std::move(made));
  }

  void Show(ui::Form& form) override { form.Show(); }
  void Hide(ui::Form& form) override { Of(&form).Hide(); }
  std::vector<std::string> BoxesDuring(const std::function<void()>& action) override {
    const std::size_t before = toolkit_->App().Boxes().size();
    action();
    const std::vector<std::string>& boxes = toolkit_->App().Boxes();
    return {boxes.begin() + std::ptrdiff_t(before), boxes.end()};
  }
  std::vector<std::string> OpenedAddresses() override { return toolkit_->OpenedAddresses(); }
  void RegionalSettingsChanged() override {
    toolkit_->ChangeNumberFormat(toolkit_->SystemNumberFormat());
  }

  // No frame: the client area is the outer width, or the least width asked.
  int OuterWidth(ui::Form& form) override { return Of(&form).OuterWidth(); }
  int ClientWidth(ui::Form& form) override { return Of(&form).ClientWidth(); }
  int ClientHeight(ui::Form& form) override { return Of(&form).ClientHeight(); }
  ui::Rect Placed(ui::Control& control) override { return control.Bounds(); }
  const ui::Container* ParentOf(ui::Control& control) override {
    return &headless::ParentOf(&control);
  }
  std::vector<ui::Control*> TabOrder(ui::Form& form, const std::vector<ui::Control*>&) override {
    return Of(&form).TabOrder();
  }
  // The first of the tab order takes the focus as the window opens.
  ui::Control* Focused(ui::Form& form, const std::vector<ui::Control*>&) override {
    const std::vector<ui::Control*>& order = Of(&form).TabOrder();
    return order.empty() ? nullptr : order.front();
  }

  void Click(ui::CheckBox& box) override { Of(&box).Click(); }
  void Pick(ui::ComboBox& combo, int index) override { Of(&combo).Pick(index); }
  // Each key over the selection, as the keystroke would leave the text.
  void TypeOver(ui::ComboBox& combo, const std::string& keys) override {
    headless::ComboBox& box = Of(&combo);
    // The whole text is selected: the first key replaces it.
    for (std::size_t i = 0; i < keys.size();) {
      const std::size_t length = (keys[i] & 0xC0) == 0xC0 ? 3 : 1;
      if (keys[i] == '\b') {
        const std::string selected = box.SelectedText();
        std::string left = box.Text().substr(0, box.Text().size() - selected.size());
        if (selected.empty() && !left.empty()) left.pop_back();
        box.Paste(left);  // deleting never completes
      } else {
        const std::string before =
            i == 0 ? std::string()
                   : box.Text().substr(0, box.Text().size() - box.SelectedText().size());
        box.Type(before + keys.substr(i, length));
      }
      i += length;
    }
  }
  void Paste(ui::ComboBox& combo, const std::string& text) override { Of(&combo).Paste(text); }
  std::string SelectedText(ui::ComboBox& combo) override { return Of(&combo).SelectedText(); }
  std::string ToolTip(ui::ComboBox& combo) override { return Of(&combo).ToolTip(); }
  void MoveMouse(ui::Label& label, int moves) override {
    for (int i = 0; i < moves; ++i) Of(&label).MoveMouse();
  }
  void Leave(ui::Label& label) override { Of(&label).Leave(); }
  void Click(ui::Label& label) override { Of(&label).Click(); }
  void PressMouse(ui::Button& button, contract::MouseButton which) override {
    Of(&button).PressMouse(Button(which));
  }
  void ReleaseMouse(ui::Button& button, contract::MouseButton which) override {
    Of(&button).ReleaseMouse(Button(which));
  }
  void Click(ui::Button& button) override { Of(&button).Press(); }
  void Press(ui::Button& button, contract::Key) override { Of(&button).PressKey(); }

  contract::Font FontOf(ui::Label& label) override {
    return {Of(&label).Bold(), Of(&label).Underline()};
  }
  contract::Font FontOf(ui::Button& button) override { return {Of(&button).Bold(), false}; }
  ui::Color TextColor(ui::Label& label) override {
    return Of(&label).FontColor().value_or(kDesktopText);
  }
  ui::Color TextColor(ui::Button& button) override {
    return Of(&button).FontColor().value_or(kDesktopText);
  }
  ui::Color DesktopTextColor(ui::Label&) override { return kDesktopText; }
  ui::Color DesktopTextColor(ui::Button&) override { return kDesktopText; }
  ui::Cursor CursorOf(ui::Label& label) override { return Of(&label).Cursor(); }

  ui::PlannerView* OpenPlanner(TForm1& form, int channel) override {
    Of(form.Usart[channel].PlannerItem).Trigger();
    return form.BaudPlannerView(channel);
  }
  int Rows(ui::PlannerView& view, int table) override {
    return int(Of(&view).Read(table).Rows.size());
  }
  int CurrentRow(ui::PlannerView& view, int table) override {
    return Of(&view).Read(table).CurrentRow;
  }
  std::string CellText(ui::PlannerView& view, int table, int row, int column) override {
    return Of(&view).Read(table).Rows.at(row).at(column).Text;
  }
  std::string RowHeader(ui::PlannerView& view, int table, int row) override {
    return Of(&view).Read(table).RowHeaders.at(row).Text;
  }
  // Drawn on a white field in black, as a plain desktop has it.
  PlannerCellColors CellColors(ui::PlannerView& view, int table, int row, int column) override {
    return ::CellColors(Of(&view).Read(table).Rows.at(row).at(column).Tint, ui::kBlack, ui::kWhite);
  }
  ui::Color ThemeCellText(ui::PlannerView&, int) override { return ui::kBlack; }
  std::string Note(ui::PlannerView& view, int table) override { return Of(&view).Read(table).Note; }
  void DoubleClick(ui::PlannerView& view, int table, int row, int column) override {
    Of(&view).Pick(table, row, column);
  }
  void PressReturnOn(ui::PlannerView& view, int table, int row, int column) override {
    Of(&view).MoveTo(table, row, column);
    Of(&view).Pick(table, row, column);
  }

 private:
  static headless::MouseButton Button(contract::MouseButton which) {
    switch (which) {
      case contract::MouseButton::Left:
        return headless::MouseButton::Left;
      case contract::MouseButton::Right:
        return headless::MouseButton::Right;
      default:
        return headless::MouseButton::Middle;
    }
  }

  headless::Toolkit* toolkit_;
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, CheckBoxContract, HeadlessDriver);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, ComboBoxContract, HeadlessDriver);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, FormContract, HeadlessDriver);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, FeedbackContract, HeadlessDriver);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, PlannerContract, HeadlessDriver);
}  // namespace contract
