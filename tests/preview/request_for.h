#pragma once

#include <string>

#include "preview/request.h"
#include "settings/item_lists.h"
#include "settings/usart_settings.h"

// The request of a preview button press while the boxes show settings: both
// UARTs ticked, 8 bits and no parity, and a handler ticked exactly where the
// record enables its interrupt. A caller changes what its boxes show otherwise.
inline PreviewRequest RequestFor(const UsartSettings& settings, const std::string& mcu) {
  PreviewRequest request{
      .McuText = mcu,
      .UartTicked = {true, true},
      .CharSizeText = {"8位", "8位"},
      .ParityText = {std::string(kParityItems[0]), std::string(kParityItems[0])}};
  for (int c : {0, 1}) {
    const std::size_t i = static_cast<std::size_t>(c);
    request.RxCompleteInterrupt[i] = (settings.RegB[c] & RXCIE) != 0;
    request.TxCompleteInterrupt[i] = (settings.RegB[c] & TXCIE) != 0;
    request.DataRegisterEmptyInterrupt[i] = (settings.RegB[c] & UDRIE) != 0;
  }
  return request;
}
