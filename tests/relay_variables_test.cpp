// Relay, controller and cleaning variables: the entries that follow the relay
// count, the options and the chosen function, and the floats shown as the
// display setting asks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "variable_requests.hpp"

namespace {

using dd::Variant;
using ddtest::Json;
using Settings = std::map<std::string, int>;
using ddtest::Entries;
using ddtest::EntriesOf;
using ddtest::Plus;

// The variable as a request with these current values fills it.
Json Described(const std::string& name, const Settings& settings) {
  // Turns the integer settings into (variable, Long) pairs and lets the shared request helper
  // describe the variable with those values standing as current values.
  ddtest::Settings values;
  for (const auto& [variable, value] : settings) values.emplace_back(variable.c_str(), Variant::Long(value));
  return ddtest::Requested(name, values);
}

// A variable, the current values it is described with, the MaxEnumValue its type must keep, and
// the entries it must then offer.
struct EntryCase {
  const char* variable;
  Settings settings;
  int maxValue;
  Entries entries;
};

// gtest uses this to print a case in failure messages, as the variable followed by its settings.
void PrintTo(const EntryCase& c, std::ostream* out) {
  *out << c.variable;
  for (const auto& [name, value] : c.settings) *out << " " << name << "=" << value;
}

class RelayEntries : public testing::TestWithParam<EntryCase> {};

TEST_P(RelayEntries, FollowTheCurrentValues) {
  const auto& c = GetParam();
  const auto object = Described(c.variable, c.settings);
  // MaxEnumValue stays the same in every case of a variable; only the offered entries follow the
  // current values.
  EXPECT_EQ(object.at("TypeInfo").at("MaxEnumValue"), c.maxValue);
  EXPECT_EQ(EntriesOf(object), c.entries);
}

// The two function lists differ only in the German text of entry 1 ("GW PW" without the S option,
// "GW PV" with it).
const Entries kFunctionsWithoutS = {
    {1, "LC PV|de|GW PW"}, {2, "LC deg.C|de|GW Grd.C"}, {3, "PID|de|PID"}, {4, "Timer"}};
const Entries kFunctionsWithS = {{1, "LC PV|de|GW PV"}, {2, "LC deg.C|de|GW Grd.C"}, {3, "PID|de|PID"}, {4, "Timer"}};
// Relay 2 selected with the cleaning function switched on; the cases below add or override values
// on top of it.
const Settings kCleaningCase = {{"manu_relay_select_relay", 2}, {"manu_cleaning_function_enabled", 1}};
// Takes `settings` by value and overwrites or adds every pair of `more`, so the shared constant is
// never changed.
Settings With(Settings settings, const Settings& more) {
  for (const auto& [name, value] : more) settings[name] = value;
  return settings;
}
const char* kOff = "Off|fr|Arrêt|de|Aus|kt|.b.Off.e.";
const char* kOn = "On|fr|Marche|de|Ein|kt|.b.On.e.";

// The relay choices follow the relay count: one relay by default, two for a count of 2, four for a
// count of 4, while a count of 3 offers only Rel 1.
INSTANTIATE_TEST_SUITE_P(
    Selection, RelayEntries,
    testing::Values(
        EntryCase{"manu_relay_select_relay", {}, 4, {{0, "Rel 1|de|Rel 1"}}},
        EntryCase{
            "manu_relay_select_relay", {{"manu_relay_number", 2}}, 4, {{0, "Rel 1|de|Rel 1"}, {1, "Rel 2|de|Rel 2"}}},
        EntryCase{"manu_relay_select_relay", {{"manu_relay_number", 3}}, 4, {{0, "Rel 1|de|Rel 1"}}},
        EntryCase{"manu_relay_select_relay",
                  {{"manu_relay_number", 4}},
                  4,
                  {{0, "Rel 1|de|Rel 1"}, {1, "Rel 2|de|Rel 2"}, {2, "Rel 3|de|Rel 3"}, {3, "Rel 4|de|Rel 4"}}}));

// The six cases of option, relay count and cleaning case, and the other values
// that each of them stands for.
INSTANTIATE_TEST_SUITE_P(
    Function, RelayEntries,
    testing::Values(
        EntryCase{"manu_relay_function", {}, 6, kFunctionsWithoutS},
        EntryCase{"manu_relay_function", kCleaningCase, 6, kFunctionsWithoutS},
        EntryCase{"manu_relay_function", With(kCleaningCase, {{"manu_relay_number", 2}}), 6,
                  Plus(kFunctionsWithoutS, {{5, "Clean|de|Rein."}})},
        // Left open by the description: the same four as without relays.
        EntryCase{"manu_relay_function", {{"manu_relay_number", 4}}, 6, kFunctionsWithoutS},
        EntryCase{"manu_relay_function",
                  With(kCleaningCase, {{"manu_relay_number", 4}, {"manu_cleaning_function_enabled", 0}}), 6,
                  kFunctionsWithoutS},
        EntryCase{"manu_relay_function", With(kCleaningCase, {{"manu_s_version_enabled", 1}}), 6, kFunctionsWithS},
        EntryCase{"manu_relay_function", With(kCleaningCase, {{"manu_s_version_enabled", 1}, {"manu_relay_number", 4}}),
                  6, Plus(kFunctionsWithS, {{5, "Clean|de|Rein."}, {6, "USP"}})},
        // Any S option other than 0 counts as present.
        EntryCase{"manu_relay_function",
                  {{"manu_s_version_enabled", 7}, {"manu_relay_number", 1}, {"manu_relay_select_relay", 1}},
                  6,
                  Plus(kFunctionsWithS, {{5, "USP"}})},
        EntryCase{"manu_relay_function",
                  {{"manu_s_version_enabled", 1}, {"manu_relay_number", 4}, {"manu_cleaning_function_enabled", 1}},
                  6,
                  Plus(kFunctionsWithS, {{5, "USP"}})}));

// The two basic modes appear only when the relay function is 3 (PID). Function 5 and the default
// offer only Off and On.
INSTANTIATE_TEST_SUITE_P(
    Switching, RelayEntries,
    testing::Values(EntryCase{"manu_relay_enabled",
                              {{"manu_relay_function", 3}},
                              3,
                              {{0, kOff}, {1, kOn}, {2, "Basic"}, {3, "Basic + PID"}}},
                    EntryCase{"manu_relay_enabled", {}, 3, {{0, kOff}, {1, kOn}}},
                    EntryCase{"manu_relay_enabled", {{"manu_relay_function", 5}}, 3, {{0, kOff}, {1, kOn}}}));

// The four relay floats and the three process-check floats of the main value.
TEST(MeasuredValueFloats, ShowTheDisplaySettingAndEditInG) {
  // The display format depends on both the mode and the format setting. Mode 2 with setting 0 or 9
  // gives ".3f" and with 3 gives ".0f", while mode 1 with 3 gives ".2f".
  struct Case {
    Settings settings;
    const char* display;
  };
  const Case cases[] = {
      {{{"manu_mode", 2}, {"manu_format_display", 0}}, ".3f"},
      {{{"manu_mode", 2}, {"manu_format_display", 3}}, ".0f"},
      {{{"manu_mode", 2}, {"manu_format_display", 9}}, ".3f"},
      {{{"manu_mode", 1}, {"manu_format_display", 3}}, ".2f"},
  };
  // The same four cases apply to all seven floats; each must also edit with "%G" and carry no
  // lower limit.
  for (const char* name : {"manu_relay_pv_switch_on", "manu_relay_pv_switch_off", "manu_relay_pv_alarm_threshold",
                           "manu_relay_PID_nominal_value", "manu_check_threshold_low_pv",
                           "manu_check_threshold_high_pv", "manu_check_limit_value_pv"}) {
    for (const auto& c : cases) {
      const auto type = Described(name, c.settings).at("TypeInfo");
      EXPECT_EQ(type.at("DisplayFormat"), c.display) << name << " " << c.settings.at("manu_format_display");
      EXPECT_EQ(type.at("EditFormat"), "%G") << name;
      EXPECT_FALSE(type.contains("MinValue")) << name;
    }
  }
}

// Limits keep the kind the host is given; units and formats byte for byte.
TEST(RelayVariables, RowsAsTheHostReceivesThem) {
  // Each row is the whole TypeInfo. The Kp limits differ in type, a Double minimum 0.01 and an
  // Integer maximum 20, and that difference must survive; the pulse frequency is kind 3 with size
  // 2.
  const std::pair<const char*, const char*> expected[] = {
      {"manu_relay_PID_Kp", R"({"Kind": 0, "ScalingFactor": {"type": "Integer", "value": 1}, "DisplayFormat": ".2f",
        "EditFormat": ".2f", "NumericOption": 0, "MinValue": {"0": {"type": "Double", "value": 0.01}},
        "MaxValue": {"0": {"type": "Integer", "value": 20}}})"},
      {"manu_relay_temp_switch_on", R"({"Kind": 0, "ScalingFactor": {"type": "Integer", "value": 1},
        "DisplayFormat": ".1f", "EditFormat": ".1f", "NumericOption": 0,
        "MinValue": {"0": {"type": "Integer", "value": -35}}, "MaxValue": {"0": {"type": "Integer", "value": 250}}})"},
      {"manu_relay_PID_pulse_freq", R"({"Kind": 3, "Size": 2, "ScalingFactor": {"type": "Integer", "value": 1},
        "DisplayFormat": "3u", "EditFormat": "3u", "NumericOption": 0,
        "MinValue": {"0": {"type": "Integer", "value": 60}}, "MaxValue": {"0": {"type": "Integer", "value": 180}}})"},
  };
  for (const auto& [name, type] : expected) {
    // Both sides are parsed JSON, so key order does not matter but any missing or extra key fails.
    EXPECT_EQ(Described(name, {}).at("TypeInfo"), Json::parse(type)) << name;
  }
  EXPECT_EQ(Described("manu_relay_PID_pulse_freq", {}).at("ConstantUnit"), "1/min");
  EXPECT_EQ(Described("manu_relay_temp_switch_on", {}).at("ConstantUnit"), "degC|fr|°C|de|°C|kt|.b.degC.e.");
  // The main value's unit is the unit relation's, not a constant.
  EXPECT_FALSE(Described("manu_relay_pv_switch_on", {}).contains("ConstantUnit"));
  // The timer's minimum pause ends where the cleaning's does not.
  EXPECT_EQ(Described("manu_relay_timer_pause_time_min", {}).at("TypeInfo").at("MaxValue").at("0").at("value"), 3600);
  EXPECT_EQ(Described("manu_relay_clean_time_pause_min", {}).at("TypeInfo").at("MaxValue").at("0").at("value"), 7200);
}

TEST(RelayVariables, ContactorStateIsReadOnlyTenAndEleven) {
  const auto object = Described("manu_relay_min_max", {});
  // Handling is false at index 0 and true at index 1, and the only entries are 10 and 11, which is
  // why MaxEnumValue is 11 rather than the count.
  EXPECT_EQ(object.at("Handling"), Json::parse(R"({"0": false, "1": true})"));
  EXPECT_EQ(EntriesOf(object), (Entries{{10, "Min"}, {11, "Max"}}));
  EXPECT_EQ(object.at("TypeInfo").at("MaxEnumValue"), 11);
}

TEST(RelayVariables, SwitchOffSettingsAllWriteBackThroughTheControllerSwitch) {
  for (const char* name : {"manu_input_control_switch", "manu_input_switch_off_dir", "manu_input_PID_control"}) {
    // Each of the three settings must name the same post-edit method, with Kind 4, and nothing
    // else.
    EXPECT_EQ(Described(name, {}).at("PostEditActions"),
              Json::parse(R"([{"Name": "send_manu_input_control_switch", "Kind": 4}])"))
        << name;
  }
}

}  // namespace
