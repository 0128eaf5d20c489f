// The measurement and compensation variables: the attributes that follow the S
// option, the operating mode and the display setting, and the limits whose
// Variant kind the host sees.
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

// The expected texts are compared whole, language-tagged parts included, so changing any
// translation in the catalog fails these cases.
const char* const kConductive = "Conductive|de|Konduktiv";
const char* const kResistance = "Resistance|de|Widerstand";
// Shared by both compensation cases: the S-option case expects this list plus entry 4 through
// Plus, so editing it here changes both expectations.
const Entries kFourCompensations = {{0, "None|fr|Néant|de|Kein|kt|nasi"},
                                    {1, "Linear|fr|Linéaire|de|Linear|kt|rinia"},
                                    {2, "NaCl"},
                                    {3, "Clean|de|Reinstwasser"}};
// Expected both for operating mode 0 and when manu_mode has no value at all, since an empty value
// is treated like 0.
const Entries kConductiveUnits = {{66, "mS/cm|kt|.b.mS/cm.e."}, {67, "uS/cm|kt|.b.uS/cm.e."}, {240, "S/m"}};

// Each case is a variable, the values set before it is requested, and its expected (value, text)
// entries in order. Mode 3 matches no operating mode, so the unit list is empty rather than an
// error.
const EntriesCase kEntryCases[] = {
    // Concentration measurement only with the S option; empty counts as without.
    {"manu_mode", {{"manu_s_version_enabled", L(0)}}, {{0, kConductive}, {1, kResistance}}},
    {"manu_mode", {}, {{0, kConductive}, {1, kResistance}}},
    {"manu_mode",
     {{"manu_s_version_enabled", L(1)}},
     {{0, kConductive}, {1, kResistance}, {2, "Concentration|de|Konzentration"}}},
    // The measured unit by operating mode; an unknown mode offers nothing.
    {"manu_unit_display_conductivity", {{"manu_mode", L(0)}}, kConductiveUnits},
    {"manu_unit_display_conductivity", {}, kConductiveUnits},
    {"manu_unit_display_conductivity", {{"manu_mode", L(1)}}, {{241, "kOhm/cm"}, {242, "MOhm/cm"}}},
    {"manu_unit_display_conductivity", {{"manu_mode", L(2)}}, {{57, "%|kt|%"}}},
    {"manu_unit_display_conductivity", {{"manu_mode", L(3)}}, {}},
    // Compensation by table only with the S option.
    {"manu_temperature_compensation", {{"manu_s_version_enabled", L(0)}}, kFourCompensations},
    {"manu_temperature_compensation",
     {{"manu_s_version_enabled", L(1)}},
     ddtest::Plus(kFourCompensations, {{4, "Table|de|Tabelle"}})},
};

TEST(MeasurementVariables, EntriesFollowTheOptionAndTheMode) {
  for (const auto& c : kEntryCases) ddtest::ExpectEntries(c);
}

// MaxEnumValue comes from every declared entry, not from the filtered ones. manu_mode reports 2
// even without the S option. Mode 7 offers no units, yet the unit still reports 242, the highest
// unit code across all modes. Compensation reports 4 (Table) with the option unset.
TEST(MeasurementVariables, MaxEnumValueIsTheSameWhateverTheEntries) {
  EXPECT_EQ(Requested("manu_mode").at("TypeInfo").at("MaxEnumValue"), 2);
  EXPECT_EQ(Requested("manu_unit_display_conductivity", {{"manu_mode", L(7)}}).at("TypeInfo").at("MaxEnumValue"), 242);
  EXPECT_EQ(Requested("manu_temperature_compensation").at("TypeInfo").at("MaxEnumValue"), 4);
}

// One display-format case: the variable, the values set first, and the DisplayFormat the host
// should receive.
struct FormatCase {
  const char* variable;
  Settings settings;
  const char* display;
};

