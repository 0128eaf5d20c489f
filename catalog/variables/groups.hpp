// Groups of variables that several lists hold together, each written once: the
// menus show them and the relations read them again as one.
#pragma once

#include <array>
#include <string_view>

#include "catalog/lists.hpp"

namespace dd::catalog::variables::groups {

// The values of the selected point of each editable table, which the table's
// status sums up.
inline constexpr auto kOutputTablePoint = Names({
    "manu_output_tab_val_meas",
    "manu_output_tab_val_temp",
    "manu_output_tab_val_c2_meas_val",
    "manu_output_tab_val_current",
});
inline constexpr auto kConcTablePoint = Names({
    "manu_conc_tab_conduct_org",
    "manu_conc_tab_concentration",
    "manu_conc_tab_temperature",
});
inline constexpr auto kAlphaTablePoint = Names({
    "manu_alpha_tab_temperature",
    "manu_alpha_tab_temp_coeff",
});

// What the selected current output is set up with, below its selection and type.
inline constexpr auto kOutputSettings =
    Concat(Names({"manu_output_lin_current_range", "manu_output_lin_low_meas", "manu_output_lin_low_temp",
                  "manu_output_lin_low_c2_meas_val", "manu_output_lin_high_meas", "manu_output_lin_high_temp",
                  "manu_output_lin_high_c2_meas_val", "manu_output_sim_value", "manu_output_tab_option",
                  "manu_output_tab_pair_count", "manu_output_tab_pair_select"}),
           kOutputTablePoint, Names({"manu_output_tab_status"}));

// What the selected relay does under its function.
inline constexpr auto kRelaySettings = Names({
    "manu_relay_enabled",
    "manu_relay_pv_switch_on",
    "manu_relay_temp_switch_on",
    "manu_relay_pv_switch_off",
    "manu_relay_temp_switch_off",
    "manu_relay_switch_on_delay",
    "manu_relay_switch_off_delay",
    "manu_relay_pv_alarm_threshold",
    "manu_relay_temp_alarm_threshold",
    "manu_relay_min_max",
    "manu_relay_PID_nominal_value",
    "manu_relay_PID_Kp",
    "manu_relay_PID_Tn",
    "manu_relay_PID_Tv",
    "manu_relay_PID_charac",
    "manu_relay_PID_mode",
    "manu_relay_PID_pulse_period",
    "manu_relay_PID_pulse_freq",
    "manu_relay_PID_switch_on_min",
    "manu_relay_PID_basic_load",
    "manu_relay_timer_clean_time",
    "manu_relay_timer_pause_time",
    "manu_relay_timer_pause_time_min",
    "manu_relay_clean_start_pulse",
    "manu_relay_clean_start_time",
    "manu_relay_clean_time",
    "manu_relay_clean_after_time",
    "manu_relay_clean_cycles",
    "manu_relay_clean_time_pause",
    "manu_relay_clean_time_pause_min",
    "manu_relay_clean_economy",
    "manu_relay_USP_switch_on",
    "manu_relay_USP_switch_on_delay",
    "manu_relay_USP_switch_off_delay",
});

// The values in the unit of the main measurement (meas_value_units).
inline constexpr auto kMainUnitValues = Names({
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
});

// The measurement's settings and the current input's, as a change of the
// operating mode has them read again.
inline constexpr auto kMeasurementSettings = Names({
    "manu_unit_display_concentration",
    "manu_format_display",
    "manu_unit_display_conductivity",
    "manu_cell_constant",
    "manu_resistance_cable",
    "manu_damping_measure_value",
    "manu_measurement_temperature",
    "manu_temperature_compensation",
    "manu_alpha_value",
    "manu_meas_value_temp_process",
    "manu_temperature_process_entry",
    "manu_temperature_offset",
    "manu_input_control_switch",
    "manu_input_switch_off_delay",
    "manu_input_switch_on_delay",
    "manu_input_off_limit",
    "manu_input_switch_off_dir",
    "manu_input_PID_control",
    "manu_input_intusion_ampl",
});

}  // namespace dd::catalog::variables::groups
