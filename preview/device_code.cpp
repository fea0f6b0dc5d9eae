#include "preview/device_code.h"

#include "settings/failure.h"

// Stands in until the generator is built.
std::string DeviceCode(const devices::Device&, const std::vector<UsartChoice>&) {
  throw Failure("not built");
}
