#pragma once

#include "window/layout.h"

// Points in the main window's client area, as the design places the
// controls, in the layout given.
namespace wine {

struct Point {
  int X, Y;
};

inline Point McuText(const FormLayout& l) { return {l.McuPanelLeft + 16 + 20, 8 + 40 + 10}; }
inline Point CrystalText(const FormLayout& l) { return {l.McuPanelLeft + 112 + 20, 8 + 40 + 10}; }
inline Point Pane(const FormLayout& l) { return {l.PaneLeft + 40, 96 + 40}; }
inline Point PreviewButton(const FormLayout& l) { return {l.PreviewLeft + 36, 384 + 12}; }
// UART0's panel is at (8, 8) in both layouts; UART1's moves.
inline Point Baud0Text() { return {8 + 16 + 20, 8 + 72 + 10}; }
inline Point Ubrr0() { return {8 + 104 + 20, 8 + 72 + 10}; }
inline Point Ubrr1(const FormLayout& l) { return {l.Uart1PanelLeft + 104 + 20, 8 + 72 + 10}; }

}  // namespace wine
