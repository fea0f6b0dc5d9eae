#include "tests/e2e/session/design.h"

#include <iterator>

#include "platform/headless/controls.h"
#include "platform/headless/toolkit.h"
#include "tests/window/shown_form.h"

namespace design {

namespace {

// In the form's client area: a control on a panel is placed in the panel's.
Rect OnForm(const ui::Control* control) {
  ui::Rect r = control->Bounds();
  for (const auto* placed = dynamic_cast<const headless::Placed*>(control); placed;) {
    const auto* panel = dynamic_cast<const ui::Control*>(&placed->Parent());
    if (!panel) break;
    r.Left += panel->Bounds().Left;
    r.Top += panel->Bounds().Top;
    placed = dynamic_cast<const headless::Placed*>(panel);
  }
  return {r.Left, r.Top, r.Width, r.Height};
}

// The two-USART layout as the tests reach it: the ATMega128 typed in.
Controls Read(McuFamily family) {
  ShownForm shown;
  TForm1& f = shown.form;
  if (family == McuFamily::TwoUsart) headless::Of(f.ComboBox3).Type("ATMega128");
  Controls c{OnForm(f.ComboBox3), OnForm(f.ComboBox2), {},
             OnForm(f.Memo1),     OnForm(f.BitBtn1),   OnForm(f.Label4)};
  for (int channel = 0; channel < 2; ++channel) {
    const UsartControls& u = f.Usart[channel];
    Uart& uart = c.Uarts[channel];
    uart.Baud = OnForm(u.Baud);
    uart.Ubrr = OnForm(u.Ubrr);
    uart.Parity = OnForm(u.Parity);
    uart.CharSize = OnForm(u.CharSize);
    uart.DoubleSpeed = OnForm(u.DoubleSpeed);
    const ui::CheckBox* boxes[] = {
        u.Uart,    u.DoubleSpeed, u.TwoStopBits, u.Receiver,   u.Transmitter,      u.MultiProcessor,
        u.Synchro, u.RisingEdge,  u.RxComplete,  u.TxComplete, u.DataRegisterEmpty};
    static_assert(std::size(boxes) == std::size(Uart{}.CheckBoxes));
    for (std::size_t i = 0; i < std::size(boxes); ++i) uart.CheckBoxes[i] = OnForm(boxes[i]);
  }
  return c;
}

}  // namespace

const Controls& Of(McuFamily family) {
  static const Controls one = Read(McuFamily::OneUsart), two = Read(McuFamily::TwoUsart);
  return family == McuFamily::TwoUsart ? two : one;
}

}  // namespace design
