#pragma once

#include <span>
#include <string_view>

// Every classic-USART AVR of avr-libc's io headers, as devices/generate_table.py
// reads them from avr-gcc's preprocessor (devices/device_table.inc). Names are
// avr-libc's, as firmware writes them; the table needs no avr-libc to be used.
namespace devices {

// A register bit: avr-libc's name and its position, 0 to 7. An empty name
// (position -1) is a bit the USART does not have.
struct Bit {
  std::string_view Name;
  int Position = -1;
};

struct Usart {
  int Number;  // n of USARTn; 0 where avr-libc names the registers UDR, UCSRA, ...
  // The registers.
  std::string_view Udr, Ucsra, Ucsrb, Ucsrc, Ubrrh, Ubrrl;
  // UCSRnA
  Bit U2x, Mpcm;
  // UCSRnB
  Bit Rxcie, Txcie, Udrie, Rxen, Txen, Ucsz2;
  // UCSRnC. Where UBRRnH and UCSRnC share one address, a write to UCSRnC
  // sets URSELn and one to UBRRnH clears it; elsewhere Ursel is empty.
  bool SharedAddress;
  Bit Ursel;
  // The mode field: one bit UMSELn (ModeWidth 1, Umsel1 empty) or the two
  // bits UMSELn1:0 (ModeWidth 2, Umsel0 the low one).
  int ModeWidth;
  Bit Umsel0, Umsel1;
  Bit Upm1, Upm0, Usbs, Ucsz1, Ucsz0, Ucpol;
  // The interrupt vectors, as ISR() takes them: receive complete, data
  // register empty, transmit complete.
  std::string_view RxcVector, UdreVector, TxcVector;
};

struct Device {
  std::string_view Mcu;           // avr-gcc's -mmcu name, "atmega328p"
  std::string_view Name;          // the data sheet's spelling, "ATmega328P"
  std::span<const Usart> Usarts;  // by number

  // The USART of that number, or nullptr when the device has none.
  const Usart* FindUsart(int number) const;
};

// The devices, sorted by -mmcu name.
std::span<const Device> AllDevices();

// The device of that -mmcu name or data-sheet spelling, in any case
// ("atmega328p", "ATmega328P", "ATMEGA328P"); nullptr when none.
const Device* FindDevice(std::string_view text);

// Devices avr-gcc accepts but whose registers avr-libc does not declare
// (e.g. atmega328pb), by -mmcu name; none of them is in AllDevices().
std::span<const std::string_view> UndeclaredDevices();

// The avr-libc version the table was read from.
std::string_view AvrLibcVersion();

}  // namespace devices
