// The device's 33 menus in registration order: label (two menus have none) and
// entries in display order.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "catalog/lists.hpp"
#include "catalog/menus/entries.hpp"
#include "catalog/menus/texts.hpp"
#include "catalog/menus/upload_variables.hpp"
#include "catalog/variables/groups.hpp"

namespace dd::catalog::menus {

// One row of kMenus. ComputeAttrs picks a row by the menu's registration position, so the row's
// place in kMenus selects it, not its name. procedures.cpp asserts at compile time that the rows
// follow kMenuNames, so a row moved or inserted out of order stops compilation.
struct Menu {
  std::string_view name;
  // With no value, ComputeAttrs sets no label at all; menu_Print_Online and menu_Print_Offline are
  // the two rows with none. A present label goes to put_Label unchanged, with every language
  // segment, because this table does not split it.
  std::optional<std::string_view> label;
  // Views one of the entries arrays below, which are inline constexpr and so outlive every call.
  // ComputeAttrs adds the entries in this order and skips each one whose condition does not hold
  // at that moment.
  std::span<const Entry> entries;
};

// The submenus that the matrix menus show only while the device has the option.
namespace condition {
// Each Entry keeps a pointer to its condition, so conditions live here as inline constexpr
// objects, never as temporaries. Any nonzero value shows group_input_menu.
inline constexpr Condition kCurrentInputEnabled = V("current_input_enabled") != 0;
// Only the value 1 shows group_check_menu; 0, 2 or any other value hides it.
inline constexpr Condition kSVersionEnabled = V("manu_s_version_enabled") == 1;
// A relay count of 0 hides group_contact_menu, and a count of 1 or more shows it.
inline constexpr Condition kRelaysPresent = V("manu_relay_number") != 0;
}  // namespace condition

// Every resolved entry of the menus stands in the device's own source file.
constexpr SourcePosition At(std::int16_t line, std::int16_t column) { return {kDeviceSource, line, column}; }

// Variable entries, one per name in order; those named in `shown` show their value.
template <std::size_t N, std::size_t M = 0>
consteval std::array<Entry, N> Vars(const std::array<std::string_view, N>& names,
                                    const std::array<std::string_view, M>& shown = {}) {
  std::array<Entry, N> out{};
  // Plain variable entries in the order of names, with no flags and the always-present condition.
  for (std::size_t i = 0; i < N; ++i) out[i] = Var(names[i]);
  // With the default M of 0 the loop does nothing, as for upload_variables.
  for (auto name : shown) {
    // find_if stops at the first match, so a name listed twice in names gets the flag on its first
    // entry only. A name repeated in shown is flagged again with no further effect.
    const auto entry = std::find_if(out.begin(), out.end(), [&](const Entry& e) { return e.name == name; });
    // In a consteval call a throw cannot be evaluated, so a shown name that is missing from names
    // stops compilation here and is not dropped without notice.
    if (entry == out.end()) throw "a value shown is not among the names";
    *entry = DisplayValue(*entry);
  }
  return out;
}

namespace entries {

// The online start menu. Its three Dynamic entries are looked up in dynamic_variables each time
// the menu is built, and each carries its own source position. For example, element 1's
// DIGITAL_VALUE missing is reported as "kDeviceSource:4325, 56: reference evaluates to Nothing".
inline constexpr std::array root_menu = {
    SubMenu("matrix_menu"),
    SubMenu("device_data"),
    SubMenu("hart_output"),
    DisplayValue(Dynamic(1, "DIGITAL_VALUE", At(4325, 56))),
    DisplayValue(Dynamic(2, "DIGITAL_VALUE", At(4326, 56))),
    DisplayValue(Dynamic(1, "ANALOG_VALUE", At(4327, 56))),
    Method("meth_access_device"),
    Method("meth_protect_device"),
};
inline constexpr std::array hart_output = {
    DisplayValue(Var("polling_address")),
    Var("response_preambles"),
    DisplayValue(Var("burst_mode_select")),
    DisplayValue(Var("burst_command_number")),
};
// Repeats root_menu's submenus and dynamic values, at their own source positions, but carries
// neither method entry.
inline constexpr std::array offline_root_menu = {
    SubMenu("matrix_menu"),
    SubMenu("device_data"),
    SubMenu("hart_output"),
    DisplayValue(Dynamic(1, "DIGITAL_VALUE", At(4353, 40))),
    DisplayValue(Dynamic(2, "DIGITAL_VALUE", At(4354, 40))),
    DisplayValue(Dynamic(1, "ANALOG_VALUE", At(4355, 40))),
};
// device_id carries both flags. The compile-time check in procedures.cpp allows flags on plain
// entries only when they name variables.
inline constexpr std::array device_data = {
    DisplayValue(Var("tag")),
    Var("descriptor"),
    Var("message"),
    DisplayValue(Var("date")),
    ReadOnly(DisplayValue(Var("device_id"))),
    Var("final_assembly_number"),
    DisplayValue(Var("write_protect")),
    DisplayValue(Var("universal_revision")),
    DisplayValue(Var("transmitter_revision")),
};
inline constexpr std::array menu_status_display = {
    DisplayValue(Var("xmtr_specific_status_0")),
    DisplayValue(Var("xmtr_specific_status_1")),
    DisplayValue(Var("xmtr_specific_status_2")),
    DisplayValue(Var("xmtr_specific_status_3")),
};
// Dynamic members without flags: they are resolved afresh each time the menu is built, but their
// values are not shown beside the labels.
inline constexpr std::array menu_pv_ranges = {
    Dynamic(1, "UPPER_RANGE_VALUE", At(4393, 40)),
    Dynamic(1, "LOWER_RANGE_VALUE", At(4394, 40)),
    Dynamic(1, "PERCENT_RANGE", At(4395, 40)),
};
// Three submenus depend on device options through the conditions above, read from current values
// each time the menu is built. With all three false, the menu holds ten of its thirteen entries.
inline constexpr std::array matrix_menu = {
    SubMenu("group_setup1_menu"),
    SubMenu("group_setup2_menu"),
    OnlyIf(condition::kCurrentInputEnabled, SubMenu("group_input_menu")),
    SubMenu("group_output_menu"),
    SubMenu("group_alarm_menu"),
    OnlyIf(condition::kSVersionEnabled, SubMenu("group_check_menu")),
    OnlyIf(condition::kRelaysPresent, SubMenu("group_contact_menu")),
    SubMenu("group_alpha_menu"),
    SubMenu("group_conc_menu"),
    SubMenu("group_service_menu"),
    SubMenu("group_user_info_menu"),
    Method("meth_access_device"),
    Method("meth_protect_device"),
};
// Has no group_alarm_menu and no methods, and lists group_conc_menu and group_service_menu before
// group_alpha_menu. The same three conditions apply.
inline constexpr std::array matrix_menu_offline = {
    SubMenu("group_setup1_menu"),
    SubMenu("group_setup2_menu"),
    OnlyIf(condition::kCurrentInputEnabled, SubMenu("group_input_menu")),
    SubMenu("group_output_menu"),
    OnlyIf(condition::kSVersionEnabled, SubMenu("group_check_menu")),
    OnlyIf(condition::kRelaysPresent, SubMenu("group_contact_menu")),
    SubMenu("group_conc_menu"),
    SubMenu("group_service_menu"),
    SubMenu("group_alpha_menu"),
    SubMenu("group_user_info_menu"),
};
// manu_mode is shown read-only here. The submenu right after it holds the methods that write the
// mode.
inline constexpr std::array group_setup1_menu = {
    DisplayValue(Var("manu_meas_value_main")),
    DisplayValue(Var("manu_meas_value_temperature")),
    ReadOnly(Var("manu_mode")),
    SubMenu("menu_manu_mode"),
    Var("manu_unit_display_concentration"),
    Var("manu_format_display"),
    Var("manu_unit_display_conductivity"),
    Var("manu_cell_constant"),
    Var("manu_resistance_cable"),
    Var("manu_damping_measure_value"),
    DisplayValue(Var("manu_analog_value")),
};
inline constexpr std::array menu_manu_mode = {
    Method("meth_manu_mode_conduct"),
    Method("meth_manu_mode_resist"),
    Method("meth_manu_mode_concentr"),
};
inline constexpr std::array group_setup2_menu = {
    Var("manu_measurement_temperature"),
    Var("manu_temperature_compensation"),
    Var("manu_alpha_value"),
    Var("manu_meas_value_temp_process"),
    DisplayValue(Var("manu_temperature_process_entry")),
    DisplayValue(Var("manu_temperature_offset")),
};
inline constexpr std::array group_input_menu = {
    Var("manu_input_control_switch"), Var("manu_input_switch_off_delay"), Var("manu_input_switch_on_delay"),
    Var("manu_input_off_limit"),      Var("manu_input_switch_off_dir"),   Var("manu_input_PID_control"),
    Var("manu_input_intusion_ampl"),
};
// Three shown selectors, then one entry per name in kOutputSettings, of which only the four named
// show their value. The array's length follows the group's size, hence auto. A shown name not in
// the group fails compilation in Vars.
inline constexpr auto group_output_menu =
    Concat(std::to_array({
               DisplayValue(Var("manu_output_select_output")),
               DisplayValue(Var("manu_output2_select_unit")),
               DisplayValue(Var("manu_output_select_type")),
           }),
           Vars(variables::groups::kOutputSettings, Names({"manu_output_tab_option", "manu_output_tab_pair_count",
                                                           "manu_output_tab_pair_select", "manu_output_tab_status"})));
// Same pattern: two shown selectors, then kRelaySettings, with only manu_relay_enabled showing its
// value.
inline constexpr auto group_contact_menu =
    Concat(std::to_array({
               DisplayValue(Var("manu_relay_select_relay")),
               DisplayValue(Var("manu_relay_function")),
           }),
           Vars(variables::groups::kRelaySettings, Names({"manu_relay_enabled"})));
inline constexpr std::array group_conc_menu = {
    DisplayValue(Var("manu_conc_tab_actual")),
    DisplayValue(Var("manu_conc_tab_edit")),
    DisplayValue(Var("manu_conc_tab_option")),
    DisplayValue(Var("manu_conc_tab_point_number")),
    DisplayValue(Var("manu_conc_tab_point_select")),
    Var("manu_conc_tab_conduct_org"),
    Var("manu_conc_tab_concentration"),
    Var("manu_conc_tab_temperature"),
    DisplayValue(Var("manu_conc_tab_status")),
};
inline constexpr std::array group_alpha_menu = {
    DisplayValue(Var("manu_alpha_tab_option")),
    DisplayValue(Var("manu_alpha_tab_point_number")),
    DisplayValue(Var("manu_alpha_tab_point_select")),
    Var("manu_alpha_tab_temperature"),
    Var("manu_alpha_tab_temp_coeff"),
    DisplayValue(Var("manu_alpha_tab_status")),
};
inline constexpr std::array group_check_menu = {
    DisplayValue(Var("manu_check_polarity_control")),
    Var("manu_check_threshold_enabled"),
    Var("manu_check_error_delay"),
    Var("manu_check_threshold_low_pv"),
    Var("manu_check_threshold_high_pv"),
    Var("manu_check_monitoring_enabled"),
    Var("manu_check_low_alarm_time_max"),
    Var("manu_check_high_alarm_time_max"),
    Var("manu_check_limit_value_pv"),
};
inline constexpr std::array group_alarm_menu = {
    DisplayValue(Var("phys_actual_error_code")),       Var("manu_alarm_contact_type"),
    DisplayValue(Var("manu_alarm_delay_unit")),        Var("manu_alarm_delay"),
    DisplayValue(Var("manu_alarm_error_code_select")), DisplayValue(Var("manu_alarm_error_state")),
    DisplayValue(Var("manu_alarm_contact_enabled")),   DisplayValue(Var("manu_alarm_current_enabled")),
    DisplayValue(Var("manu_alarm_cleaning_trigger")),
};
// manu_Serial_No also stands in group_user_info_menu; one variable may appear in several menus.
inline constexpr std::array group_service_menu = {
    Var("manu_hold_configuration"),
    Var("manu_hold_time"),
    DisplayValue(Var("manu_s_version_enabled")),
    DisplayValue(Var("manu_cleaning_function_enabled")),
    DisplayValue(Var("manu_Serial_No")),
    SubMenu("menu_reset_device"),
};
inline constexpr std::array menu_reset_device = {
    Method("meth_sensor_reset"),
    Method("meth_general_reset"),
};
inline constexpr std::array group_user_info_menu = {
    DisplayValue(Var("phys_tag_desc")),
    DisplayValue(Var("phys_device_bus_address")),
    DisplayValue(Var("manu_SW_version")),
    DisplayValue(Var("manu_Serial_No")),
};
// Every value entry here is both displayed and read-only. Only manu_alarm_enable_code can be
// edited, and it shows no value.
inline constexpr std::array hot_key = {
    Method("meth_access_device"),
    ReadOnly(DisplayValue(Dynamic(1, "DIGITAL_VALUE", At(4698, 40)))),
    ReadOnly(DisplayValue(Dynamic(2, "DIGITAL_VALUE", At(4699, 40)))),
    ReadOnly(DisplayValue(Dynamic(1, "ANALOG_VALUE", At(4700, 40)))),
    ReadOnly(DisplayValue(Dynamic(1, "PERCENT_RANGE", At(4701, 40)))),
    ReadOnly(DisplayValue(Var("write_protect"))),
    Var("manu_alarm_enable_code"),
};
// Named by menu_Print_Offline, so the name check in procedures.cpp requires it to be registered as
// a menu.
inline constexpr std::array UPLOAD_MENU_DTM = {
    Var("tag"),
    Var("descriptor"),
    Var("message"),
    Var("date"),
};
// Only plain variable entries, in the order of kUploadVariables, with no value shown.
inline constexpr auto upload_variables = Vars(kUploadVariables);
// __KOPA__connection_menu (names with two underscores are the compiler's).
inline constexpr std::array kopa_connection_menu = {
    MemberOf("DTMData", "TAG"),      ReadOnly(MemberOf("DTMData", "ADDRESSNr")),
    Var("__KOPA__DynAvailTime"),     Var("__KOPA__StaticAvailTime"),
    Var("__KOPA__RefreshOnConnect"),
};
inline constexpr std::array menu_Observe = {
    Var("meas_analog_value"),
    Var("manu_meas_value_main"),
    Var("manu_meas_value_sv"),
};
inline constexpr std::array menu_Diagnosis = {
    Method("__KOPA__ResetCCFMethod"), Var("device_status"),          Var("xmtr_specific_status_0"),
    Var("xmtr_specific_status_1"),    Var("xmtr_specific_status_2"), Var("xmtr_specific_status_3"),
};
inline constexpr std::array menu_Header = {
    Var("device_type"),       Var("software_revision"),      Var("tag"),           Var("manu_meas_value_main"),
    Var("meas_analog_value"), Var("phys_actual_error_code"), Var("write_protect"),
};
// The print menus point only to other menus by name, and both rows in kMenus have no label.
inline constexpr std::array menu_Print_Online = {
    SubMenu("matrix_menu"),
    SubMenu("device_data"),
};
inline constexpr std::array menu_Print_Offline = {
    SubMenu("UPLOAD_MENU_DTM"),
};
// manu_reset_device is the same variable that the sensor and general reset methods write before
// sending.
inline constexpr std::array menu_Reset = {
    Var("manu_reset_device"),
    Method("meth_sensor_reset"),
    Method("meth_general_reset"),
    Method("master_reset_method"),
};
inline constexpr std::array menu_Lock = {
    Method("meth_access_device"),
    Method("meth_protect_device"),
};
// The output type shows its value here as in group_output_menu, and the simulated value beside it
// stays editable.
inline constexpr std::array menu_Simulation = {
    DisplayValue(Var("manu_output_select_type")),
    Var("manu_output_sim_value"),
};

}  // namespace entries

// Thirty-three rows, one per menu, in registration order; std::to_array<Menu> turns each entries
// array into a span. Labels shared by two or three menus come from texts.hpp, so those menus keep
// the same text. The row for __KOPA__connection_menu uses the array kopa_connection_menu, whose
// C++ name drops the leading underscores.
inline constexpr auto kMenus = std::to_array<Menu>({
    {"root_menu", "Online|fr|Exploitation|de|Online|kt|onnrainn", entries::root_menu},
    {"hart_output", "HART output|fr|Sortie HART|de|HART Ausgang|kt|.b.HART .e.syuturyoku", entries::hart_output},
    {"offline_root_menu", texts::kOffline, entries::offline_root_menu},
    {"device_data", "Device data|de|Geraetedaten", entries::device_data},
    {"menu_status_display", "Status|fr|Etat|de|Zustand|kt|sute-tasu", entries::menu_status_display},
    {"menu_pv_ranges", "Limits|de|Grenzwerte", entries::menu_pv_ranges},
    {"matrix_menu", texts::kMatrixGroupSelection, entries::matrix_menu},
    {"matrix_menu_offline", texts::kMatrixGroupSelection, entries::matrix_menu_offline},
    {"group_setup1_menu", "Setup 1|de|Setup 1", entries::group_setup1_menu},
    {"menu_manu_mode", "Set oper.mode|de|Betriebsart einstellen", entries::menu_manu_mode},
    {"group_setup2_menu", "Setup 2|de|Setup 2", entries::group_setup2_menu},
    {"group_input_menu", "Current input|de|Stromeingang", entries::group_input_menu},
    {"group_output_menu", "Analog output|de|Stromausgang", entries::group_output_menu},
    {"group_contact_menu", "Contact|de|Kontakt", entries::group_contact_menu},
    {"group_conc_menu", "Conc.table|de|Konz.Tabelle", entries::group_conc_menu},
    {"group_alpha_menu", "Alpha table|de|Alpha Tabelle", entries::group_alpha_menu},
    {"group_check_menu", "Check", entries::group_check_menu},
    {"group_alarm_menu", "Alarm", entries::group_alarm_menu},
    {"group_service_menu", "Service", entries::group_service_menu},
    {"menu_reset_device", "Default values|de|Werkswerte", entries::menu_reset_device},
    {"group_user_info_menu", "User information|de|Benutzerinformation", entries::group_user_info_menu},
    {"hot_key", "Hot key|fr|Touche rapide|de|Blitztaste|kt|holtutoki-", entries::hot_key},
    {"UPLOAD_MENU_DTM", texts::kOffline, entries::UPLOAD_MENU_DTM},
    {"upload_variables", texts::kOffline, entries::upload_variables},
    {"__KOPA__connection_menu", "Communication|de|Kommunikation", entries::kopa_connection_menu},
    {"menu_Observe", "Observe", entries::menu_Observe},
    {"menu_Diagnosis", "Diagnosis", entries::menu_Diagnosis},
    {"menu_Header", "Header", entries::menu_Header},
    {"menu_Print_Online", std::nullopt, entries::menu_Print_Online},
    {"menu_Print_Offline", std::nullopt, entries::menu_Print_Offline},
    {"menu_Reset", "Reset", entries::menu_Reset},
    {"menu_Lock", "|en|UN-/LOCKING|de|ENT/VERRIEGELUNG|fr|VER/DEVEROUIL.|it|BLOCCO/SBLOCCO", entries::menu_Lock},
    {"menu_Simulation", "Simulation", entries::menu_Simulation},
});

}  // namespace dd::catalog::menus
