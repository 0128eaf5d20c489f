// Variable validity: each condition shape on current values, what is read for
// it, and the variables that keep the host's Valid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalog/variables/engine.hpp"
#include "variable_requests.hpp"

namespace {

using dd::Variant;
using ddtest::L;
using ddtest::Loaded;
using ddtest::Settings;
namespace v = dd::catalog::variables;

// Runs only the validity computation on the registered object and returns its result; unlike
// Requested, it renders nothing.
bool ValidityOf(Loaded& l, const std::string& name) {
  auto variable = l.Obj<dd::IDDVariable>(name);
  return l.model.ComputeVarValidity(l.host.Kernel(), l.host.Model(), name, variable);
}

// One validity case: the variable, the current values written first, and the expected result.
struct Row {
  const char* variable;
  Settings values;
  bool valid;
};

// Every shape: =, <>, IN, AND, OR inside parentheses, and empty values as 0.
const Row kRows[] = {
    {"manu_meas_value_temp_process", {{"manu_measurement_temperature", L(1)}}, true},
    {"manu_meas_value_temp_process", {{"manu_measurement_temperature", L(2)}}, false},
    {"manu_temperature_offset", {{"manu_measurement_temperature", L(1)}}, false},
    {"manu_temperature_compensation", {}, true},  // empty mode is 0, not 2
    {"manu_temperature_compensation", {{"manu_mode", L(2)}}, false},
    {"manu_unit_display_conductivity", {{"manu_mode", L(1)}}, true},
    {"manu_unit_display_conductivity", {{"manu_mode", L(2)}}, false},
    {"manu_unit_display_conductivity", {{"manu_mode", Variant::Double(1.0)}}, true},
    {"manu_unit_display_conductivity", {{"manu_mode", Variant::Integer(0)}}, true},
    {"manu_relay_PID_Kp", {{"manu_relay_number", L(0)}, {"manu_relay_function", L(3)}}, false},
    {"manu_relay_PID_Kp", {{"manu_relay_number", L(2)}, {"manu_relay_function", L(3)}}, true},
    {"manu_relay_PID_pulse_freq",
     {{"manu_relay_number", L(4)}, {"manu_relay_function", L(3)}, {"manu_relay_PID_mode", L(1)}},
     true},
    {"manu_relay_PID_pulse_period",
     {{"manu_relay_number", L(4)}, {"manu_relay_function", L(3)}, {"manu_relay_PID_mode", L(1)}},
     false},
    {"manu_relay_USP_switch_on",
     {{"manu_relay_number", L(2)}, {"manu_relay_select_relay", L(2)}, {"manu_relay_function", L(6)}},
     true},
    {"manu_relay_USP_switch_on",
     {{"manu_relay_number", L(2)}, {"manu_relay_select_relay", L(1)}, {"manu_relay_function", L(5)}},
     true},
    {"manu_relay_USP_switch_on",
     {{"manu_relay_number", L(2)}, {"manu_relay_select_relay", L(2)}, {"manu_relay_function", L(5)}},
     false},
    {"manu_relay_clean_time",
     {{"manu_relay_number", L(4)}, {"manu_relay_select_relay", L(2)}, {"manu_relay_function", L(5)}},
     true},
    {"manu_output_tab_val_meas",
     {{"manu_output_select_type", L(2)}, {"manu_contact_number", L(0)}, {"manu_output_select_output", L(1)}},
     true},
    {"manu_output_tab_val_meas",
     {{"manu_output_select_type", L(2)}, {"manu_contact_number", L(1)}, {"manu_output_select_output", L(1)}},
     false},
    {"manu_output_tab_val_meas",
     {{"manu_output_select_type", L(2)}, {"manu_contact_number", L(1)}, {"manu_output_select_output", L(0)}},
     true},
    {"manu_output_lin_high_c2_meas_val",
     {{"manu_contact_number", L(1)}, {"manu_output_select_output", L(1)}, {"manu_output2_select_unit", L(1)}},
     true},
    {"manu_output_lin_high_temp",
     {{"manu_contact_number", L(1)}, {"manu_output_select_output", L(1)}, {"manu_output2_select_unit", L(1)}},
     false},
    {"manu_alarm_cleaning_trigger",
     {{"manu_cleaning_function_enabled", L(1)}, {"manu_alarm_error_code_select", L(152)}},
     true},
    {"manu_alarm_cleaning_trigger",
     {{"manu_cleaning_function_enabled", L(1)}, {"manu_alarm_error_code_select", L(151)}},
     false},
    {"manu_alarm_cleaning_trigger",
     {{"manu_cleaning_function_enabled", L(0)}, {"manu_alarm_error_code_select", L(8)}},
     false},
    {"manu_check_polarity_control", {}, false},  // the S option reads as 0 before any value
    {"manu_check_polarity_control", {{"manu_s_version_enabled", L(1)}}, true},
    {"manu_conc_tab_status", {{"manu_s_version_enabled", L(1)}}, true},
};

TEST(Validity, ConditionsOnCurrentValues) {
  for (const auto& row : kRows) {
    // A fresh component per row, so values set for one row never reach the next and unset values
    // stay empty.
    Loaded l;
    for (const auto& [name, value] : row.values) l.host.SetValue(name, value);
    EXPECT_EQ(ValidityOf(l, row.variable), row.valid) << row.variable;
    // The attribute request writes the same validity first.
    auto variable = l.Obj<dd::IDDVariable>(row.variable);
    // The opposite validity is stored first, so the value read back proves that ComputeVarAttrs
    // wrote it rather than leaving it.
    variable->put_Valid(!row.valid);
    l.model.ComputeVarAttrs(l.host.Kernel(), l.host.Model(), row.variable, variable);
    EXPECT_EQ(variable->get_Valid(), row.valid) << row.variable;
  }
}

// For these variables the result is whatever Valid the host holds, true or false. The only call
// made is get_Valid, so no current value is read.
TEST(Validity, UnconditionalVariablesKeepTheHostsValid) {
  Loaded l;
  for (bool held : {false, true}) {
    for (const char* name : {"manu_mode", "tag", "unit_none", "__KOPA__RefreshOnConnect"}) {
      l.Obj<dd::IDDVariable>(name)->put_Valid(held);
      // Log starts a new record of calls, so Calls below holds only those of this one validity
      // request.
      l.Log();
      EXPECT_EQ(ValidityOf(l, name), held) << name;
      EXPECT_EQ(l.Calls(), std::vector<std::string>{"IDDVariable.get_Valid"}) << name;
    }
  }
  // The logging location is the exception: with Valid stored false, the computed validity is still
  // true.
  l.Obj<dd::IDDVariable>("__KOPA__FDTLogingLocation")->put_Valid(false);
  EXPECT_TRUE(ValidityOf(l, "__KOPA__FDTLogingLocation"));
}

// Counts the current-value reads in the log, one GetVariable call per read.
std::size_t Reads(Loaded& l) {
  return static_cast<std::size_t>(std::count(l.Calls().begin(), l.Calls().end(), "IDDKernel.GetVariable"));
}

// The relay function is read only once the relay checks before it pass, and each comparison reads
// its variable again instead of reusing an earlier read.
TEST(Validity, EveryComparisonReadsAnewAndStopsWhenDecided) {
  Loaded l;
  l.host.SetValue("manu_relay_number", L(2));
  l.host.SetValue("manu_relay_select_relay", L(1));
  l.host.SetValue("manu_relay_function", L(5));
  l.Log();
  EXPECT_TRUE(ValidityOf(l, "manu_relay_USP_switch_on"));
  // Relay count, selected relay (= 2 fails, so its function is not read), then
  // the selected relay again and the function.
  EXPECT_EQ(Reads(l), 4u);

  // With a relay count of 0, the first comparison already decides false, so exactly one read
  // happens.
  l.host.SetValue("manu_relay_number", L(0));
  l.Log();
  EXPECT_FALSE(ValidityOf(l, "manu_relay_USP_switch_on"));
  EXPECT_EQ(Reads(l), 1u);

  // IN compares member by member until one matches.
  l.host.SetValue("manu_cleaning_function_enabled", L(1));
  // Three reads: the cleaning flag, then the error code once for each IN member tried, so 10
  // matches at the second member tried.
  l.host.SetValue("manu_alarm_error_code_select", L(10));
  l.Log();
  EXPECT_TRUE(ValidityOf(l, "manu_alarm_cleaning_trigger"));
  EXPECT_EQ(Reads(l), 3u);
}

// A String where a number is compared raises kTypeMismatch, naming the variable and its kind. The
// variable's Valid, stored false beforehand, reads true afterwards.
TEST(Validity, AValueThatCannotBeComparedIsAnErrorWithValidTrue) {
  Loaded l;
  l.host.SetValue("manu_mode", Variant::String("2"));
  auto variable = l.Obj<dd::IDDVariable>("manu_temperature_compensation");
  variable->put_Valid(false);
  const auto error =
      ddtest::ExpectError(dd::hresult::kTypeMismatch, [&] { ValidityOf(l, "manu_temperature_compensation"); });
  EXPECT_EQ(error.Message(), "the value of 'manu_mode' (String) is not a number");
  EXPECT_TRUE(variable->get_Valid());
}

// When the kernel has no variable of that name, the failure is kPointer with the name in its
// message, and Valid again reads true.
TEST(Validity, AVariableTheKernelCannotFindIsAnError) {
  Loaded l;
  auto variable = l.Obj<dd::IDDVariable>("manu_mode");
  // A host that registered nothing: every name the component knows is unknown to its kernel.
  Loaded bare(false);
  // Values reads from the bare component's kernel while the written object belongs to l, so the
  // condition's variable is unknown where it is read.
  const v::Values values(bare.Request());
  // A condition built as a constant expression that holds when manu_relay_number equals 1.
  constexpr auto kUnknown = v::V{"manu_relay_number"} == 1;
  const auto error = ddtest::ExpectError(dd::hresult::kPointer, [&] { v::WriteValidity(kUnknown, values, *variable); });
  EXPECT_NE(error.Message().find("manu_relay_number"), std::string::npos);
  EXPECT_TRUE(variable->get_Valid());
}

}  // namespace
