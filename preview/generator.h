#pragma once

#include "preview/request.h"
#include "preview/sink.h"
#include "settings/usart_settings.h"

// The fixed texts of one section: no channel digit, or channel 0 / 1.
enum class SectionForm { Unnumbered, Numbered0, Numbered1 };

// How handlers are attached. Pragma is the pane's form:
//   #pragma interrupt_handler Uart_Rx_Isr:iv_USART_RX
//   void Uart_Rx_Isr(void)
// AvrGcc is for avr-libc, which ignores that pragma: the two includes follow
// the header, and each handler is ISR() with avr-libc's vector name:
//   ISR(USART_RXC_vect)
// Everything else, the register values included, is the same in both.
enum class CodeStyle { Pragma, AvrGcc };

// Empties the pane, writes the header and one section per written channel
// from the record and the request. Each written channel's baud calculation
// stores its UBRR into settings.Ubrr. A failing calculation stops it at once;
// what was delivered stays and the Failure passes out unchanged.
void GeneratePreview(const PreviewRequest& request, UsartSettings& settings, PreviewSink& sink,
                     CodeStyle style = CodeStyle::Pragma);
