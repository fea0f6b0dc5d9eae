#pragma once

#include "settings/usart_settings.h"

// The record's defaults, as tabled for the settings record.
inline UsartSettings Defaults() {
  UsartSettings s{};
  s.CrystalMHz = 7.3728;
  s.BaudRate = {9600, 9600};
  s.SpeedDivisor = {2, 2};
  s.RegC = {0x86, 0x06};
  return s;
}
