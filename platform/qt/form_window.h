#pragma once

#include <QMargins>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "window/components.h"

namespace qtui {

// The main window on Qt: a fixed single border with system menu and
// minimise button, in the design's font, sized for the outer width the
// window asks for under the frame the window manager really draws (X11
// tells it before the first map), and centred on the desktop at the first
// show. It never takes a maximised or full-screen state.
class FormWindow : public QWidget, public ui::Form {
  Q_OBJECT

 public:
  FormWindow(const std::string& title, int clientWidth, int clientHeight);

  void Show() override { show(); }
  std::string Title() const override { return windowTitle().toStdString(); }
  void SetTitle(const std::string& title) override;
  void SetOuterWidth(int outerWidth, int minClientWidth) override;
  void SetTabOrder(const std::vector<ui::Control*>& order) override;

  // The window frame around the client area: the platform's once the window
  // manager has framed the window (a frame of zero included), the one it
  // announced before the first map, or else an assumed single fixed border.
  QMargins FrameMargins() const;

 protected:
  void showEvent(QShowEvent* event) override;
  // A change of the regional settings sends their number format; a new title
  // is shown at once.
  void changeEvent(QEvent* event) override;
  // Follows the frame as the window manager reports it.
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<QMargins> KnownFrame() const;
  // Client width for the outer width under the frame in use.
  void FitWidth();
  // Refits the width, and places the window once, when the window manager's
  // frame is first known or changes.
  void FollowFrame();
  void KeepNormalState();
  void CentreOnDesktop();

  const int clientHeight_;
  int outerWidth_ = 0;  // none asked for yet: the client width as built
  int minClientWidth_ = 0;
  bool shown_ = false;
  std::optional<QMargins> fitFrame_;        // the known frame FitWidth last used
  bool placed_ = false;                     // centred with a known frame
  std::optional<QMargins> frameBeforeMap_;  // the window manager's answer before the map
  bool restoring_ = false;                  // a large state refused, the frame not back yet
};

}  // namespace qtui
