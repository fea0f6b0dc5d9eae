#include "devices/device_table.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace devices {

namespace {

#include "devices/device_table.inc"

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

const Usart* Device::FindUsart(int number) const {
  const auto found = std::find_if(Usarts.begin(), Usarts.end(),
                                  [number](const Usart& usart) { return usart.Number == number; });
  return found == Usarts.end() ? nullptr : &*found;
}

std::span<const Device> AllDevices() { return kDevices; }

const Device* FindDevice(std::string_view text) {
  const auto found = std::find_if(kDevices.begin(), kDevices.end(), [text](const Device& device) {
    return SameLetters(device.Mcu, text) || SameLetters(device.Name, text);
  });
  return found == kDevices.end() ? nullptr : &*found;
}

std::span<const std::string_view> UndeclaredDevices() { return kUndeclared; }

std::string_view AvrLibcVersion() { return kAvrLibcVersion; }

}  // namespace devices
