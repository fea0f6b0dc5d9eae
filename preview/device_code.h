#pragma once

#include <string>
#include <vector>

#include "devices/device_table.h"
#include "settings/link_budget.h"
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

// What the link's grading assumes: this end's clock source and the other end.
struct LinkAssumptions {
  ClockSource Clock;
  Peer Other;
};

// As above; with a peer other than Unknown, each USART's comment line is
// followed by the assumptions and CheckLink's verdict with its margins. With
// the peer Unknown the text is the plain form's, byte for byte. Throws
// Failure as above, and for a tolerance CheckLink refuses or an AVR peer
// whose own calculation fails or whose UBRR does not fit 12 bits.
std::string DeviceCode(const devices::Device& device, const std::vector<UsartChoice>& usarts,
                       const LinkAssumptions& link);

// The texts of the link's assumptions, shared with usartgen. ASCII only:
// "+-" for the sign pair.

// A tolerance, exactly: "100 ppm", "1666.667 ppm" below 0.1% or off the
// hundredths of a percent, else "0.5%", "2%", "10%".
std::string ToleranceText(std::int64_t ppb);

// Thousandths of a percent with their sign: 1903 -> "+1.903%", -1 -> "-0.001%".
std::string MarginText(std::int64_t thousandths);

// "a crystal (+-100 ppm)", "the internal RC oscillator as the factory
// calibrates it (+-10%)", "a clock of +-2%".
std::string ClockSourceWords(const ClockSource& clock);

// "an FT232R (+-1666.667 ppm)", "another AVR with the same settings and
// clock source", "a rate of 10039.2 Bps (+-0 ppm)". Not for Unknown.
std::string PeerWords(const Peer& peer);
