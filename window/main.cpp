#include "settings/usart_settings.h"
#include "window/application.h"
#include "window/form.h"
#include "window/icon.h"

int main(int argc, char* argv[]) {
  Application application(argc, argv);
  QApplication::setWindowIcon(AppIcon());

  UsartSettings settings{};  // every field zero until the first show
  TForm1 Form1(settings);
  Form1.show();  // runs FormShow, then centres the window
  return application.exec();
}
