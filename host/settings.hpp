// The component's own settings. The device access code unlocks the device, so
// it is not built in: it comes from the environment here and from the
// component's registry key on Windows, with a default for an unconfigured host.
// It is never logged, shown or put into a message.
#pragma once

#include <cstdint>
#include <string_view>

namespace dd {

struct ComponentSettings {
  std::int32_t deviceAccessCode;
};

inline constexpr std::int32_t kDefaultDeviceAccessCode = 58;
inline constexpr std::string_view kDeviceAccessCodeVariable = "DD_DEVICE_ACCESS_CODE";

// Exactly two decimal digits, 10 to 99. Anything else is a dd::Error from
// `source`, whose message does not repeat the rejected text.
std::int32_t ParseDeviceAccessCode(std::string_view text, std::string_view source);

// DD_DEVICE_ACCESS_CODE when set, else the default; a malformed value fails.
ComponentSettings SettingsFromEnvironment();

}  // namespace dd
