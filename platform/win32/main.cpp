#include <windows.h>

#include <memory>

#include "platform/win32/application.h"
#include "platform/win32/toolkit.h"
#include "settings/usart_settings.h"
#include "window/form.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  w32::Application application;
  w32::Toolkit toolkit;
  UsartSettings settings{};  // every field zero until the first show
  const auto Form1 = std::make_unique<TForm1>(toolkit, settings);
  Form1->Window->Show();  // runs FormShow, then centres the window
  return application.Run();
}
