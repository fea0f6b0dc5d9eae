#include "settings/usart_settings.h"

#include <algorithm>

void SetBit(std::int32_t& reg, std::int32_t mask, bool on) {
  if (on)
    reg |= mask;
  else
    reg &= ~mask & 0xFF;
}

void ResetSettings(UsartSettings& settings) {
  settings.CrystalMHz = 7.3728;
  settings.BaudRate = {9600, 9600};
  settings.SpeedDivisor = {2, 2};
  settings.RegA = {0x00, 0x00};
  settings.RegB = {0x00, 0x00};
  // 8-bit characters on both channels; URSEL for the one-USART start-up MCU.
  settings.RegC = {URSEL | UCSZ1 | UCSZ0, UCSZ1 | UCSZ0};
  settings.Ubrr = {0, 0};
}

std::int32_t CharacterSizeCode(const UsartSettings& settings, int channel) {
  return (settings.RegB[channel] & UCSZ2 ? 0b100 : 0) |
         (settings.RegC[channel] & UCSZ1 ? 0b010 : 0) |
         (settings.RegC[channel] & UCSZ0 ? 0b001 : 0);
}

bool IsDualUsartMcu(const std::string& mcu) {
  return std::any_of(kMcuModels.begin(), kMcuModels.end(),
                     [&](const McuModel& model) { return model.Usarts == 2 && model.Name == mcu; });
}

void SelectMcu(UsartSettings& settings, const std::string& mcu) {
  SetBit(settings.RegC[0], URSEL, !IsDualUsartMcu(mcu));
}
