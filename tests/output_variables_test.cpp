// The current outputs: what output 2 carries, the output type, the simulation
// range, the output table while it is edited and the sending method chosen by
// output.
#include <gtest/gtest.h>

#include <string>

#include "variable_requests.hpp"

namespace {

using ddtest::Entries;
using ddtest::EntriesCase;
using ddtest::Json;
using ddtest::L;
using ddtest::Requested;
using ddtest::Settings;

// Checks that the output variables' attributes follow the settings written into the value store
// before each request. The attributes covered are the entries offered, the simulation limits,
// read-only or read-write handling, display formats and the post-edit action. Requested computes
// one named variable under the given settings and returns its attributes as Json, and
// ExpectEntries does the same for each EntriesCase. Each case stands alone, naming only the
// settings that matter to it. Empty settings are checked only where a case lists them.
const Entries kLinearOrSimulation = {{0, "Linear"}, {1, "Simul."}};
const Entries kEveryType = {{0, "Linear"}, {1, "Simul."}, {2, "Table|de|Tabelle"}};
// Only entry 1 changes with the operating mode, while entries 0 and 2 are the same in every case,
// so one helper builds each full list.
Entries Parameters(const char* mainValue) { return {{0, "Grad C"}, {1, mainValue}, {2, "P-Regler"}}; }

// Each case is a variable, the settings in force and the entries expected. An empty expected list
// means no entries at all, as for mode 3 or for a pair count of 0 or 11, while counts of 1 and 10
// both list their elements.
const EntriesCase kEntryCases[] = {
    // Entry 1 of output 2's parameter names the operating mode's quantity.
    {"manu_output2_select_unit", {}, Parameters("Conductive|de|Konduktiv")},
    {"manu_output2_select_unit", {{"manu_mode", L(1)}}, Parameters("Resistance|de|Widerstand")},
    {"manu_output2_select_unit", {{"manu_mode", L(2)}}, Parameters("Concentration|de|Konzentration")},
    {"manu_output2_select_unit", {{"manu_mode", L(3)}}, {}},
    // No table type without the S option, nor for the controller on output 2.
    {"manu_output_select_type", {{"manu_s_version_enabled", L(0)}}, kLinearOrSimulation},
    {"manu_output_select_type",
     {{"manu_s_version_enabled", L(1)}, {"manu_output_select_output", L(1)}, {"manu_output2_select_unit", L(2)}},
     kLinearOrSimulation},
    {"manu_output_select_type",
     {{"manu_s_version_enabled", L(1)}, {"manu_output_select_output", L(0)}, {"manu_output2_select_unit", L(2)}},
     kEveryType},
    {"manu_output_select_type",
     {{"manu_s_version_enabled", L(1)}, {"manu_output_select_output", L(1)}, {"manu_output2_select_unit", L(1)}},
     kEveryType},
    // The element selector: "Ready" alone unless the type is the table.
    {"manu_output_tab_pair_select",
     {{"manu_output_select_type", L(0)}, {"manu_output_tab_pair_count", L(3)}},
     {{1, "Ready|de|Fertig"}}},
    {"manu_output_tab_pair_select",
     {{"manu_output_select_type", L(2)}, {"manu_output_tab_pair_count", L(1)}},
     ddtest::ElementsAndReady(1)},
    {"manu_output_tab_pair_select",
     {{"manu_output_select_type", L(2)}, {"manu_output_tab_pair_count", L(10)}},
     ddtest::ElementsAndReady(10)},
    {"manu_output_tab_pair_select", {{"manu_output_select_type", L(2)}, {"manu_output_tab_pair_count", L(0)}}, {}},
    {"manu_output_tab_pair_select", {{"manu_output_select_type", L(2)}, {"manu_output_tab_pair_count", L(11)}}, {}},
};

TEST(OutputVariables, EntriesFollowModeOutputAndType) {
  for (const auto& c : kEntryCases) ddtest::ExpectEntries(c);
  // Mode 3 offers no entries, yet MaxEnumValue stays 2, so the upper bound does not shrink with
  // the entry list.
  EXPECT_EQ(Requested("manu_output2_select_unit", {{"manu_mode", L(3)}}).at("TypeInfo").at("MaxEnumValue"), 2);
  // With no settings, the selector allows up to 11, which is ten elements plus Ready, since Ready
  // takes the number after the last element.
  EXPECT_EQ(Requested("manu_output_tab_pair_select").at("TypeInfo").at("MaxEnumValue"), 11);
}

// Output 1 is value 0, and leaving the output unset gives the same minimum of 4. Output 2 and the
// unlisted value 5 both give 0, while the maximum stays 22 in every case.
TEST(OutputVariables, SimulationStartsAt4mAOnOutput1Only) {
  const struct {
    Settings settings;
    int minimum;
  } cases[] = {{{{"manu_output_select_output", L(0)}}, 4},
               {{}, 4},
               {{{"manu_output_select_output", L(1)}}, 0},
               {{{"manu_output_select_output", L(5)}}, 0}};
  for (const auto& c : cases) {
    const auto type = Requested("manu_output_sim_value", c.settings).at("TypeInfo");
    // Limits are keyed by the string index "0" and carry their variant type, so the expected Json
    // spells out both the type and the value.
    EXPECT_EQ(type.at("MinValue"), (Json{{"0", {{"type", "Integer"}, {"value", c.minimum}}}}))
        << ddtest::Describe(c.settings);
    EXPECT_EQ(type.at("MaxValue"), Json::parse(R"({"0": {"type": "Integer", "value": 22}})"));
  }
}

struct EditCase {
  int sOption;
  int type;
  int option;
  int selected;  // of 3 elements; 4 is "Ready"
  bool writable;
  bool selectedWritable;  // the value of the main measurement on output 2
};

// Only S option 1, table type 2, option 1 and a real element selected make both writable.
// Selecting Ready (4) keeps the table writable but makes the main value read-only. Clearing the S
// option, the type or the option makes everything read-only.
const EditCase kEditCases[] = {
    {1, 2, 1, 3, true, true},   {1, 2, 1, 4, true, false},  {0, 2, 1, 1, false, false},
    {1, 1, 1, 1, false, false}, {1, 2, 0, 1, false, false},
};

TEST(OutputVariables, TableWritableOnlyWhileEdited) {
  for (const auto& c : kEditCases) {
    const Settings settings = {{"manu_s_version_enabled", L(c.sOption)},
                               {"manu_output_select_type", L(c.type)},
                               {"manu_output_tab_option", L(c.option)},
                               {"manu_output_tab_pair_count", L(3)},
                               {"manu_output_tab_pair_select", L(c.selected)}};
    // All four table settings share one handling, so they are checked against the same
    // expectation.
    for (const char* name : {"manu_output_tab_pair_count", "manu_output_tab_val_meas", "manu_output_tab_val_temp",
                             "manu_output_tab_val_current"}) {
      EXPECT_EQ(Requested(name, settings).at("Handling"), c.writable ? ddtest::kReadWrite : ddtest::kReadOnly)
          << name << " " << ddtest::Describe(settings);
    }
    // The output-2 main value has its own expectation because it also depends on whether an
    // element or Ready is selected.
    EXPECT_EQ(Requested("manu_output_tab_val_c2_meas_val", settings).at("Handling"),
              c.selectedWritable ? ddtest::kReadWrite : ddtest::kReadOnly)
        << ddtest::Describe(settings);
  }
}

// Only output 2 (value 1) with unit 1 sends through the "_c2_meas_val" method. Unit 0, output 1
// and empty settings all send through the plain "send_" method of the variable itself.
TEST(OutputVariables, TableSettingsSendByOutput) {
  const struct {
    Settings settings;
    const char* suffix;
  } cases[] = {
      {{{"manu_output_select_output", L(1)}, {"manu_output2_select_unit", L(1)}}, "_c2_meas_val"},
      {{{"manu_output_select_output", L(1)}, {"manu_output2_select_unit", L(0)}}, ""},
      {{{"manu_output_select_output", L(0)}, {"manu_output2_select_unit", L(1)}}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    for (const std::string name :
         {"manu_output_tab_option", "manu_output_tab_pair_count", "manu_output_tab_pair_select"}) {
      // Kind 4 is what the host renders for a reference made with dd::ItemKind::Method.
      const auto expected = Json::array({{{"Name", "send_" + name + c.suffix}, {"Kind", 4}}});
      EXPECT_EQ(Requested(name, c.settings).at("PostEditActions"), expected)
          << name << " " << ddtest::Describe(c.settings);
    }
  }
}

// The main measured value on either output is shown as the display setting asks.
TEST(OutputVariables, MainValuesFollowTheDisplaySetting) {
  // In mode 2 the same display setting gives one decimal, while in mode 0 it gives two, so the
  // format depends on the mode as well. The edit format is checked for mode 2 only.
  const Settings concentration = {{"manu_mode", L(2)}, {"manu_format_display", L(2)}};
  for (const char* name :
       {"manu_output_lin_low_meas", "manu_output_lin_high_c2_meas_val", "manu_output_tab_val_c2_meas_val"}) {
    const auto type = Requested(name, concentration).at("TypeInfo");
    EXPECT_EQ(type.at("DisplayFormat"), ".1f") << name;
    EXPECT_EQ(type.at("EditFormat"), "%G") << name;
    EXPECT_EQ(Requested(name, {{"manu_mode", L(0)}, {"manu_format_display", L(2)}}).at("TypeInfo").at("DisplayFormat"),
              ".2f")
        << name;
  }
}

}  // namespace
