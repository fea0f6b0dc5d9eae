#pragma once

// Which of the two layouts: the UART1 panel out of view, or shown between the
// UART0 panel and the MCU panel.
enum class McuFamily { OneUsart, TwoUsart };

// A layout of the main window: its outer width, frame included, and the left
// edges, in client coordinates, of the controls that move between the two
// layouts. Everything else keeps the place the window was built with.
struct FormLayout {
  int OuterWidth;
  int PaneLeft;        // the preview pane, Memo1
  int McuPanelLeft;    // GroupBox3
  int Uart1PanelLeft;  // GroupBox2
  int PreviewLeft;     // the preview button, BitBtn1
  int FileLeft;        // BitBtn2
  int SiteLinkLeft;    // Label4
};

// The window is built in the one-USART layout.
inline constexpr FormLayout kOneUsartLayout{457, 224, 224, 528, 248, 344, 72};
inline constexpr FormLayout kTwoUsartLayout{673, 440, 440, 224, 464, 560, 168};

constexpr const FormLayout& LayoutOf(McuFamily family) {
  return family == McuFamily::TwoUsart ? kTwoUsartLayout : kOneUsartLayout;
}

// The client area's height in both layouts.
inline constexpr int kClientHeight = 421;
