// Attributes that follow current values and are shared by several variables.
#pragma once

#include <string_view>

#include "catalog/variables/values.hpp"

namespace dd::catalog::variables {

// The device's S option, 0 without it: several attributes offer more with it.
inline constexpr VariableName kSOption = "manu_s_version_enabled";

// The format the display setting asks for: ".3f", ".2f", ".1f" or ".0f" by
// "manu_format_display", ".3f" for any other setting.
std::string_view FormatOfDisplaySetting(const Values& values);

// The display format of a value of the primary measurement: the display
// setting's in concentration mode, ".2f" in every other mode.
std::string_view DisplaySettingFormat(const Values& values);

}  // namespace dd::catalog::variables
