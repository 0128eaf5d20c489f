// The thirteen transactions of commands 144 and 145: per index variable, the
// unit and the value of the element its current value selects, and where the
// two references stand in the device's own source for each list they occur in.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dd::catalog::commands {

// A line and column in the device's own source; none for a plain variable.
struct Site {
  std::int16_t line = 0;
  std::int16_t column = 0;
};

struct UnitAndValueSites {
  Site unit;
  Site value;
};

struct ArrayTransaction {
  std::string_view index;         // the index variable
  std::string_view unitArray;     // the unit as the element of this array, or
  std::string_view unitVariable;  // the unit as this plain variable
  std::string_view valueArray;
  UnitAndValueSites readReply;     // command 144's reply
  UnitAndValueSites writeRequest;  // command 145's request
  UnitAndValueSites writeReply;    // command 145's reply
};

// Transactions 1 to 13, in order.
// clang-format off
inline constexpr auto kArrayTransactions = std::to_array<ArrayTransaction>({
    {"variable_array_main_index", "unit_array_main", {}, "variable_array_main",
     {{3874, 40}, {3875, 44}}, {{4076, 40}, {4077, 44}}, {{4084, 40}, {4085, 44}}},
    {"variable_array_index_manu_mode", {}, "unit_manu_mode", "variable_array_manu_mode",
     {{}, {3890, 49}}, {{}, {4094, 49}}, {{}, {4102, 49}}},
    {"variable_array_index_manu_mode_1", {}, "unit_manu_mode", "variable_array_manu_mode_1",
     {{}, {3905, 51}}, {{}, {4111, 51}}, {{}, {4119, 51}}},
    {"variable_array_index_2_lin", "unit_array_2_lin", {}, "variable_array_2_lin",
     {{3919, 41}, {3920, 45}}, {{4127, 41}, {4128, 45}}, {{4135, 41}, {4136, 45}}},
    {"variable_array_index_2_sim", "unit_array_2_sim", {}, "variable_array_2_sim",
     {{3934, 41}, {3935, 45}}, {{4144, 41}, {4145, 45}}, {{4152, 41}, {4153, 45}}},
    {"variable_array_index_2_tab", "unit_array_2_tab", {}, "variable_array_2_tab",
     {{3949, 41}, {3950, 45}}, {{4161, 41}, {4162, 45}}, {{4169, 41}, {4170, 45}}},
    {"variable_array_index_4_pvtemp", "unit_array_4_pvtemp", {}, "variable_array_4_pvtemp",
     {{3964, 44}, {3965, 48}}, {{4178, 44}, {4179, 48}}, {{4186, 44}, {4187, 48}}},
    {"variable_array_index_4_PID", "unit_array_4_PID", {}, "variable_array_4_PID",
     {{3979, 41}, {3980, 45}}, {{4195, 41}, {4196, 45}}, {{4203, 41}, {4204, 45}}},
    {"variable_array_index_4_timer", "unit_array_4_timer", {}, "variable_array_4_timer",
     {{3994, 43}, {3995, 47}}, {{4212, 43}, {4213, 47}}, {{4220, 43}, {4221, 47}}},
    {"variable_array_index_4_clean", "unit_array_4_clean", {}, "variable_array_4_clean",
     {{4009, 43}, {4010, 47}}, {{4229, 43}, {4230, 47}}, {{4237, 43}, {4238, 47}}},
    {"variable_array_index_4_USP", "unit_array_4_USP", {}, "variable_array_4_USP",
     {{4024, 41}, {4025, 45}}, {{4246, 41}, {4247, 45}}, {{4254, 41}, {4255, 45}}},
    {"variable_array_index_2_lin_c2_meas_val", {}, "unit_manu_mode", "variable_array_2_lin_c2_meas_val",
     {{}, {4040, 57}}, {{}, {4265, 57}}, {{}, {4273, 57}}},
    {"variable_array_index_2_tab_c2_meas_val", "unit_array_2_tab_c2_meas_val", {}, "variable_array_2_tab_c2_meas_val",
     {{4054, 53}, {4055, 57}}, {{4281, 53}, {4282, 57}}, {{4289, 53}, {4290, 57}}},
});
// clang-format on
static_assert(kArrayTransactions.size() == 13);

}  // namespace dd::catalog::commands
