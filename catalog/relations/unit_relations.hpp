// The unit relations: the variable that holds the unit of a group of others.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace dd::catalog::relations {

struct UnitRelation {
  std::string_view name;
  std::string_view unit;
  std::span<const std::string_view> dependents;
};

namespace unit {

namespace units_sensor_units {
inline constexpr std::array<std::string_view, 3> kDependents = {
    "meas_upper_sensor_limit",
    "meas_lower_sensor_limit",
    "meas_minimum_span",
};
}  // namespace units_sensor_units

namespace units_manu_conduct_unit {
inline constexpr std::array<std::string_view, 17> kDependents = {
    "manu_analog_value",
    "manu_meas_value_main",
    "manu_output_lin_low_meas",
    "manu_output_lin_low_c2_meas_val",
    "manu_output_lin_high_meas",
    "manu_output_lin_high_c2_meas_val",
    "manu_output_tab_val_meas",
    "manu_output_tab_val_c2_meas_val",
    "manu_relay_pv_switch_on",
    "manu_relay_pv_switch_off",
    "manu_relay_pv_alarm_threshold",
    "manu_relay_PID_nominal_value",
    "meas_upper_range_value",
    "meas_lower_range_value",
    "manu_check_threshold_low_pv",
    "manu_check_threshold_high_pv",
    "manu_check_limit_value_pv",
};
}  // namespace units_manu_conduct_unit

namespace units_meas_value_units_sv {
inline constexpr std::array<std::string_view, 1> kDependents = {
    "manu_meas_value_sv",
};
}  // namespace units_meas_value_units_sv

namespace units_manu_conc_unit {
inline constexpr std::array<std::string_view, 1> kDependents = {
    "manu_conc_tab_concentration",
};
}  // namespace units_manu_conc_unit

namespace units_manu_alarm_delay {
inline constexpr std::array<std::string_view, 2> kDependents = {
    "manu_alarm_delay",
    "manu_check_error_delay",
};
}  // namespace units_manu_alarm_delay

}  // namespace unit

// In registration order.
inline constexpr std::array<UnitRelation, 5> kUnitRelations = {{
    {"units_sensor_units", "meas_sensor_units", unit::units_sensor_units::kDependents},
    {"units_manu_conduct_unit", "meas_value_units", unit::units_manu_conduct_unit::kDependents},
    {"units_meas_value_units_sv", "meas_value_units_sv", unit::units_meas_value_units_sv::kDependents},
    {"units_manu_conc_unit", "manu_unit_display_concentration", unit::units_manu_conc_unit::kDependents},
    {"units_manu_alarm_delay", "manu_alarm_delay_unit", unit::units_manu_alarm_delay::kDependents},
}};

}  // namespace dd::catalog::relations
