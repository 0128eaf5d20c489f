// The refresh relations: which variables the host reads again (update list) when
// others change (watch list). Entries are added in this order, repeated names included.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "catalog/lists.hpp"
#include "catalog/variables/groups.hpp"

namespace dd::catalog::relations {

struct RefreshRelation {
  // The relation's registered name. ComputeRefresh does not read it; it goes by position only.
  std::string_view name;
  // Views of arrays with static storage, defined here or in the variable groups. Every name must
  // be a registered variable or the build fails.
  std::span<const std::string_view> update;
  // Can be a whole group, as in the table status rows below, so a change to any of its variables
  // counts.
  std::span<const std::string_view> watch;
};

namespace refresh {

namespace groups = variables::groups;

namespace refresh_meas_value_units {
// The unit variable comes first, then the main unit values group. Concat keeps that order, so with
// a group of n names the update list holds n + 1 references.
inline constexpr auto kUpdate = Concat(Names({"meas_value_units"}), groups::kMainUnitValues);
// Either display unit changing re-reads the same list.
inline constexpr auto kWatch = Names({
    "manu_unit_display_conductivity",
    "manu_unit_display_concentration",
});
}  // namespace refresh_meas_value_units

namespace refresh_manu_mode {
// Four single names, then four groups in this order. refresh_main ends its update list with the
// same four groups in the same order.
inline constexpr auto kUpdate =
    Concat(Names({"meas_value_units", "manu_unit_display_conductivity", "manu_unit_display_concentration",
                  "manu_output_select_output"}),
           groups::kOutputSettings, groups::kRelaySettings, groups::kMainUnitValues, groups::kMeasurementSettings);
// manu_mode is also in refresh_main's watch list.
inline constexpr auto kWatch = Names({
    "manu_mode",
});
}  // namespace refresh_manu_mode

namespace refresh_manu_format_display {
// Concentration and unit names first, then the main unit values, then the second output's unit,
// then the output settings.
inline constexpr auto kUpdate =
    Concat(Names({"manu_conc_tab_concentration", "meas_value_units"}), groups::kMainUnitValues,
           Names({"manu_output2_select_unit"}), groups::kOutputSettings);
// A new display format re-reads the concentration column as well as the units.
inline constexpr auto kWatch = Names({
    "manu_format_display",
});
}  // namespace refresh_manu_format_display

namespace refresh_manu_temperature_process_entry {
// This row and the next update each other's watched variable: a new process temperature entry
// re-reads the offset, and a new offset re-reads the entry.
inline constexpr auto kUpdate = Names({
    "manu_temperature_offset",
});
// The entry itself, which the next row updates.
inline constexpr auto kWatch = Names({
    "manu_temperature_process_entry",
});
}  // namespace refresh_manu_temperature_process_entry

namespace refresh_manu_temperature_offset {
// Mirror of the row above.
inline constexpr auto kUpdate = Names({
    "manu_temperature_process_entry",
});
// The offset, which the row above updates.
inline constexpr auto kWatch = Names({
    "manu_temperature_offset",
});
}  // namespace refresh_manu_temperature_offset

namespace refresh_manu_output_select_output {
// Selecting another output re-reads its type, then the whole output settings group.
inline constexpr auto kUpdate = Concat(Names({"manu_output_select_type"}), groups::kOutputSettings);
// The same output selector that refresh_manu_mode also updates.
inline constexpr auto kWatch = Names({
    "manu_output_select_output",
});
}  // namespace refresh_manu_output_select_output

namespace refresh_manu_output_select_type {
// Refers to the group array itself, not a copy, so the update list is exactly kOutputSettings.
inline constexpr const auto& kUpdate = groups::kOutputSettings;
// A change of type re-reads the same group the output selector row ends with.
inline constexpr auto kWatch = Names({
    "manu_output_select_type",
});
}  // namespace refresh_manu_output_select_type

namespace refresh_manu_output_tab_option {
// A new table option re-reads the selected pair and the status. Unlike the pair count and pair
// select rows, it does not re-read the point values.
inline constexpr auto kUpdate = Names({
    "manu_output_tab_pair_select",
    "manu_output_tab_status",
});
// Watched alone; the pair select row below updates it in turn.
inline constexpr auto kWatch = Names({
    "manu_output_tab_option",
});
}  // namespace refresh_manu_output_tab_option

namespace refresh_manu_output_tab_pair_count {
// A new pair count re-reads the selection, then every variable of the point group, then the status
// last.
inline constexpr auto kUpdate =
    Concat(Names({"manu_output_tab_pair_select"}), groups::kOutputTablePoint, Names({"manu_output_tab_status"}));
// Watched alone; no other row in this file updates the pair count.
inline constexpr auto kWatch = Names({
    "manu_output_tab_pair_count",
});
}  // namespace refresh_manu_output_tab_pair_count

namespace refresh_manu_output_tab_pair_select {
// Selecting a pair re-reads the option, then the point group, then the status.
inline constexpr auto kUpdate =
    Concat(Names({"manu_output_tab_option"}), groups::kOutputTablePoint, Names({"manu_output_tab_status"}));
// The selection, which the option and pair count rows update.
inline constexpr auto kWatch = Names({
    "manu_output_tab_pair_select",
});
}  // namespace refresh_manu_output_tab_pair_select

namespace refresh_manu_output_tab_status {
// Updates only the status, the variable that the other output table rows also end with.
inline constexpr auto kUpdate = Names({
    "manu_output_tab_status",
});
// A reference to the point group: editing any of its variables re-reads only the status.
inline constexpr const auto& kWatch = groups::kOutputTablePoint;
}  // namespace refresh_manu_output_tab_status

namespace refresh_manu_relay_select_relay {
// Selecting a relay re-reads its function, then the relay settings group.
inline constexpr auto kUpdate = Concat(Names({"manu_relay_function"}), groups::kRelaySettings);
// The same selector is also part of refresh_main's update list.
inline constexpr auto kWatch = Names({
    "manu_relay_select_relay",
});
}  // namespace refresh_manu_relay_select_relay

namespace refresh_manu_relay_function {
// The whole relay settings group, by reference.
inline constexpr const auto& kUpdate = groups::kRelaySettings;
// The function, which the relay selector row updates.
inline constexpr auto kWatch = Names({
    "manu_relay_function",
});
}  // namespace refresh_manu_relay_function

namespace refresh_manu_relay_pv_switch_on {
// This row and the next three share one update list, manu_relay_min_max, and differ only in the
// single switch point each one watches.
inline constexpr auto kUpdate = Names({
    "manu_relay_min_max",
});
// Switch-on point of the process value.
inline constexpr auto kWatch = Names({
    "manu_relay_pv_switch_on",
});
}  // namespace refresh_manu_relay_pv_switch_on

namespace refresh_manu_relay_pv_switch_off {
// Same update as the row above.
inline constexpr auto kUpdate = Names({
    "manu_relay_min_max",
});
// Switch-off point of the process value.
inline constexpr auto kWatch = Names({
    "manu_relay_pv_switch_off",
});
}  // namespace refresh_manu_relay_pv_switch_off

namespace refresh_manu_relay_temp_switch_on {
// Temperature counterparts of the two rows above.
inline constexpr auto kUpdate = Names({
    "manu_relay_min_max",
});
// Temperature switch-on point.
inline constexpr auto kWatch = Names({
    "manu_relay_temp_switch_on",
});
}  // namespace refresh_manu_relay_temp_switch_on

namespace refresh_manu_relay_temp_switch_off {
// Same update once more, for the last of the four switch points.
inline constexpr auto kUpdate = Names({
    "manu_relay_min_max",
});
// Temperature switch-off point.
inline constexpr auto kWatch = Names({
    "manu_relay_temp_switch_off",
});
}  // namespace refresh_manu_relay_temp_switch_off

namespace refresh_manu_conc_tab_edit {
// The widest of the concentration table rows: option, point number and selection, then the point
// group, then the status.
inline constexpr auto kUpdate =
    Concat(Names({"manu_conc_tab_option", "manu_conc_tab_point_number", "manu_conc_tab_point_select"}),
           groups::kConcTablePoint, Names({"manu_conc_tab_status"}));
// The edit setting alone, which no other row in this file updates.
inline constexpr auto kWatch = Names({
    "manu_conc_tab_edit",
});
}  // namespace refresh_manu_conc_tab_edit

namespace refresh_manu_conc_tab_option {
// Like the output table option row: selection and status only, no point values.
inline constexpr auto kUpdate = Names({
    "manu_conc_tab_point_select",
    "manu_conc_tab_status",
});
// The option, which the point select row updates.
inline constexpr auto kWatch = Names({
    "manu_conc_tab_option",
});
}  // namespace refresh_manu_conc_tab_option

namespace refresh_manu_conc_tab_point_number {
// Follows the output pair count row: selection, point group, status.
inline constexpr auto kUpdate =
    Concat(Names({"manu_conc_tab_point_select"}), groups::kConcTablePoint, Names({"manu_conc_tab_status"}));
// The point number, which the edit row updates.
inline constexpr auto kWatch = Names({
    "manu_conc_tab_point_number",
});
}  // namespace refresh_manu_conc_tab_point_number

namespace refresh_manu_conc_tab_point_select {
// Follows the output pair select row: option, point group, status.
inline constexpr auto kUpdate =
    Concat(Names({"manu_conc_tab_option"}), groups::kConcTablePoint, Names({"manu_conc_tab_status"}));
// The selection, which the edit, option and point number rows update.
inline constexpr auto kWatch = Names({
    "manu_conc_tab_point_select",
});
}  // namespace refresh_manu_conc_tab_point_select

namespace refresh_manu_conc_tab_status {
// Only the status is re-read.
inline constexpr auto kUpdate = Names({
    "manu_conc_tab_status",
});
// Editing any variable of kConcTablePoint re-reads the status.
inline constexpr const auto& kWatch = groups::kConcTablePoint;
}  // namespace refresh_manu_conc_tab_status

namespace refresh_manu_alpha_tab_option {
// The alpha table rows repeat the concentration table pattern, but without an edit row.
inline constexpr auto kUpdate = Names({
    "manu_alpha_tab_point_select",
    "manu_alpha_tab_status",
});
// The option, which the alpha point select row updates.
inline constexpr auto kWatch = Names({
    "manu_alpha_tab_option",
});
}  // namespace refresh_manu_alpha_tab_option

namespace refresh_manu_alpha_tab_point_number {
// Selection, point group, then status.
inline constexpr auto kUpdate =
    Concat(Names({"manu_alpha_tab_point_select"}), groups::kAlphaTablePoint, Names({"manu_alpha_tab_status"}));
// The point number; no other row in this file updates it.
inline constexpr auto kWatch = Names({
    "manu_alpha_tab_point_number",
});
}  // namespace refresh_manu_alpha_tab_point_number

namespace refresh_manu_alpha_tab_point_select {
// Option, point group, then status.
inline constexpr auto kUpdate =
    Concat(Names({"manu_alpha_tab_option"}), groups::kAlphaTablePoint, Names({"manu_alpha_tab_status"}));
// The selection, which the option and point number rows update.
inline constexpr auto kWatch = Names({
    "manu_alpha_tab_point_select",
});
}  // namespace refresh_manu_alpha_tab_point_select

namespace refresh_manu_alpha_tab_status {
// The status follows the alpha point group, as in the other two tables.
inline constexpr auto kUpdate = Names({
    "manu_alpha_tab_status",
});
// By reference: a change to any alpha point variable re-reads the status.
inline constexpr const auto& kWatch = groups::kAlphaTablePoint;
}  // namespace refresh_manu_alpha_tab_status

namespace refresh_manu_alarm_error_code_select {
// Selecting an error code re-reads the four alarm settings listed, in this order.
inline constexpr auto kUpdate = Names({
    "manu_alarm_error_state",
    "manu_alarm_contact_enabled",
    "manu_alarm_current_enabled",
    "manu_alarm_cleaning_trigger",
});
// The code selector, which refresh_main also updates.
inline constexpr auto kWatch = Names({
    "manu_alarm_error_code_select",
});
}  // namespace refresh_manu_alarm_error_code_select

namespace refresh_main {
// Every value it reads, once each; the groups follow again as a change of mode has them.
inline constexpr auto kEachOnce = Names({
    "physical_signaling_code",
    "device_type",
    "xmtr_specific_status_0",
    "xmtr_specific_status_1",
    "xmtr_specific_status_2",
    "xmtr_specific_status_3",
    "response_preambles",
    "burst_command_number",
    "burst_mode_select",
    "manu_meas_value_main",
    "manu_meas_value_sv",
    "manu_meas_value_temperature",
    "manu_unit_display_concentration",
    "manu_format_display",
    "manu_unit_display_conductivity",
    "manu_damping_measure_value",
    "manu_analog_value",
    "manu_measurement_temperature",
    "manu_temperature_compensation",
    "manu_alpha_value",
    "manu_meas_value_temp_process",
    "manu_cell_constant",
    "manu_resistance_cable",
    "manu_temperature_process_entry",
    "manu_temperature_offset",
    "manu_input_control_switch",
    "manu_input_switch_off_delay",
    "manu_input_switch_on_delay",
    "manu_input_off_limit",
    "manu_input_switch_off_dir",
    "manu_input_PID_control",
    "manu_input_intusion_ampl",
    "manu_output_select_output",
    "manu_output2_select_unit",
    "manu_output_select_type",
    "manu_output_lin_current_range",
    "manu_output_lin_low_meas",
    "manu_output_lin_low_temp",
    "manu_output_lin_low_c2_meas_val",
    "manu_output_lin_high_meas",
    "manu_output_lin_high_temp",
    "manu_output_lin_high_c2_meas_val",
    "manu_output_sim_value",
    "manu_output_tab_option",
    "manu_output_tab_pair_count",
    "manu_output_tab_pair_select",
    "manu_output_tab_val_meas",
    "manu_output_tab_val_temp",
    "manu_output_tab_val_c2_meas_val",
    "manu_output_tab_val_current",
    "manu_output_tab_status",
    "manu_relay_select_relay",
    "manu_relay_function",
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
    "manu_conc_tab_actual",
    "manu_conc_tab_edit",
    "manu_conc_tab_option",
    "manu_conc_tab_point_number",
    "manu_conc_tab_point_select",
    "manu_conc_tab_conduct_org",
    "manu_conc_tab_concentration",
    "manu_conc_tab_temperature",
    "manu_conc_tab_status",
    "manu_alpha_tab_option",
    "manu_alpha_tab_point_number",
    "manu_alpha_tab_point_select",
    "manu_alpha_tab_temperature",
    "manu_alpha_tab_temp_coeff",
    "manu_alpha_tab_status",
    "manu_check_polarity_control",
    "manu_check_threshold_enabled",
    "manu_check_error_delay",
    "manu_check_threshold_low_pv",
    "manu_check_threshold_high_pv",
    "manu_check_monitoring_enabled",
    "manu_check_low_alarm_time_max",
    "manu_check_high_alarm_time_max",
    "manu_check_limit_value_pv",
    "phys_actual_error_code",
    "manu_alarm_contact_type",
    "manu_alarm_delay_unit",
    "manu_alarm_delay",
    "manu_alarm_error_code_select",
    "manu_alarm_error_state",
    "manu_alarm_contact_enabled",
    "manu_alarm_current_enabled",
    "manu_alarm_cleaning_trigger",
    "manu_hold_configuration",
    "manu_hold_time",
    "manu_s_version_enabled",
    "manu_cleaning_function_enabled",
    "phys_tag_desc",
    "phys_device_bus_address",
    "manu_SW_version",
    "manu_Serial_No",
    "manu_contact_number",
    "manu_relay_number",
    "variable_array_main_index",
    "variable_array_index_manu_mode",
    "variable_array_index_manu_mode_1",
    "unit_manu_mode",
    "variable_array_index_2_lin",
    "variable_array_index_2_lin_c2_meas_val",
    "variable_array_index_2_sim",
    "variable_array_index_2_tab",
    "variable_array_index_2_tab_c2_meas_val",
    "variable_array_index_4_pvtemp",
    "variable_array_index_4_PID",
    "variable_array_index_4_timer",
    "variable_array_index_4_clean",
    "variable_array_index_4_USP",
    "unit_manu_conc_tab_concentration",
    "unit_manu_alarm_delay",
    "unit_none",
    "unit_deg",
    "unit_mA",
    "unit_alpha",
    "unit_cell_const",
    "unit_resist",
    "unit_sec",
    "unit_min",
    "unit_percent",
    "unit_mS_cm",
    "meas_value_units",
    "meas_value_units_sv",
    "meas_analog_value",
    "meas_percent_range",
    "meas_sensor_units",
    "meas_upper_sensor_limit",
    "meas_lower_sensor_limit",
    "meas_minimum_span",
    "meas_sensor_serial_number",
    "meas_alarm_select",
    "meas_transfer_function",
    "meas_upper_range_value",
    "meas_lower_range_value",
    "meas_damping_value",
});
// The full list first, then the four groups in the order refresh_manu_mode uses. A name that is
// also in a group appears twice and gets two references from ComputeRefresh.
inline constexpr auto kUpdate = Concat(kEachOnce, groups::kMainUnitValues, groups::kOutputSettings,
                                       groups::kRelaySettings, groups::kMeasurementSettings);
// A change of any of these three re-reads the whole update list. manu_mode is also watched by
// refresh_manu_mode.
inline constexpr auto kWatch = Names({
    "manu_alarm_enable_code",
    "manu_mode",
    "manu_reset_device",
});
// The count of kEachOnce plus the four groups. Resizing a group or editing the list without
// updating 255 fails the build.
static_assert(kUpdate.size() == 255);
}  // namespace refresh_main

}  // namespace refresh

// In registration order.
inline constexpr auto kRefreshRelations = std::to_array<RefreshRelation>({
    {"refresh_meas_value_units", refresh::refresh_meas_value_units::kUpdate, refresh::refresh_meas_value_units::kWatch},
    {"refresh_manu_mode", refresh::refresh_manu_mode::kUpdate, refresh::refresh_manu_mode::kWatch},
    {"refresh_manu_format_display", refresh::refresh_manu_format_display::kUpdate,
     refresh::refresh_manu_format_display::kWatch},
    {"refresh_manu_temperature_process_entry", refresh::refresh_manu_temperature_process_entry::kUpdate,
     refresh::refresh_manu_temperature_process_entry::kWatch},
    {"refresh_manu_temperature_offset", refresh::refresh_manu_temperature_offset::kUpdate,
     refresh::refresh_manu_temperature_offset::kWatch},
    {"refresh_manu_output_select_output", refresh::refresh_manu_output_select_output::kUpdate,
     refresh::refresh_manu_output_select_output::kWatch},
    {"refresh_manu_output_select_type", refresh::refresh_manu_output_select_type::kUpdate,
     refresh::refresh_manu_output_select_type::kWatch},
    {"refresh_manu_output_tab_option", refresh::refresh_manu_output_tab_option::kUpdate,
     refresh::refresh_manu_output_tab_option::kWatch},
    {"refresh_manu_output_tab_pair_count", refresh::refresh_manu_output_tab_pair_count::kUpdate,
     refresh::refresh_manu_output_tab_pair_count::kWatch},
    {"refresh_manu_output_tab_pair_select", refresh::refresh_manu_output_tab_pair_select::kUpdate,
     refresh::refresh_manu_output_tab_pair_select::kWatch},
    {"refresh_manu_output_tab_status", refresh::refresh_manu_output_tab_status::kUpdate,
     refresh::refresh_manu_output_tab_status::kWatch},
    {"refresh_manu_relay_select_relay", refresh::refresh_manu_relay_select_relay::kUpdate,
     refresh::refresh_manu_relay_select_relay::kWatch},
    {"refresh_manu_relay_function", refresh::refresh_manu_relay_function::kUpdate,
     refresh::refresh_manu_relay_function::kWatch},
    {"refresh_manu_relay_pv_switch_on", refresh::refresh_manu_relay_pv_switch_on::kUpdate,
     refresh::refresh_manu_relay_pv_switch_on::kWatch},
    {"refresh_manu_relay_pv_switch_off", refresh::refresh_manu_relay_pv_switch_off::kUpdate,
     refresh::refresh_manu_relay_pv_switch_off::kWatch},
    {"refresh_manu_relay_temp_switch_on", refresh::refresh_manu_relay_temp_switch_on::kUpdate,
     refresh::refresh_manu_relay_temp_switch_on::kWatch},
    {"refresh_manu_relay_temp_switch_off", refresh::refresh_manu_relay_temp_switch_off::kUpdate,
     refresh::refresh_manu_relay_temp_switch_off::kWatch},
    {"refresh_manu_conc_tab_edit", refresh::refresh_manu_conc_tab_edit::kUpdate,
     refresh::refresh_manu_conc_tab_edit::kWatch},
    {"refresh_manu_conc_tab_option", refresh::refresh_manu_conc_tab_option::kUpdate,
     refresh::refresh_manu_conc_tab_option::kWatch},
    {"refresh_manu_conc_tab_point_number", refresh::refresh_manu_conc_tab_point_number::kUpdate,
     refresh::refresh_manu_conc_tab_point_number::kWatch},
    {"refresh_manu_conc_tab_point_select", refresh::refresh_manu_conc_tab_point_select::kUpdate,
     refresh::refresh_manu_conc_tab_point_select::kWatch},
    {"refresh_manu_conc_tab_status", refresh::refresh_manu_conc_tab_status::kUpdate,
     refresh::refresh_manu_conc_tab_status::kWatch},
    {"refresh_manu_alpha_tab_option", refresh::refresh_manu_alpha_tab_option::kUpdate,
     refresh::refresh_manu_alpha_tab_option::kWatch},
    {"refresh_manu_alpha_tab_point_number", refresh::refresh_manu_alpha_tab_point_number::kUpdate,
     refresh::refresh_manu_alpha_tab_point_number::kWatch},
    {"refresh_manu_alpha_tab_point_select", refresh::refresh_manu_alpha_tab_point_select::kUpdate,
     refresh::refresh_manu_alpha_tab_point_select::kWatch},
    {"refresh_manu_alpha_tab_status", refresh::refresh_manu_alpha_tab_status::kUpdate,
     refresh::refresh_manu_alpha_tab_status::kWatch},
    {"refresh_manu_alarm_error_code_select", refresh::refresh_manu_alarm_error_code_select::kUpdate,
     refresh::refresh_manu_alarm_error_code_select::kWatch},
    {"refresh_main", refresh::refresh_main::kUpdate, refresh::refresh_main::kWatch},
});

}  // namespace dd::catalog::relations
