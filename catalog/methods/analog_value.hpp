// dynamic_variables[1].ANALOG_VALUE as the loop-test bodies resolve it when the
// statement runs: the variable's name, or "!Nothing!" after the site's message.
#pragma once

#include <string>

#include "catalog/diagnostics.hpp"

namespace dd::catalog::methods {

// Where one resolution stands in the source: the first position is reported
// when the element is no collection, the second when the member is missing or
// no variable.
struct AnalogValueSite {
  SourcePosition element;
  SourcePosition member;
};

constexpr AnalogValueSite Site(std::int16_t line, std::int16_t column, std::int16_t memberColumn) {
  return {{kCommon7_2, line, column}, {kCommon7_2, line, memberColumn}};
}

namespace sites {
inline constexpr AnalogValueSite kChoice4mA = Site(64, 79, 85);
inline constexpr AnalogValueSite kChoice20mA = Site(68, 79, 85);
inline constexpr AnalogValueSite kChoiceOther = Site(73, 103, 109);
inline constexpr AnalogValueSite kFixed = Site(107, 84, 90);
inline constexpr AnalogValueSite kLeaving = Site(435, 63, 69);
}  // namespace sites

inline constexpr std::string_view kNothingName = "!Nothing!";

// A missing array or element gives "!Nothing!" without a message.
std::string ResolveAnalogValue(const Request& request, const AnalogValueSite& at);

}  // namespace dd::catalog::methods
