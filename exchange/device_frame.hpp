// One exchange with a device, above the bytes: the request as the host builds
// it from a command's description, and the answer read back the same way.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/variant.hpp"

namespace refhost {

// One request as the host sends it, built from the command's description.
struct DeviceFrame {
  std::int32_t command = 0;
  std::int32_t transaction = 0;
  std::int32_t operation = 0;                                // 0 Read, 1 Write, 2 Command
  std::vector<std::pair<std::string, dd::Variant>> request;  // the named fields, in frame order
  std::vector<std::string> index;  // the request fields that select a member rather than carry a value
  std::vector<std::string> reply;  // the named reply fields after the two status bytes
  std::vector<std::pair<std::int32_t, std::int32_t>> codes;  // the command's response codes: code, type
};

struct DeviceAnswer {
  std::uint8_t responseCode = 0;
  std::uint8_t deviceStatus = 0;
  std::uint8_t commStatus = 0;                              // the line is clean in the simulation
  bool carriesData = true;                                  // false: an error reply, which carries no data
  std::vector<std::pair<std::string, dd::Variant>> values;  // the reply fields, in frame order
};

}  // namespace refhost
