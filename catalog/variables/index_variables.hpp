// The index variables: each selects an element of one item array, and admits the
// indices that array holds at the time of the request.
#pragma once

#include "catalog/variables/row.hpp"

namespace dd::catalog::variables::index_variables {

// Builds an index variable's row: an empty label, class 12 alone, and an index type of size 1
// whose array field names the item array it selects into. Handling, unit and actions are not named
// in the initializer, so they keep whatever VariableRow gives unnamed members.
constexpr VariableRow IndexInto(std::string_view name, Text array) {
  return {.name = name,
          .label = "",
          .classes = Classes({12}),
          .type = {.kind = TypeKind::Index, .size = 1, .array = array}};
}

// One row per item array. Apart from the first, each selector's name is its array's name with
// "index" inserted after "variable_array". For example, variable_array_index_2_lin selects into
// variable_array_2_lin.
inline constexpr VariableRow kIndexVariables[] = {
    IndexInto("variable_array_main_index", "variable_array_main"),
    IndexInto("variable_array_index_manu_mode", "variable_array_manu_mode"),
    IndexInto("variable_array_index_manu_mode_1", "variable_array_manu_mode_1"),
    IndexInto("variable_array_index_2_lin", "variable_array_2_lin"),
    IndexInto("variable_array_index_2_lin_c2_meas_val", "variable_array_2_lin_c2_meas_val"),
    IndexInto("variable_array_index_2_sim", "variable_array_2_sim"),
    IndexInto("variable_array_index_2_tab", "variable_array_2_tab"),
    IndexInto("variable_array_index_2_tab_c2_meas_val", "variable_array_2_tab_c2_meas_val"),
    IndexInto("variable_array_index_4_pvtemp", "variable_array_4_pvtemp"),
    IndexInto("variable_array_index_4_PID", "variable_array_4_PID"),
    IndexInto("variable_array_index_4_timer", "variable_array_4_timer"),
    IndexInto("variable_array_index_4_clean", "variable_array_4_clean"),
    IndexInto("variable_array_index_4_USP", "variable_array_4_USP"),
};

}  // namespace dd::catalog::variables::index_variables
