// Unit texts that a unit holder shares with the device values it stands for.
#pragma once

#include <string_view>

namespace dd::catalog::variables::texts {

inline constexpr std::string_view kPercentPerKelvin = "%/K";
inline constexpr std::string_view kPerCentimetre = "1/cm";

}  // namespace dd::catalog::variables::texts
