// When a variable is valid: one condition per group of variables, on the current
// values of others. Both the validity request and the attribute procedure read
// this table; a variable in no group has no condition and keeps the host's Valid.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "catalog/registration/name_index.hpp"
#include "catalog/variables/condition.hpp"

namespace dd::catalog::variables {

// One condition is shared by every variable its string names; a variable may appear in at most one
// group, which the static_assert below checks.
struct ValidityGroup {
  Condition when;
  std::string_view variables;  // names separated by blanks
};

// What the selected current output scales: the main value on output 1, or on
// output 2 (present with a second contact) the temperature or the main value.
// clang-format off
inline constexpr Condition kMainValueOnOutput1 = V("manu_contact_number") != 1 || V("manu_output_select_output") == 0;
// The three output conditions exclude each other: output 1 needs a contact number other than 1 or
// selection 0, while output 2 needs contact number 1 and selection 1. So at most one of the
// low/high pairs for linear or table output is valid at a time.
inline constexpr Condition kOutput2Selected = V("manu_contact_number") == 1 && V("manu_output_select_output") == 1;
inline constexpr Condition kTemperatureOnOutput2 = kOutput2Selected && V("manu_output2_select_unit") == 0;
inline constexpr Condition kMainValueOnOutput2 = kOutput2Selected && V("manu_output2_select_unit") == 1;

// A group repeats its parents' tests instead of relying on them; for example,
// manu_relay_PID_pulse_freq needs relay number not 0, function 3 and PID mode 1. Relay function 5
// selects the cleaning group on relay 2 but the USP group on any other relay, where function 6
// does so on relay 2. Adjacent literals in a list end in one blank so the names stay separated.
inline constexpr ValidityGroup kValidity[] = {
    // A component setting that is always valid.
    {Condition{}, "__KOPA__FDTLogingLocation"},
    {V("manu_measurement_temperature") != 1,
     "manu_meas_value_temperature manu_temperature_process_entry manu_temperature_offset"},
    {V("manu_measurement_temperature") == 1,
     "manu_meas_value_temp_process"},
    {V("manu_mode") == 2,
     "manu_unit_display_concentration manu_format_display"},
    {V("manu_mode").In({0, 1}),
     "manu_unit_display_conductivity"},
    {V("manu_mode") != 2,
     "manu_temperature_compensation"},
    {V("manu_temperature_compensation") == 1,
     "manu_alpha_value"},
    {V("manu_input_control_switch") == 1,
     "manu_input_switch_off_delay manu_input_switch_on_delay manu_input_off_limit "
     "manu_input_switch_off_dir"},
    {V("manu_input_PID_control") == 1,
     "manu_input_intusion_ampl"},
    {V("manu_contact_number") == 1,
     "manu_output_select_output"},
    {V("manu_output_select_output") == 1,
     "manu_output2_select_unit"},
    {V("manu_output_select_type") == 0,
     "manu_output_lin_current_range"},
    {V("manu_output_select_type") == 0 && kMainValueOnOutput1,
     "manu_output_lin_low_meas manu_output_lin_high_meas"},
    {V("manu_output_select_type") == 0 && kTemperatureOnOutput2,
     "manu_output_lin_low_temp manu_output_lin_high_temp"},
    {V("manu_output_select_type") == 0 && kMainValueOnOutput2,
     "manu_output_lin_low_c2_meas_val manu_output_lin_high_c2_meas_val"},
    {V("manu_output_select_type") == 1,
     "manu_output_sim_value"},
    {V("manu_output_select_type") == 2,
     "manu_output_tab_option manu_output_tab_pair_count manu_output_tab_pair_select "
     "manu_output_tab_val_current manu_output_tab_status"},
    {V("manu_output_select_type") == 2 && kMainValueOnOutput1,
     "manu_output_tab_val_meas"},
    {V("manu_output_select_type") == 2 && kTemperatureOnOutput2,
     "manu_output_tab_val_temp"},
    {V("manu_output_select_type") == 2 && kMainValueOnOutput2,
     "manu_output_tab_val_c2_meas_val"},
    {V("manu_relay_number") != 0,
     "manu_relay_select_relay manu_relay_function manu_relay_enabled"},
    {V("manu_relay_number") != 0 && V("manu_relay_function") == 1,
     "manu_relay_pv_switch_on manu_relay_pv_switch_off manu_relay_pv_alarm_threshold"},
    {V("manu_relay_number") != 0 && V("manu_relay_function") == 2,
     "manu_relay_temp_switch_on manu_relay_temp_switch_off manu_relay_temp_alarm_threshold"},
    {V("manu_relay_number") != 0 && V("manu_relay_function").In({1, 2}),
     "manu_relay_switch_on_delay manu_relay_switch_off_delay manu_relay_min_max"},
    {V("manu_relay_number") != 0 && V("manu_relay_function") == 3,
     "manu_relay_PID_nominal_value manu_relay_PID_Kp manu_relay_PID_Tn manu_relay_PID_Tv "
     "manu_relay_PID_charac manu_relay_PID_mode manu_relay_PID_basic_load"},
    {V("manu_relay_number") != 0 && V("manu_relay_function") == 3 && V("manu_relay_PID_mode") == 0,
     "manu_relay_PID_pulse_period manu_relay_PID_switch_on_min"},
    {V("manu_relay_number") != 0 && V("manu_relay_function") == 3 && V("manu_relay_PID_mode") == 1,
     "manu_relay_PID_pulse_freq"},
    {V("manu_relay_number") != 0 && V("manu_relay_function") == 4,
     "manu_relay_timer_clean_time manu_relay_timer_pause_time manu_relay_timer_pause_time_min"},
    {V("manu_relay_number") != 0 && (V("manu_relay_function") == 5 && V("manu_relay_select_relay") == 2),
     "manu_relay_clean_start_pulse manu_relay_clean_start_time manu_relay_clean_time "
     "manu_relay_clean_after_time manu_relay_clean_cycles manu_relay_clean_time_pause "
     "manu_relay_clean_time_pause_min manu_relay_clean_economy"},
    {V("manu_relay_number") != 0 && ((V("manu_relay_select_relay") == 2 && V("manu_relay_function") == 6) || (V("manu_relay_select_relay") != 2 && V("manu_relay_function") == 5)),
     "manu_relay_USP_switch_on manu_relay_USP_switch_on_delay manu_relay_USP_switch_off_delay"},
    {V("manu_s_version_enabled") == 1,
     "manu_conc_tab_actual manu_conc_tab_edit manu_conc_tab_option manu_conc_tab_point_number "
     "manu_conc_tab_point_select manu_conc_tab_conduct_org manu_conc_tab_concentration "
     "manu_conc_tab_temperature manu_conc_tab_status manu_alpha_tab_option manu_alpha_tab_point_number "
     "manu_alpha_tab_point_select manu_alpha_tab_temperature manu_alpha_tab_temp_coeff "
     "manu_alpha_tab_status manu_check_threshold_enabled manu_check_error_delay "
     "manu_check_threshold_low_pv manu_check_threshold_high_pv manu_check_monitoring_enabled "
     "manu_check_low_alarm_time_max manu_check_high_alarm_time_max manu_check_limit_value_pv"},
    {V("manu_s_version_enabled") == 1 && V("manu_mode") == 0,
     "manu_check_polarity_control"},
    {V("manu_cleaning_function_enabled") == 1 && V("manu_alarm_error_code_select").In({8, 10, 30, 55, 57, 59, 61, 63, 64, 65, 66, 67, 68, 69, 70, 152}),
     "manu_alarm_cleaning_trigger"},
};
// clang-format on

// Calls fn(position, group) for every variable a group names.
template <class Fn>
constexpr void ForEachGoverned(Fn fn) {
  // Called from the constant initialisers below, this runs at compile time, where a throw makes
  // the constant evaluation fail, so an unknown name stops the build.
  for (const auto& group : kValidity) {
    for (auto rest = group.variables; !rest.empty();) {
      // Names are split on single blanks: "a b" gives "a" and then "b". When no blank is left,
      // rest becomes empty and the loop ends after the last name.
      const auto blank = rest.find(' ');
      const auto name = rest.substr(0, blank);
      rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
      // Find gives the variable's registration position, the index used in kValidityOf and in the
      // check below.
      const auto item = kVariableIndex.Find(name);
      if (!item) throw "a validity group names an unknown variable";
      fn(*item, group);
    }
  }
}

// Each variable's condition by registration position; null where it has none.
inline constexpr auto kValidityOf = [] {
  // The array is value-initialised, so any variable no group names keeps a null pointer and thus
  // has no condition.
  std::array<const Condition*, kVariableNames.size()> of{};
  // Each pointer refers to a group in kValidity, which has static storage, so the pointers stay
  // valid for the program's lifetime.
  ForEachGoverned([&](std::size_t item, const ValidityGroup& group) { of[item] = &group.when; });
  return of;
}();

// Every name in every group is counted, and a repeat throws at compile time, so the total equals
// the number of distinct governed variables.
static_assert(
    [] {
      std::array<bool, kVariableNames.size()> governed{};
      std::size_t count = 0;
      ForEachGoverned([&](std::size_t item, const ValidityGroup&) {
        if (governed[item]) throw "a variable is in two validity groups";
        governed[item] = true;
        ++count;
      });
      // Adding a name to a group or removing one means this total must change with it.
      return count;
    }() == 94,
    "93 conditional variables and one that is always valid");

}  // namespace dd::catalog::variables
