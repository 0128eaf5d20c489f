// Every registered variable answers its three requests without an error, both
// before any value has been read and in a typical configuration.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "catalog/registration/item_names.hpp"
#include "fixture.hpp"
#include "host/variables.hpp"

namespace {

using dd::Variant;
using ddtest::Loaded;

// A device with every option: four relays with the third cleaning, output 2 on
// the main value from an edited table, concentration mode with edited tables.
const std::map<std::string, Variant> kTypical = {
    {"manu_s_version_enabled", Variant::Long(1)},
    {"manu_cleaning_function_enabled", Variant::Long(1)},
    {"manu_relay_number", Variant::Long(4)},
    {"manu_contact_number", Variant::Long(1)},
    // Values as a host may hold them: a byte and a 16-bit integer.
    {"manu_relay_select_relay", Variant::Byte(2)},
    {"manu_relay_function", Variant::Integer(5)},
    {"manu_relay_PID_mode", Variant::Long(1)},
    {"manu_mode", Variant::Long(2)},
    {"manu_format_display", Variant::Long(1)},
    {"manu_measurement_temperature", Variant::Long(2)},
    {"manu_temperature_compensation", Variant::Long(4)},
    {"manu_output_select_output", Variant::Long(1)},
    {"manu_output2_select_unit", Variant::Long(1)},
    {"manu_output_select_type", Variant::Long(2)},
    {"manu_output_tab_option", Variant::Long(1)},
    {"manu_output_tab_pair_count", Variant::Long(5)},
    {"manu_output_tab_pair_select", Variant::Long(3)},
    {"manu_conc_tab_option", Variant::Long(1)},
    {"manu_conc_tab_edit", Variant::Long(2)},
    {"manu_conc_tab_point_number", Variant::Long(6)},
    {"manu_conc_tab_point_select", Variant::Long(7)},
    {"manu_alpha_tab_option", Variant::Long(1)},
    {"manu_alpha_tab_point_number", Variant::Long(4)},
    {"manu_alpha_tab_point_select", Variant::Long(2)},
    {"manu_input_control_switch", Variant::Long(1)},
    {"manu_input_PID_control", Variant::Long(1)},
    {"manu_alarm_error_code_select", Variant::Long(8)},
};

void AnswerAll(Loaded& l, const char* configuration) {
  // Registration order: the code tables come before the variables that copy them.
  for (const auto name : dd::catalog::kVariableNames) {
    const std::string n(name);
    SCOPED_TRACE(n + " (" + configuration + ")");
    auto variable = l.Obj<dd::IDDVariable>(n);
    EXPECT_NO_THROW(l.model.ComputeVarAttrs(l.host.Kernel(), l.host.Model(), n, variable));
    EXPECT_NO_THROW(l.model.ComputeVarType(l.host.Kernel(), l.host.Model(), n, variable));
    EXPECT_NO_THROW(l.model.ComputeVarValidity(l.host.Kernel(), l.host.Model(), n, variable));
  }
}

TEST(EveryVariable, AnswersWithAllValuesEmpty) {
  Loaded l;
  AnswerAll(l, "empty");
}

TEST(EveryVariable, AnswersInATypicalConfiguration) {
  Loaded l;
  for (const auto& [name, value] : kTypical) l.host.SetValue(name, value);
  l.FillArrays();
  AnswerAll(l, "typical");
}

}  // namespace
