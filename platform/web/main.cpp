#include <memory>

#include "platform/web/toolkit.h"
#include "settings/usart_settings.h"
#include "window/form.h"

// The page's window lives as long as the page: main returns to the browser,
// whose events drive it from then on.
int main() {
  static web::Toolkit toolkit;
  static UsartSettings settings{};  // every field zero until the first show
  static const auto Form1 = std::make_unique<TForm1>(toolkit, settings);
  Form1->Window->Show();
  return 0;
}
