// Every variable answers, before anything was read from the device and with a
// typical configuration, as a host asks for them on connect.
#include <gtest/gtest.h>

#include <string>

#include "catalog/registration/item_names.hpp"
#include "variable_requests.hpp"

namespace {

using ddtest::L;

// Settings are applied before the arrays are filled. Each variable must then compute its
// attributes and its validity without throwing, and a failure message names the variable.
void RequestEveryVariable(const ddtest::Settings& settings) {
  ddtest::Loaded l;
  for (const auto& [variable, value] : settings) l.host.SetValue(variable, value);
  l.FillArrays();
  // Registration order: the code tables come first, so copied texts find them.
  for (const auto name : dd::catalog::kVariableNames) {
    const std::string n(name);
    auto variable = l.Obj<dd::IDDVariable>(n);
    EXPECT_NO_THROW(l.model.ComputeVarAttrs(l.host.Kernel(), l.host.Model(), n, variable)) << n;
    EXPECT_NO_THROW(l.model.ComputeVarValidity(l.host.Kernel(), l.host.Model(), n, variable)) << n;
  }
}

// No settings are given, so every variable is computed at its default value.
TEST(AllVariables, AnswerWithEveryValueEmpty) { RequestEveryVariable({}); }

// Enable flags, counts and selections are set before the same pass, with different Variant kinds
// for the alpha table entries, so attributes are computed against those values.
TEST(AllVariables, AnswerWithATypicalConfiguration) {
  RequestEveryVariable({{"manu_s_version_enabled", L(1)},
                        {"manu_cleaning_function_enabled", L(1)},
                        {"manu_mode", L(2)},
                        {"manu_format_display", L(1)},
                        {"manu_measurement_temperature", L(2)},
                        {"manu_temperature_compensation", L(1)},
                        {"manu_contact_number", L(1)},
                        {"manu_relay_number", L(4)},
                        {"manu_relay_select_relay", L(2)},
                        {"manu_relay_function", L(5)},
                        {"manu_output_select_output", L(1)},
                        {"manu_output2_select_unit", L(1)},
                        {"manu_output_select_type", L(2)},
                        {"manu_output_tab_option", L(1)},
                        {"manu_output_tab_pair_count", L(5)},
                        {"manu_output_tab_pair_select", L(2)},
                        {"manu_conc_tab_option", L(1)},
                        {"manu_conc_tab_point_number", L(6)},
                        {"manu_conc_tab_point_select", L(7)},
                        {"manu_alpha_tab_point_number", dd::Variant::Integer(3)},
                        {"manu_alpha_tab_point_select", dd::Variant::Byte(1)},
                        {"manu_alarm_error_code_select", L(152)}});
}

}  // namespace
