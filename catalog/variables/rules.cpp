/*
 * Display-format rules: one maps the display setting to a format, the other applies it by mode.
 */
#include "catalog/variables/rules.hpp"

#include "catalog/variables/condition.hpp"

namespace dd::catalog::variables {

std::string_view FormatOfDisplaySetting(const Values& values) {
  static constexpr Case<std::string_view> kFormats[] = {{0, ".3f"}, {1, ".2f"}, {2, ".1f"}, {3, ".0f"}};
  return Select(values, "manu_format_display", kFormats, std::string_view(".3f"));
}

std::string_view DisplaySettingFormat(const Values& values) {
  constexpr std::int16_t kConcentration = 2;
  // Mode 2 takes the setting, so setting 2 gives ".1f"; any other mode gives ".2f" whatever the
  // setting.
  return values.Equals("manu_mode", kConcentration) ? FormatOfDisplaySetting(values) : ".2f";
}

}  // namespace dd::catalog::variables
