#include "settings/usart_settings.h"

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

bool IsDualUsartMcu(const std::string& mcu) { return mcu == "ATMega64" || mcu == "ATMega128"; }

void SelectMcu(UsartSettings& settings, const std::string& mcu) {
  if (IsDualUsartMcu(mcu))
    settings.RegC[0] &= ~URSEL & 0xFF;
  else
    settings.RegC[0] |= URSEL;
}
