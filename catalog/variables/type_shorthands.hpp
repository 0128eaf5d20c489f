// Type rows and the No/Yes entries that recur among the device's own variables.
#pragma once

#include "catalog/variables/row.hpp"
#include "catalog/variables/rules.hpp"
#include "catalog/variables/texts.hpp"

namespace dd::catalog::variables {

// A float with limits, shown and edited in one format.
constexpr TypeRow FloatIn(Limit min, Limit max, Text format) {
  return {.kind = TypeKind::Float, .min = min, .max = max, .display = format, .edit = format};
}

// A value of the primary measurement: shown as the display setting asks, edited "%G".
inline constexpr TypeRow kMeasuredFloat{.kind = TypeKind::Float, .displayRule = DisplaySettingFormat};

// A process temperature: -35 to 250 degC, shown and edited to a tenth.
inline constexpr TypeRow kTemperatureFloat = FloatIn(Int(-35), Int(250), ".1f");

// An unsigned integer with limits, shown and edited in one format.
constexpr TypeRow UnsignedIn(std::int16_t size, Limit min, Limit max, Text format) {
  return Unsigned(size, min, max, format, format);
}

// A delay of the relays and alarms: 0 to 2000, shown and edited in four digits.
inline constexpr TypeRow kDelay = UnsignedIn(2, Int(0), Int(2000), "4u");

// An enumeration of size 1 whose entries follow current values.
constexpr TypeRow EnumeratedBy(EntriesRule rule, std::int32_t maxValue) {
  return {.kind = TypeKind::Enumerated, .size = 1, .maxValue = maxValue, .entriesRule = rule};
}

inline constexpr Entry kNoYes[] = {{0, texts::kNo}, {1, texts::kYes}};

}  // namespace dd::catalog::variables
