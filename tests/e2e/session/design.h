#pragma once

// Where the design puts the main window's controls, for a test to click on:
// read from the window itself, built on the headless platform, so that a
// control the window moves moves the tests' clicks with it. Client-area
// coordinates in design pixels (96 dpi).

#include "tests/e2e/session/geometry.h"
#include "window/layout.h"

namespace design {

using session::Point;
using session::Rect;

struct Uart {
  Rect Baud, Ubrr, Parity, CharSize;
  Rect DoubleSpeed;  // 倍速U2X
  // Every check box of the panel, in UsartControls' order: the UART tick,
  // 倍速U2X, 2位停止位 ... Data Register Empty Interrupt.
  Rect CheckBoxes[11];
};

struct Controls {
  Rect Mcu, Crystal;  // the MCU panel's two boxes
  Uart Uarts[2];      // UART0, UART1 (in the two-USART layout only)
  Rect Pane, PreviewButton, SiteLink;
};

// The window's controls in the layout of the family.
const Controls& Of(McuFamily family = McuFamily::OneUsart);

// In a box's text, away from its drop-down arrow.
inline Point Text(const Rect& box) { return {box.Left + 20, box.Top + box.Height / 2}; }
// On a box's drop-down arrow.
inline Point Arrow(const Rect& box) { return {box.Left + box.Width - 8, box.Top + box.Height / 2}; }
// On a check box's tick.
inline Point Tick(const Rect& box) { return {box.Left + 8, box.Top + box.Height / 2}; }
inline Point Middle(const Rect& r) { return {r.Left + r.Width / 2, r.Top + r.Height / 2}; }
// Inside a large control, near its top left (the pane's first lines).
inline Point Inside(const Rect& r) { return {r.Left + 40, r.Top + 40}; }

}  // namespace design
