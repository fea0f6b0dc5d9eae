#include "settings/usart_settings.h"
#include "window/application.h"
#include "window/form.h"
#include "window/site.h"

int main(int argc, char* argv[]) {
  Application application(argc, argv);
  // Ties the window to the installed desktop entry. Name and display name
  // stay Qt's defaults: the error box's caption is the program file's name,
  // and a display name would be appended to the window title.
  QGuiApplication::setDesktopFileName(QString::fromUtf8(AppId));

  UsartSettings settings{};  // every field zero until the first show
  TForm1 Form1(settings);
  Form1.show();  // runs FormShow, then centres the window
  // The window's own icon is every other window's too. Given after the show:
  // before it, the X server would get the icon twice as the window is made.
  QApplication::setWindowIcon(Form1.windowIcon());
  return application.exec();
}
