#pragma once

#include <array>
#include <string>

#include "settings/usart_settings.h"

// What one press of the preview button reads: the settings record plus the
// boxes' current texts and ticks. Pairs are indexed by channel.
struct PreviewRequest {
  std::string McuText;
  UsartSettings& Settings;  // receives each written channel's Ubrr
  std::array<bool, 2> UartTicked{};
  std::array<std::string, 2> CharSizeText{};
  std::array<std::string, 2> ParityText{};
  std::array<bool, 2> Synchro{};
  std::array<bool, 2> MultiProcessor{};
  std::array<bool, 2> RxCompleteInterrupt{};
  std::array<bool, 2> TxCompleteInterrupt{};
  std::array<bool, 2> DataRegisterEmptyInterrupt{};
};
