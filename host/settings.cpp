/*
 * Reads the device access code from an environment variable and uses the default when the variable
 * is unset; a value that is set but malformed throws instead.
 */
#include "host/settings.hpp"

#include <cstdlib>
#include <string>

#include "host/error.hpp"

namespace dd {

std::int32_t ParseDeviceAccessCode(std::string_view text, std::string_view source) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Only 10 through 99 pass; "07", "7", "4a" and an empty value all throw.
  if (text.size() != 2 || !digit(text[0]) || !digit(text[1]) || text[0] == '0') {
    throw Error(hresult::kInvalidArg, std::string(source),
                "the device access code must be two decimal digits, the first of them not zero");
  }
  return (text[0] - '0') * 10 + (text[1] - '0');
}

ComponentSettings SettingsFromEnvironment() {
  const std::string variable(kDeviceAccessCodeVariable);
  const char* value = std::getenv(variable.c_str());
  if (!value) return {kDefaultDeviceAccessCode};
  return {ParseDeviceAccessCode(value, variable)};
}

}  // namespace dd
