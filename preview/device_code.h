#pragma once

#include <string>
#include <vector>

#include "devices/device_table.h"
#include "settings/usart_settings.h"

// One USART's choices. Channel 0 of the record holds them, set through the
// option operations (settings/options.h) as the window sets its channels;
// CrystalMHz is the device's clock, the same in every USART of a call.
struct UsartChoice {
  int Number = 0;  // n of USARTn on the device (devices::Usart::Number)
  UsartSettings Settings;
};

// Init code in the avr-gcc form for any device of the table: avr-libc's
// register, bit and vector names; an F_CPU guard; a comment block with the
// device, the clock and, per USART, the rate asked, the rate it gives, the
// error and the frame; one init function per USART in usarts, the register
// writes in the data sheet's order; an ISR() per enabled interrupt. UBRR,
// the real rate and the error are ComputeBaud's (with the point). With no
// USART it writes the device's comment and avr/io.h only. Throws Failure:
// ComputeBaud's, or for a USART the device lacks ("atmega328p has USART 0
// only"), one given twice, a rate or clock not above zero, USARTs of
// different clocks, or a UBRR outside 0..4095.
std::string DeviceCode(const devices::Device& device, const std::vector<UsartChoice>& usarts);
