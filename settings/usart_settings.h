#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Register bits, by their data sheet names. Each is a one-byte mask.
// UCSRnA
inline constexpr std::int32_t U2X = 0x02;
inline constexpr std::int32_t MPCM = 0x01;
// UCSRnB
inline constexpr std::int32_t RXCIE = 0x80;
inline constexpr std::int32_t TXCIE = 0x40;
inline constexpr std::int32_t UDRIE = 0x20;
inline constexpr std::int32_t RXEN = 0x10;
inline constexpr std::int32_t TXEN = 0x08;
inline constexpr std::int32_t UCSZ2 = 0x04;
// UCSRnC
inline constexpr std::int32_t URSEL = 0x80;
inline constexpr std::int32_t UMSEL = 0x40;
inline constexpr std::int32_t UPM1 = 0x20;
inline constexpr std::int32_t UPM0 = 0x10;
inline constexpr std::int32_t USBS = 0x08;
inline constexpr std::int32_t UCSZ1 = 0x04;
inline constexpr std::int32_t UCSZ0 = 0x02;
inline constexpr std::int32_t UCPOL = 0x01;

// Sets or clears the mask's bits. A clearing mask is one byte wide, so
// clearing also clears bits 8 to 31.
void SetBit(std::int32_t& reg, std::int32_t mask, bool on);

// The character sizes, in the order of the window's character-size box: data
// bits and their code UCSZ2:0 (UCSZ2 in UCSRnB, UCSZ1 and UCSZ0 in UCSRnC).
// The codes 100, 101 and 110 are reserved and have no size.
struct CharacterSize {
  int DataBits;
  std::int32_t Code;  // UCSZ2:0 as a 3-bit number
};
inline constexpr std::array<CharacterSize, 5> kCharacterSizes{
    {{5, 0b000}, {6, 0b001}, {7, 0b010}, {8, 0b011}, {9, 0b111}}};

// The MCUs, in the order of the window's MCU box, with their USART count.
struct McuModel {
  std::string_view Name;
  int Usarts;
};
inline constexpr std::array<McuModel, 5> kMcuModels{
    {{"ATMega8", 1}, {"ATMega16", 1}, {"ATMega32", 1}, {"ATMega64", 2}, {"ATMega128", 2}}};

// One value per USART channel: [0] is "UART0", [1] is "UART1". Any other
// index is a programming mistake, and asserts.
struct ChannelPair : std::array<std::int32_t, 2> {
  constexpr std::int32_t& operator[](int channel) {
    assert(channel == 0 || channel == 1);
    return std::array<std::int32_t, 2>::operator[](static_cast<std::size_t>(channel));
  }
  constexpr const std::int32_t& operator[](int channel) const {
    assert(channel == 0 || channel == 1);
    return std::array<std::int32_t, 2>::operator[](static_cast<std::size_t>(channel));
  }
  bool operator==(const ChannelPair&) const = default;
};

// The user's whole USART set-up. Value-initialised ({}) every field is zero,
// which is the state before the window is first shown.
struct UsartSettings {
  double CrystalMHz = 0;
  ChannelPair BaudRate{};
  ChannelPair SpeedDivisor{};  // 2 normal speed, 1 double speed (U2X)
  ChannelPair RegA{};          // UCSRnA, low 8 bits only
  ChannelPair RegB{};          // UCSRnB
  ChannelPair RegC{};          // UCSRnC
  ChannelPair Ubrr{};          // UBRR of the channel's last preview

  bool operator==(const UsartSettings&) const = default;
};

// 7.3728 MHz, 9600 baud, 8N1 at normal speed on both channels, everything
// off; channel 0 has URSEL set for the start-up MCU (a one-USART part).
void ResetSettings(UsartSettings& settings);

// The channel's UCSZ2:0 as a 3-bit number: 0b011 for 8 bits.
std::int32_t CharacterSizeCode(const UsartSettings& settings, int channel);

// True exactly for the name of a two-USART model ("ATMega64", "ATMega128"):
// case-sensitive, whole text.
bool IsDualUsartMcu(const std::string& mcu);

// URSEL of channel 0 is set for a one-USART MCU and clear for a two-USART
// one; no other bit or field changes.
void SelectMcu(UsartSettings& settings, const std::string& mcu);
