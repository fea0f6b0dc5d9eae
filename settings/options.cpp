/*
 * Each function writes one choice into the UsartSettings the caller passes in, and nothing is kept
 * between calls. The two text setters store a parsed number, while the others go through SetBit so
 * that neighbouring bits in the same register byte survive. None of them recomputes Ubrr.
 */
#include "settings/options.h"

#include "settings/number_text.h"

void SetBaudFromText(UsartSettings& settings, int channel, const std::string& text) {
  settings.BaudRate[channel] = ParseInteger(text);
}

void SetCrystalFromText(UsartSettings& settings, const std::string& text,
                        const NumberFormat& format) {
  settings.CrystalMHz = ParseReal(text, format);
}

void SetDoubleSpeed(UsartSettings& settings, int channel, bool ticked) {
  // The divisor and U2X hold the same choice twice, so they must change together: ticked gives 1
  // with bit 0x02 set, unticked gives 2 with it clear.
  settings.SpeedDivisor[channel] = ticked ? 1 : 2;
  SetBit(settings.RegA[channel], U2X, ticked);
}

void SetCharacterSize(UsartSettings& settings, int channel, std::int32_t index) {
  // Any other index gives the reserved code 100.
  const bool listed = index >= 0 && index < static_cast<std::int32_t>(kCharacterSizes.size());
  const std::int32_t code = listed ? kCharacterSizes[index].Code : 0b100;
  // The code spans two registers, and all three bits are written each time so nothing of the old
  // size lingers: going from index 4 (111) to index 3 (011) clears UCSZ2 in RegB.
  SetBit(settings.RegB[channel], UCSZ2, code & 0b100);
  SetBit(settings.RegC[channel], UCSZ1, code & 0b010);
  SetBit(settings.RegC[channel], UCSZ0, code & 0b001);
}

void SetParity(UsartSettings& settings, int channel, std::int32_t index) {
  if (index < 0 || index > 3) return;  // a typed text leaves the parity alone
  // From here the index is itself the two-bit code UPM1:0, so 2 sets UPM1 alone and 3 sets both.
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
