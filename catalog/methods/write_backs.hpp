// The 31 methods that write one device parameter right after the user edited it:
// each selects the parameter's member by assigning its array's index variable
// and sends the command-145 transaction that writes the member so selected.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dd::catalog::methods {

struct WriteBackRow {
  std::string_view name;
  std::string_view indexVariable;
  std::int32_t index;
  std::int32_t transaction;  // of command 145
};

inline constexpr std::int32_t kWriteMemberCommand = 145;
// The transaction that writes variable_array_main[variable_array_main_index]
// with its unit field; the access and reset methods write through it too.
inline constexpr std::int32_t kMainArrayTransaction = 1;

namespace write_back {
inline constexpr std::string_view kMain = "variable_array_main_index";
inline constexpr std::string_view kTab = "variable_array_index_2_tab";
inline constexpr std::string_view kTabC2 = "variable_array_index_2_tab_c2_meas_val";
inline constexpr std::string_view kPid = "variable_array_index_4_PID";
}  // namespace write_back

// In registration order.
inline constexpr auto kWriteBacks = std::to_array<WriteBackRow>({
    {"send_manu_unit_display_concentration", write_back::kMain, 3, 1},
    {"send_manu_format_display", write_back::kMain, 4, 1},
    {"send_manu_unit_display_conductivity", write_back::kMain, 5, 1},
    {"send_manu_measurement_temperature", write_back::kMain, 16, 1},
    {"send_manu_temperature_compensation", write_back::kMain, 17, 1},
    {"send_manu_temperature_process_entry", write_back::kMain, 24, 1},
    {"send_manu_temperature_offset", write_back::kMain, 25, 1},
    {"send_manu_output_select_output", write_back::kMain, 32, 1},
    {"send_manu_output2_select_unit", write_back::kMain, 33, 1},
    {"send_manu_output_select_type", write_back::kMain, 34, 1},
    {"send_manu_output_tab_option", write_back::kTab, 35, 6},
    {"send_manu_output_tab_pair_count", write_back::kTab, 36, 6},
    {"send_manu_output_tab_pair_select", write_back::kTab, 37, 6},
    {"send_manu_output_tab_option_c2_meas_val", write_back::kTabC2, 35, 13},
    {"send_manu_output_tab_pair_count_c2_meas_val", write_back::kTabC2, 36, 13},
    {"send_manu_output_tab_pair_select_c2_meas_val", write_back::kTabC2, 37, 13},
    {"send_manu_relay_select_relay", write_back::kMain, 48, 1},
    {"send_manu_relay_function", write_back::kMain, 49, 1},
    {"send_manu_relay_PID_mode", write_back::kPid, 69, 8},
    {"send_manu_conc_tab_edit", write_back::kMain, 81, 1},
    {"send_manu_conc_tab_option", write_back::kMain, 82, 1},
    {"send_manu_conc_tab_point_number", write_back::kMain, 83, 1},
    {"send_manu_conc_tab_point_select", write_back::kMain, 84, 1},
    {"send_manu_alpha_tab_option", write_back::kMain, 96, 1},
    {"send_manu_alpha_tab_point_number", write_back::kMain, 97, 1},
    {"send_manu_alpha_tab_point_select", write_back::kMain, 98, 1},
    {"send_manu_check_threshold_enabled", write_back::kMain, 113, 1},
    {"send_manu_check_monitoring_enabled", write_back::kMain, 117, 1},
    {"send_manu_alarm_delay_unit", write_back::kMain, 130, 1},
    {"send_manu_alarm_error_code_select", write_back::kMain, 132, 1},
    {"send_manu_input_control_switch", write_back::kMain, 144, 1},
});
static_assert(kWriteBacks.size() == 31);

}  // namespace dd::catalog::methods
