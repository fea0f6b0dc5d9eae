#include <memory>

#include "platform/qt/application.h"
#include "platform/qt/caption_fit.h"
#include "platform/qt/form_window.h"
#include "platform/qt/toolkit.h"
#include "settings/usart_settings.h"
#include "window/form.h"
#include "window/site.h"

int main(int argc, char* argv[]) {
  qtui::Application application(argc, argv);
  // Ties the window to the installed desktop entry. Name and display name
  // stay Qt's defaults: the error box's caption is the program file's name,
  // and a display name would be appended to the window title.
  QGuiApplication::setDesktopFileName(QString::fromUtf8(AppId));

  qtui::Toolkit toolkit;
  UsartSettings settings{};  // every field zero until the first show
  const auto Form1 = [&] {
    const qtui::DesignFontWhileBuilding font;
    return std::make_unique<TForm1>(toolkit, settings);
  }();
  auto& window = dynamic_cast<qtui::FormWindow&>(*Form1->Window);
  window.show();  // runs FormShow, then centres the window
  // The window's own icon is every other window's too. Given after the show:
  // before it, the X server would get the icon twice as the window is made.
  QApplication::setWindowIcon(window.windowIcon());
  return application.exec();
}
