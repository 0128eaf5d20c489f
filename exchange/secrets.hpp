// What nothing may show or keep: the access code, and how the host shows it instead.
#pragma once

#include <string_view>

namespace refhost {

// The parameter that unlocks (the access code) or locks (anything else) the device.
inline constexpr std::string_view kAccessCodeParameter = "manu_alarm_enable_code";
// What the host shows instead of the access code.
inline constexpr std::string_view kMasked = "**";

}  // namespace refhost
