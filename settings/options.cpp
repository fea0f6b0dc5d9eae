#include "settings/options.h"

#include "settings/number_text.h"

namespace {

// A clearing mask is one byte wide, so it also clears bits 8 to 31.
void SetBit(std::int32_t& reg, std::int32_t mask, bool on) {
  if (on)
    reg |= mask;
  else
    reg &= ~mask & 0xFF;
}

}  // namespace

void SetBaudFromText(UsartSettings& settings, int channel, const std::string& text) {
  settings.BaudRate[channel] = ParseInteger(text);
}

void SetCrystalFromText(UsartSettings& settings, const std::string& text,
                        const NumberFormat& format) {
  settings.CrystalMHz = ParseReal(text, format);
}

void SetDoubleSpeed(UsartSettings& settings, int channel, bool ticked) {
  settings.SpeedDivisor[channel] = ticked ? 1 : 2;
  SetBit(settings.RegA[channel], U2X, ticked);
}

void SetCharacterSize(UsartSettings& settings, int channel, std::int32_t index) {
  // UCSZ2, UCSZ1, UCSZ0 for 5 to 9 bits; any other index gives 1, 0, 0.
  struct Code {
    bool ucsz2, ucsz1, ucsz0;
  };
  static constexpr Code kCodes[] = {
      {false, false, false}, {false, false, true}, {false, true, false},
      {false, true, true},   {true, true, true},
  };
  const Code code = index >= 0 && index < 5 ? kCodes[index] : Code{true, false, false};
  SetBit(settings.RegB[channel], UCSZ2, code.ucsz2);
  SetBit(settings.RegC[channel], UCSZ1, code.ucsz1);
  SetBit(settings.RegC[channel], UCSZ0, code.ucsz0);
}

void SetParity(UsartSettings& settings, int channel, std::int32_t index) {
  if (index < 0 || index > 3) return;  // a typed text leaves the parity alone
  SetBit(settings.RegC[channel], UPM1, index & 2);
  SetBit(settings.RegC[channel], UPM0, index & 1);
}

void SetTwoStopBits(UsartSettings& settings, int channel, bool ticked) {
  SetBit(settings.RegC[channel], USBS, ticked);
}

void SetReceiverEnable(UsartSettings& settings, int channel, bool ticked) {
  SetBit(settings.RegB[channel], RXEN, ticked);
}

void SetTransmitterEnable(UsartSettings& settings, int channel, bool ticked) {
  SetBit(settings.RegB[channel], TXEN, ticked);
}

void SetMultiProcessorMode(UsartSettings& settings, int channel, bool ticked) {
  SetBit(settings.RegA[channel], MPCM, ticked);
}

void SetSynchronousMode(UsartSettings& settings, int channel, bool ticked) {
  SetBit(settings.RegC[channel], UMSEL, ticked);
}

void SetClockPolarity(UsartSettings& settings, int channel, bool ticked) {
  SetBit(settings.RegC[channel], UCPOL, ticked);
}

void SetRxCompleteInterrupt(UsartSettings& settings, int channel, bool ticked) {
  SetBit(settings.RegB[channel], RXCIE, ticked);
}

void SetTxCompleteInterrupt(UsartSettings& settings, int channel, bool ticked) {
  SetBit(settings.RegB[channel], TXCIE, ticked);
}

void SetDataRegisterEmptyInterrupt(UsartSettings& settings, int channel, bool ticked) {
  SetBit(settings.RegB[channel], UDRIE, ticked);
}
