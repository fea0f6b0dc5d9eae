#include "platform/headless/form_window.h"

#include <algorithm>

#include "platform/headless/toolkit.h"

namespace headless {

Form::Form(Toolkit& toolkit, Application& app, std::string title, int clientWidth, int clientHeight)
    : toolkit_(toolkit),
      app_(app),
      title_(std::move(title)),
      clientWidth_(clientWidth),
      clientHeight_(clientHeight) {}

Form::~Form() { toolkit_.Forget(*this); }

void Form::Show() {
  visible_ = true;
  if (shown_) return;  // restoring sets nothing up again
  shown_ = true;
  app_.Dispatch(OnShow);
  centred_ = true;
}

void Form::SetOuterWidth(int outerWidth, int minClientWidth) {
  outerWidth_ = outerWidth;
  minClientWidth_ = minClientWidth;
  clientWidth_ = std::max(outerWidth, minClientWidth);
}

void Form::NumberFormatChanged() {
  if (OnNumberFormatChange)
    app_.Dispatch([this] { OnNumberFormatChange(toolkit_.SystemNumberFormat()); });
}

PlannerView& Form::AddPlannerView(ui::Toolkit& toolkit, const std::string& title) {
  PlannerView& view = Add<PlannerView>(app_, toolkit, title);
  plannerViews_.push_back(&view);
  return view;
}

}  // namespace headless