// Settings 0 to 3 map to .3f, .2f, .1f and .0f; any other setting, or none, falls back to .3f.
// Outside concentration mode the main value keeps .2f whatever the setting.
const FormatCase kFormatCases[] = {
    // The main value follows the display setting in concentration mode only.
    {"manu_meas_value_main", {{"manu_mode", L(2)}, {"manu_format_display", L(0)}}, ".3f"},
    {"manu_meas_value_main", {{"manu_mode", L(2)}, {"manu_format_display", L(3)}}, ".0f"},
    {"manu_meas_value_main", {{"manu_mode", L(2)}, {"manu_format_display", L(7)}}, ".3f"},
    {"manu_meas_value_main", {{"manu_mode", L(1)}, {"manu_format_display", L(3)}}, ".2f"},
    // A concentration table value follows it in every mode.
    {"manu_conc_tab_concentration", {{"manu_mode", L(0)}, {"manu_format_display", L(1)}}, ".2f"},
    {"manu_conc_tab_concentration", {{"manu_mode", L(0)}, {"manu_format_display", L(2)}}, ".1f"},
    {"manu_conc_tab_concentration", {{"manu_mode", L(1)}, {"manu_format_display", L(3)}}, ".0f"},
    {"manu_conc_tab_concentration", {{"manu_mode", L(2)}, {"manu_format_display", L(9)}}, ".3f"},
    {"manu_conc_tab_concentration", {}, ".3f"},
};

// Only DisplayFormat varies; EditFormat stays "%G" in every case.
TEST(MeasurementVariables, DisplayFormatFollowsTheDisplaySetting) {
  for (const auto& c : kFormatCases) {
    const auto type = Requested(c.variable, c.settings).at("TypeInfo");
    EXPECT_EQ(type.at("DisplayFormat"), c.display) << c.variable << " " << ddtest::Describe(c.settings);
    EXPECT_EQ(type.at("EditFormat"), "%G") << c.variable;
  }
}

// A limit is an object keyed by index "0" holding the Variant kind and value, so an integral limit
// must stay Integer and not become Double. The cable's minimum and maximum differ in kind, and
// both are checked.
TEST(MeasurementVariables, LimitsKeepTheirVariantKind) {
  const auto cell = Requested("manu_cell_constant");
  EXPECT_EQ(cell.at("TypeInfo").at("MinValue"), Json::parse(R"({"0": {"type": "Double", "value": 0.0025}})"));
  EXPECT_EQ(cell.at("TypeInfo").at("MaxValue"), Json::parse(R"({"0": {"type": "Double", "value": 99.99}})"));
  EXPECT_EQ(cell.at("ConstantUnit"), "1/cm");
  const auto cable = Requested("manu_resistance_cable").at("TypeInfo");
  EXPECT_EQ(cable.at("MinValue"), Json::parse(R"({"0": {"type": "Integer", "value": 0}})"));
  EXPECT_EQ(cable.at("MaxValue"), Json::parse(R"({"0": {"type": "Double", "value": 99.99}})"));
  const auto offset = Requested("manu_temperature_offset").at("TypeInfo");
  EXPECT_EQ(offset.at("MinValue"), Json::parse(R"({"0": {"type": "Integer", "value": -5}})"));
  const auto damping = Requested("manu_damping_measure_value").at("TypeInfo");
  EXPECT_EQ(damping.at("Kind"), 3);
  EXPECT_EQ(damping.at("Size"), 1);
  EXPECT_EQ(damping.at("MinValue"), Json::parse(R"({"0": {"type": "Integer", "value": 1}})"));
  EXPECT_EQ(damping.at("MaxValue"), Json::parse(R"({"0": {"type": "Integer", "value": 60}})"));
}

// The display settings keep the handling the host gave them; the others end
// with exactly their indices.
TEST(MeasurementVariables, HandlingAsDescribed) {
  // These two get no Handling key at all, so whatever the host set stays untouched.
  for (const char* name : {"manu_unit_display_concentration", "manu_format_display"}) {
    EXPECT_FALSE(Requested(name).contains("Handling")) << name;
  }
  // kReadOnly and kReadWrite come from the shared test helpers; the match must be exact.
  EXPECT_EQ(Requested("manu_meas_value_main").at("Handling"), ddtest::kReadOnly);
  EXPECT_EQ(Requested("manu_mode").at("Handling"), ddtest::kReadWrite);
}

}  // namespace
