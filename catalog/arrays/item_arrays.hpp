// The item arrays: index to item. A variable array and its unit array share one
// table of rows, so that the unit of each index is written beside its variable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "catalog/arrays/texts.hpp"
#include "host/item_kind.hpp"

namespace dd::catalog::arrays {

// One row shared by a variable array and its unit array. index is the position the row answers to,
// item is the name the variable array refers to, and unit is the name the unit array refers to;
// ItemOf picks between them by Column. The compile-time check in the procedures requires every
// name read this way to be registered, so a row with no unit may only appear in arrays that are
// never listed with Column::Unit. description and help go to each built element as they stand, and
// are empty when left out.
struct Element {
  std::int16_t index;
  std::string_view item;
  std::string_view unit{};  // the element of the same index in the paired unit array
  std::string_view description{};
  std::string_view help{};
};

// Which name of a row an array refers to.
enum class Column : std::uint8_t { Item, Unit };

// A registered item array: its name, the shared rows it reads, and which column it reads. A
// variable array and its unit array are two entries over the same span that differ only in column.
// For example, index 18 yields manu_alpha_value in variable_array_main and unit_alpha in
// unit_array_main. kind says what each element names, and only dynamic_variables sets Collection.
// help is passed on only when present, so ComputeArray skips put_Help for every other entry.
// ComputeArray finds an entry by its position in kItemArrays, which must follow registration
// order.
struct ItemArray {
  std::string_view name;
  std::span<const Element> elements;
  Column column = Column::Item;
  ItemKind kind = ItemKind::Variable;
  std::optional<std::string_view> help{};
};

namespace elements {

// Indices ascend with gaps, such as 6 to 16 and 163 to 165. The check demands only strict ascent,
// so a new row goes between its neighbours by index, not at the end. Transaction 1 pairs this
// array with unit_array_main through variable_array_main_index. Rows 115, 116 and 120 use
// unit_manu_mode, the plain unit variable that the arrays without a unit column use for every
// element.
inline constexpr auto variable_array_main = std::to_array<Element>({
    {1, "manu_meas_value_temperature", "unit_deg"},
    {2, "manu_mode", "unit_none"},
    {3, "manu_unit_display_concentration", "unit_none"},
    {4, "manu_format_display", "unit_none"},
    {5, "manu_unit_display_conductivity", "unit_none"},
    {6, "manu_damping_measure_value", "unit_none"},
    {16, "manu_measurement_temperature", "unit_none"},
    {17, "manu_temperature_compensation", "unit_none"},
    {18, "manu_alpha_value", "unit_alpha"},
    {20, "manu_meas_value_temp_process", "unit_deg"},
    {21, "manu_cell_constant", "unit_cell_const"},
    {22, "manu_resistance_cable", "unit_resist"},
    {24, "manu_temperature_process_entry", "unit_deg"},
    {25, "manu_temperature_offset", "unit_deg"},
    {32, "manu_output_select_output", "unit_none"},
    {33, "manu_output2_select_unit", "unit_none"},
    {34, "manu_output_select_type", "unit_none"},
    {48, "manu_relay_select_relay", "unit_none"},
    {49, "manu_relay_function", "unit_none"},
    {50, "manu_relay_enabled", "unit_none"},
    {80, "manu_conc_tab_actual", "unit_none"},
    {81, "manu_conc_tab_edit", "unit_none"},
    {82, "manu_conc_tab_option", "unit_none"},
    {83, "manu_conc_tab_point_number", "unit_none"},
    {84, "manu_conc_tab_point_select", "unit_none"},
    {85, "manu_conc_tab_conduct_org", "unit_mS_cm"},
    {86, "manu_conc_tab_concentration", "unit_manu_conc_tab_concentration"},
    {87, "manu_conc_tab_temperature", "unit_deg"},
    {88, "manu_conc_tab_status", "unit_none"},
    {96, "manu_alpha_tab_option", "unit_none"},
    {97, "manu_alpha_tab_point_number", "unit_none"},
    {98, "manu_alpha_tab_point_select", "unit_none"},
    {99, "manu_alpha_tab_temperature", "unit_deg"},
    {100, "manu_alpha_tab_temp_coeff", "unit_alpha"},
    {101, "manu_alpha_tab_status", "unit_none"},
    {112, "manu_check_polarity_control", "unit_none"},
    {113, "manu_check_threshold_enabled", "unit_none"},
    {114, "manu_check_error_delay", "unit_manu_alarm_delay"},
    {115, "manu_check_threshold_low_pv", "unit_manu_mode"},
    {116, "manu_check_threshold_high_pv", "unit_manu_mode"},
    {117, "manu_check_monitoring_enabled", "unit_none"},
    {118, "manu_check_low_alarm_time_max", "unit_min"},
    {119, "manu_check_high_alarm_time_max", "unit_min"},
    {120, "manu_check_limit_value_pv", "unit_manu_mode"},
    {128, "phys_actual_error_code", "unit_none"},
    {129, "manu_alarm_contact_type", "unit_none"},
    {130, "manu_alarm_delay_unit", "unit_none"},
    {131, "manu_alarm_delay", "unit_manu_alarm_delay"},
    {132, "manu_alarm_error_code_select", "unit_none"},
    {133, "manu_alarm_error_state", "unit_none"},
    {134, "manu_alarm_contact_enabled", "unit_none"},
    {135, "manu_alarm_current_enabled", "unit_none"},
    {136, "manu_alarm_cleaning_trigger", "unit_none"},
    {137, "manu_alarm_enable_code", "unit_none"},
    {144, "manu_input_control_switch", "unit_none"},
    {145, "manu_input_switch_off_delay", "unit_sec"},
    {146, "manu_input_switch_on_delay", "unit_sec"},
    {147, "manu_input_off_limit", "unit_percent"},
    {148, "manu_input_switch_off_dir", "unit_none"},
    {149, "manu_input_PID_control", "unit_none"},
    {150, "manu_input_intusion_ampl", "unit_percent"},
    {151, "manu_cleaning_function_enabled", "unit_none"},
    {152, "manu_reset_device", "unit_none"},
    {153, "current_input_enabled", "unit_none"},
    {160, "phys_tag_desc", "unit_none"},
    {161, "phys_device_bus_address", "unit_none"},
    {162, "manu_SW_version", "unit_none"},
    {163, "manu_Serial_No", "unit_none"},
    {165, "manu_hold_configuration", "unit_none"},
    {166, "manu_hold_time", "unit_sec"},
    {167, "manu_s_version_enabled", "unit_none"},
    {168, "manu_contact_number", "unit_none"},
    {169, "manu_relay_number", "unit_none"},
});

// No unit column. The transaction for variable_array_index_manu_mode takes its unit from the plain
// variable unit_manu_mode for every index, so no unit array is registered over these rows.
inline constexpr auto variable_array_manu_mode = std::to_array<Element>({
    {0, "manu_meas_value_main"},
    {7, "manu_analog_value"},
    {36, "manu_output_lin_low_meas"},
    {37, "manu_output_lin_high_meas"},
    {38, "manu_output_tab_val_meas"},
    {64, "manu_relay_pv_switch_on"},
    {65, "manu_relay_pv_switch_off"},
    {68, "manu_relay_pv_alarm_threshold"},
});

// A single row at index 64, the index that variable_array_4_PID leaves out. Its unit also comes
// from the plain variable unit_manu_mode.
inline constexpr auto variable_array_manu_mode_1 = std::to_array<Element>({
    {64, "manu_relay_PID_nominal_value"},
});

// Units differ per index: 35 has unit_none, while 36 and 37 have unit_deg.
inline constexpr auto variable_array_2_lin = std::to_array<Element>({
    {35, "manu_output_lin_current_range", "unit_none"},
    {36, "manu_output_lin_low_temp", "unit_deg"},
    {37, "manu_output_lin_high_temp", "unit_deg"},
});

// Same indices as variable_array_2_lin and the same item at 35, but 36 and 37 name other variables
// and there are no units. Its transaction, number 12, uses unit_manu_mode instead.
inline constexpr auto variable_array_2_lin_c2_meas_val = std::to_array<Element>({
    {35, "manu_output_lin_current_range"},
    {36, "manu_output_lin_low_c2_meas_val"},
    {37, "manu_output_lin_high_c2_meas_val"},
});

// Index 35 names the simulated value here, whereas in variable_array_2_lin it names the current
// range. An index only has meaning within its array.
inline constexpr auto variable_array_2_sim = std::to_array<Element>({
    {35, "manu_output_sim_value", "unit_mA"},
});

inline constexpr auto variable_array_2_tab = std::to_array<Element>({
    {35, "manu_output_tab_option", "unit_none"},
    {36, "manu_output_tab_pair_count", "unit_none"},
    {37, "manu_output_tab_pair_select", "unit_none"},
    {38, "manu_output_tab_val_temp", "unit_deg"},
    {39, "manu_output_tab_val_current", "unit_mA"},
    {40, "manu_output_tab_status", "unit_none"},
});

// Differs from variable_array_2_tab only at index 38, which names another value with
// unit_manu_mode instead of unit_deg. The other five rows repeat the same items and units, and a
// change to one copy does not reach the other.
inline constexpr auto variable_array_2_tab_c2_meas_val = std::to_array<Element>({
    {35, "manu_output_tab_option", "unit_none"},
    {36, "manu_output_tab_pair_count", "unit_none"},
    {37, "manu_output_tab_pair_select", "unit_none"},
    {38, "manu_output_tab_val_c2_meas_val", "unit_manu_mode"},
    {39, "manu_output_tab_val_current", "unit_mA"},
    {40, "manu_output_tab_status", "unit_none"},
});

// Indices 64 to 69. The relay arrays below also start at or near 64, each under its own index
// variable.
inline constexpr auto variable_array_4_pvtemp = std::to_array<Element>({
    {64, "manu_relay_temp_switch_on", "unit_deg"},
    {65, "manu_relay_temp_switch_off", "unit_deg"},
    {66, "manu_relay_switch_on_delay", "unit_sec"},
    {67, "manu_relay_switch_off_delay", "unit_sec"},
    {68, "manu_relay_temp_alarm_threshold", "unit_deg"},
    {69, "manu_relay_min_max", "unit_none"},
});

// Starts at 65. variable_array_manu_mode_1 holds the single PID row at 64.
inline constexpr auto variable_array_4_PID = std::to_array<Element>({
    {65, "manu_relay_PID_Kp", "unit_none"},
    {66, "manu_relay_PID_Tn", "unit_min"},
    {67, "manu_relay_PID_Tv", "unit_min"},
    {68, "manu_relay_PID_charac", "unit_none"},
    {69, "manu_relay_PID_mode", "unit_none"},
    {70, "manu_relay_PID_pulse_period", "unit_sec"},
    {71, "manu_relay_PID_pulse_freq", "unit_none"},
    {72, "manu_relay_PID_switch_on_min", "unit_sec"},
    {73, "manu_relay_PID_basic_load", "unit_percent"},
});

// Mixed units: seconds for index 64, minutes for the two pause times.
inline constexpr auto variable_array_4_timer = std::to_array<Element>({
    {64, "manu_relay_timer_clean_time", "unit_sec"},
    {65, "manu_relay_timer_pause_time", "unit_min"},
    {66, "manu_relay_timer_pause_time_min", "unit_min"},
});

inline constexpr auto variable_array_4_clean = std::to_array<Element>({
    {64, "manu_relay_clean_start_pulse", "unit_none"},
    {65, "manu_relay_clean_start_time", "unit_sec"},
    {66, "manu_relay_clean_time", "unit_sec"},
    {67, "manu_relay_clean_after_time", "unit_sec"},
    {68, "manu_relay_clean_cycles", "unit_none"},
    {69, "manu_relay_clean_time_pause", "unit_min"},
    {70, "manu_relay_clean_time_pause_min", "unit_min"},
    {71, "manu_relay_clean_economy", "unit_none"},
});

// Index 65 is absent; strict ascent allows such gaps.
inline constexpr auto variable_array_4_USP = std::to_array<Element>({
    {64, "manu_relay_USP_switch_on", "unit_percent"},
    {66, "manu_relay_USP_switch_on_delay", "unit_sec"},
    {67, "manu_relay_USP_switch_off_delay", "unit_sec"},
});

// Contiguous indices 0 to 9, with no units and no transaction. It reuses names that sit at other
// indices elsewhere, such as manu_output_select_type, which is 34 in variable_array_main and 3
// here.
inline constexpr auto loop_warning_variables = std::to_array<Element>({
    {0, "meas_upper_range_value"},
    {1, "meas_lower_range_value"},
    {2, "meas_damping_value"},
    {3, "manu_output_select_type"},
    {4, "manu_output_lin_current_range"},
    {5, "manu_output_lin_low_meas"},
    {6, "manu_output_lin_low_temp"},
    {7, "manu_output_lin_high_meas"},
    {8, "manu_output_lin_high_temp"},
    {9, "manu_output_sim_value"},
});

// Kind Collection: each item names a collection, not a variable. IsDynamicMember follows element 1
// to meas_var or element 2 to meas_var_sv and looks the member up there. unit stays empty because
// this array is registered only with Column::Item. Help texts hold a default segment followed by
// segments marked |fr|, |de| and |kt|.
inline constexpr auto dynamic_variables = std::to_array<Element>({
    {1,
     "meas_var",
     {},
     texts::kPv,
     "Primary Variable- Digital representation that tracks the Analog Output(if it exists) Number 1, under normal "
     "operating modes.|fr|Variable primaire- Représentation numérique qui, dans les modes de fonctionnement normaux, "
     "suit la sortie analogique numéro 1 (si elle existe).|de|Hauptvariable- digitaler Meßwert der den analogen "
     "Ausgang Nr.1 steuert (falls vorhanden), bei normaler Betriebsart.|kt|itizi hennsuu - no-maru opere-thinngu "
     "mo-dodeno anarogusyuturyoku(sonnzaisurubaai).b.No.1.e.no dezitaruhyouzidesu."},
    {2,
     "meas_var_sv",
     {},
     texts::kSv,
     "Secondary Variable- Digital representation that tracks the Analog Output(if it exists) Number 2, under normal "
     "operating modes.|fr|Variable secondaire- Représentation numérique qui, dans les modes de fonctionnement normaux, "
     "suit la sortie analogique numéro 2 (si elle existe).|de|Zweite Variable- digitaler Meßwert der den analogen "
     "Ausgang Nr.2 steuert (falls vorhanden), bei normaler Betriebsart.|kt|nizi hennsuu - no-maru opere-thinngu "
     "mo-dodeno anarogusyuturyoku(sonnzaisurubaai).b.No.2.e.no dezitaruhyouzidesu."},
});

}  // namespace elements

// Help for the dynamic_variables array as a whole, attached through the help field of its
// kItemArrays entry. It has the same segment layout as the element help.
inline constexpr std::string_view kDynamicVariablesHelp =
    "Dynamic Variable- Digital measurement that changes with respect to time without user intervention.|fr|Variable "
    "dynamique- Mesure numérique qui varie dans le temps sans intervention de l'utilisateur.|de|Dynamische Variable- "
    "digitaler Meßwert der ohne Zutun des Bedieners zeitweise seinen Wert ändern kann.|kt|dainamiltuku bariaburu - "
    "dezitarutiha zikannni ookikukannkeisi yu-za-no kannsyouniha eikyousaremasenn.";

// In registration order.
inline constexpr auto kItemArrays = std::to_array<ItemArray>({
    {"variable_array_main", elements::variable_array_main},
    {"unit_array_main", elements::variable_array_main, Column::Unit},
    {"variable_array_manu_mode", elements::variable_array_manu_mode},
    {"variable_array_manu_mode_1", elements::variable_array_manu_mode_1},
    {"variable_array_2_lin", elements::variable_array_2_lin},
    {"unit_array_2_lin", elements::variable_array_2_lin, Column::Unit},
    {"variable_array_2_lin_c2_meas_val", elements::variable_array_2_lin_c2_meas_val},
    {"variable_array_2_sim", elements::variable_array_2_sim},
    {"unit_array_2_sim", elements::variable_array_2_sim, Column::Unit},
    {"variable_array_2_tab", elements::variable_array_2_tab},
    {"unit_array_2_tab", elements::variable_array_2_tab, Column::Unit},
    {"variable_array_2_tab_c2_meas_val", elements::variable_array_2_tab_c2_meas_val},
    {"unit_array_2_tab_c2_meas_val", elements::variable_array_2_tab_c2_meas_val, Column::Unit},
    {"variable_array_4_pvtemp", elements::variable_array_4_pvtemp},
    {"unit_array_4_pvtemp", elements::variable_array_4_pvtemp, Column::Unit},
    {"variable_array_4_PID", elements::variable_array_4_PID},
    {"unit_array_4_PID", elements::variable_array_4_PID, Column::Unit},
    {"variable_array_4_timer", elements::variable_array_4_timer},
    {"unit_array_4_timer", elements::variable_array_4_timer, Column::Unit},
    {"variable_array_4_clean", elements::variable_array_4_clean},
    {"unit_array_4_clean", elements::variable_array_4_clean, Column::Unit},
    {"variable_array_4_USP", elements::variable_array_4_USP},
    {"unit_array_4_USP", elements::variable_array_4_USP, Column::Unit},
    {"loop_warning_variables", elements::loop_warning_variables},
    {"dynamic_variables", elements::dynamic_variables, Column::Item, ItemKind::Collection, kDynamicVariablesHelp},
});

}  // namespace dd::catalog::arrays
