#pragma once

#include <string>
#include <vector>

#include "platform/headless/application.h"
#include "platform/headless/controls.h"
#include "platform/headless/planner_view.h"
#include "window/components.h"

namespace headless {

class Toolkit;

// The main window. It has no frame: the client area is as wide as the outer
// width asked for, and at least the least client width given with it.
class Form : public ui::Form, public Owner {
 public:
  Form(Toolkit& toolkit, Application& app, std::string title, int clientWidth, int clientHeight);
  ~Form() override;

  void Show() override;
  std::string Title() const override { return title_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  void SetOuterWidth(int outerWidth, int minClientWidth) override;
  void SetTabOrder(const std::vector<ui::Control*>& order) override { tabOrder_ = order; }

  int OuterWidth() const { return outerWidth_; }
  int MinClientWidth() const { return minClientWidth_; }
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  const std::vector<ui::Control*>& TabOrder() const { return tabOrder_; }
  bool Visible() const { return visible_; }
  // Placed in the middle of the desktop, after the first OnShow.
  bool Centred() const { return centred_; }
  // Every planner view made for the window, closed ones too.
  const std::vector<PlannerView*>& PlannerViews() const { return plannerViews_; }

  // Hidden, as minimising is; Show brings it back.
  void Hide() { visible_ = false; }
  // The user's regional settings changed: the window hears their format.
  void NumberFormatChanged();

  PlannerView& AddPlannerView(ui::Toolkit& toolkit, const std::string& title);

 private:
  Toolkit& toolkit_;
  Application& app_;
  std::string title_;
  int clientWidth_, clientHeight_;
  int outerWidth_ = 0, minClientWidth_ = 0;  // none asked for yet
  std::vector<ui::Control*> tabOrder_;
  bool visible_ = false, shown_ = false, centred_ = false;
  std::vector<PlannerView*> plannerViews_;
};

inline Form& Of(ui::Form* form) { return dynamic_cast<Form&>(*form); }

}  // namespace headless
