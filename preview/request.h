#pragma once

#include <array>
#include <string>

#include "settings/number_text.h"

// What one press of the preview button reads besides the settings record:
// the boxes' current texts and ticks, and the decimal symbol of the number
// texts. Pairs are indexed by channel.
struct PreviewRequest {
  std::string McuText;
  std::array<bool, 2> UartTicked{};
  std::array<std::string, 2> CharSizeText{};
  std::array<std::string, 2> ParityText{};
  std::array<bool, 2> Synchro{};
  std::array<bool, 2> MultiProcessor{};
  std::array<bool, 2> RxCompleteInterrupt{};
  std::array<bool, 2> TxCompleteInterrupt{};
  std::array<bool, 2> DataRegisterEmptyInterrupt{};
  NumberFormat Format{};
};
