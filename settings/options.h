#pragma once

#include <cstdint>
#include <string>

#include "settings/number_text.h"
#include "settings/usart_settings.h"

// One operation per user choice. Each changes only its own field or bits on
// its own channel, and applying it twice equals applying it once.

// Throw Failure with the parser's message and leave the field as it was.
void SetBaudFromText(UsartSettings& settings, int channel, const std::string& text);
// The crystal text uses the format's decimal separator.
void SetCrystalFromText(UsartSettings& settings, const std::string& text,
                        const NumberFormat& format);

void SetDoubleSpeed(UsartSettings& settings, int channel, bool ticked);
// index: 0..4 for 5..9 bits; anything else (-1: typed text) gives 1,0,0.
void SetCharacterSize(UsartSettings& settings, int channel, std::int32_t index);
// index: 0 off, 1 reserved, 2 even, 3 odd; anything else changes nothing.
void SetParity(UsartSettings& settings, int channel, std::int32_t index);
void SetTwoStopBits(UsartSettings& settings, int channel, bool ticked);
void SetReceiverEnable(UsartSettings& settings, int channel, bool ticked);
void SetTransmitterEnable(UsartSettings& settings, int channel, bool ticked);
void SetMultiProcessorMode(UsartSettings& settings, int channel, bool ticked);
void SetSynchronousMode(UsartSettings& settings, int channel, bool ticked);
void SetClockPolarity(UsartSettings& settings, int channel, bool ticked);
void SetRxCompleteInterrupt(UsartSettings& settings, int channel, bool ticked);
void SetTxCompleteInterrupt(UsartSettings& settings, int channel, bool ticked);
void SetDataRegisterEmptyInterrupt(UsartSettings& settings, int channel, bool ticked);
