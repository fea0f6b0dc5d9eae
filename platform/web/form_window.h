#pragma once

#include <string>
#include <vector>

#include "platform/web/application.h"
#include "platform/web/controls.h"
#include "platform/web/dom.h"
#include "window/components.h"

namespace web {

class Toolkit;

// The main window as a frame drawn in the page, centred on it: a title bar
// with the icon and the title (the document's title too, as a task bar
// shows a window's), over the client area. The frame has no border, so the
// outer width is the client width.
class Form : public ui::Form, public Holder {
 public:
  Form(Toolkit& toolkit, Application& app, const std::string& title, int clientWidth,
       int clientHeight);

  void Show() override;
  std::string Title() const override { return title_; }
  void SetTitle(const std::string& title) override;
  void SetOuterWidth(int outerWidth, int minClientWidth) override;
  void SetTabOrder(const std::vector<ui::Control*>& order) override;
  val Client() const override { return client_; }
  val Frame() const { return frame_; }

  // The user's regional settings changed: the window hears their format.
  void NumberFormatChanged();

 private:
  Toolkit& toolkit_;
  Application& app_;
  std::string title_;
  val frame_ = val::undefined(), caption_ = val::undefined(), client_ = val::undefined();
  bool shown_ = false;
};

}  // namespace web
