// The unit holders: the unit fields of the device-specific commands. A holder
// with one entry has that entry's value as its largest.
#pragma once

#include "catalog/variables/row.hpp"
#include "catalog/variables/texts.hpp"

namespace dd::catalog::variables::unit_holders {

// clang-format off
inline constexpr Entry kNoUnit[] = {{251, ""}};
inline constexpr Entry kDegrees[] = {
    {32, texts::kDegC, "Degrees Celsius|fr|Degrés Celsius|de|Grad Celsius|kt|.b.Deg .e.serusiusu"}};
inline constexpr Entry kMilliamperes[] = {
    {39, texts::kMilliampere, "Milliamperes|fr|Milliampères|de|Milliampere|kt|miriannpea"}};
inline constexpr Entry kAlpha[] = {{244, texts::kPercentPerKelvin}};
inline constexpr Entry kCellConstant[] = {{243, texts::kPerCentimetre}};
inline constexpr Entry kResistance[] = {{37, texts::kOhm}};
inline constexpr Entry kSeconds[] = {{51, texts::kSeconds}};
inline constexpr Entry kMinutes[] = {{50, texts::kMinutes}};
inline constexpr Entry kPercent[] = {{57, texts::kPercent}};
inline constexpr Entry kConductivity[] = {{66, texts::kMilliSiemensPerCm}};

// A holder without entries: the unit code as the device sends it.
constexpr VariableRow Numeric(std::string_view name) {
  return {.name = name, .label = "", .classes = Classes({3}), .type = Unsigned(1)};
}
constexpr VariableRow Holding(std::string_view name, std::span<const Entry, 1> entry) {
  return {.name = name, .label = "", .handling = Handling::kRead, .classes = Classes({3}),
          .type = Enumerated(entry, entry[0].value)};
}

inline constexpr VariableRow kUnitHolders[] = {
    Numeric("unit_manu_mode"),
    Numeric("unit_manu_conc_tab_concentration"),
    Numeric("unit_manu_alarm_delay"),
    Holding("unit_none", kNoUnit),
    Holding("unit_deg", kDegrees),
    Holding("unit_mA", kMilliamperes),
    Holding("unit_alpha", kAlpha),
    Holding("unit_cell_const", kCellConstant),
    Holding("unit_resist", kResistance),
    Holding("unit_sec", kSeconds),
    Holding("unit_min", kMinutes),
    Holding("unit_percent", kPercent),
    Holding("unit_mS_cm", kConductivity),
};
// clang-format on

}  // namespace dd::catalog::variables::unit_holders
