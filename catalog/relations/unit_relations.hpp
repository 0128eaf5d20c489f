// The unit relations: the variable that holds the unit of a group of others.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "catalog/lists.hpp"
#include "catalog/variables/groups.hpp"

namespace dd::catalog::relations {

// One relation per row: `unit` names the variable whose value is the unit, and `dependents` the
// variables shown in that unit. The span views one of the kDependents lists below, which are
// namespace-scope constants and so outlive every row that points at them.
struct UnitRelation {
  std::string_view name;
  std::string_view unit;
  std::span<const std::string_view> dependents;
};

namespace unit {

namespace units_sensor_units {
// The sensor limits and the minimum span all take meas_sensor_units.
inline constexpr auto kDependents = Names({
    "meas_upper_sensor_limit",
    "meas_lower_sensor_limit",
    "meas_minimum_span",
});
}  // namespace units_sensor_units

namespace units_manu_conduct_unit {
// manu_analog_value followed by every name in variables::groups::kMainUnitValues, so a change to
// that group changes this relation too.
inline constexpr auto kDependents = Concat(Names({"manu_analog_value"}), variables::groups::kMainUnitValues);
}  // namespace units_manu_conduct_unit

namespace units_meas_value_units_sv {
inline constexpr auto kDependents = Names({
    "manu_meas_value_sv",
});
}  // namespace units_meas_value_units_sv

namespace units_manu_conc_unit {
inline constexpr auto kDependents = Names({
    "manu_conc_tab_concentration",
});
}  // namespace units_manu_conc_unit

namespace units_manu_alarm_delay {
// Both delays follow manu_alarm_delay_unit, whose entries are seconds or minutes.
inline constexpr auto kDependents = Names({
    "manu_alarm_delay",
    "manu_check_error_delay",
});
}  // namespace units_manu_alarm_delay

}  // namespace unit

// In registration order.
inline constexpr auto kUnitRelations = std::to_array<UnitRelation>({
    {"units_sensor_units", "meas_sensor_units", unit::units_sensor_units::kDependents},
    {"units_manu_conduct_unit", "meas_value_units", unit::units_manu_conduct_unit::kDependents},
    {"units_meas_value_units_sv", "meas_value_units_sv", unit::units_meas_value_units_sv::kDependents},
    {"units_manu_conc_unit", "manu_unit_display_concentration", unit::units_manu_conc_unit::kDependents},
    {"units_manu_alarm_delay", "manu_alarm_delay_unit", unit::units_manu_alarm_delay::kDependents},
});

}  // namespace dd::catalog::relations
