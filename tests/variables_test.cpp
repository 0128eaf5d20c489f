// Variable attributes: what a request writes into the host's variable object,
// compared as the reference host renders it, and the order rules that matter.
#include "host/variables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "catalog/variables/engine.hpp"
#include "catalog/variables/rules.hpp"
#include "host/arrays.hpp"
#include "variable_requests.hpp"

namespace {

using dd::Ptr;
using dd::Variant;
using ddtest::Json;
using ddtest::Loaded;
using ddtest::Rendered;
namespace v = dd::catalog::variables;

// Runs the attribute request on the registered object and returns that object, so tests can
// inspect it directly, not only its rendering.
Ptr<dd::IDDVariable> Compute(Loaded& l, const std::string& name) {
  auto variable = l.Obj<dd::IDDVariable>(name);
  l.model.ComputeVarAttrs(l.host.Kernel(), l.host.Model(), name, variable);
  return variable;
}

// Returns the flag indices set to true, in ascending numeric order. The rendered keys are strings
// in string order, "12" before "2", so they are converted with stoi and sorted to give {2, 12}.
std::vector<int> SetFlags(const Json& object) {
  std::vector<int> set;
  for (const auto& [index, value] : object.at("ClassFlags").at("Flag").items()) {
    if (value.get<bool>()) set.push_back(std::stoi(index));
  }
  std::sort(set.begin(), set.end());
  return set;
}

// One variable's expected class flags and the rest of its rendering.
struct Expected {
  const char* name;
  std::vector<int> classes;
  const char* attributes;  // everything but Ref and ClassFlags, as JSON
};

// One variable of each kind, filled completely; properties missing here must be
// missing on the object too (never written).
const Expected kExpected[] = {
    {"request_preambles", {7}, R"({
      "Label": "Num req preams|fr|Nbr préamb requis|de|Anz.ben.Einleit.|kt|puriannburusuu",
      "Help": "Number of Request Preambles",
      "Handling": {"0": false, "1": true},
      "TypeInfo": {"Kind": 3, "Size": 1, "ScalingFactor": {"type": "Integer", "value": 1}, "DisplayFormat": "%G",
                   "EditFormat": "%G", "NumericOption": 0,
                   "MinValue": {"0": {"type": "Integer", "value": 2}},
                   "MaxValue": {"0": {"type": "Integer", "value": 20}}}})"},
    {"final_assembly_number", {8}, R"({
      "Label": "Final asmbly num|fr|Numéro ens final|de|Werknummer|kt|seizoubanngou",
      "Help": "Final Assembly Number",
      "TypeInfo": {"Kind": 3, "Size": 3, "ScalingFactor": {"type": "Integer", "value": 1}, "DisplayFormat": "%G",
                   "EditFormat": "8u", "NumericOption": 0,
                   "MaxValue": {"0": {"type": "Long", "value": 16777215}}}})"},
    {"meas_damping_value", {2}, R"({
      "Label": "PV Damp|fr|Amortissement VP|de|Dämpfung PV|kt|.b.PV .e.dannpinngu",
      "Help": "Damping Value",
      "ConstantUnit": "s|kt|.b.s.e.",
      "TypeInfo": {"Kind": 0, "ScalingFactor": {"type": "Integer", "value": 1}, "DisplayFormat": ".2f",
                   "EditFormat": ".2f", "NumericOption": 0}})"},
    {"meas_transfer_function", {4}, R"({
      "Label": "Xfer fnctn|fr|Fonct tr|de|Uebertr.funkt.|kt|dennsou taipu",
      "Help": "Transfer Function",
      "Handling": {"0": false, "1": true},
      "TypeInfo": {"Kind": 4, "Size": 1, "MaxEnumValue": 253, "EnumValues": [
        {"Value": 0, "Description": "Linear|fr|Linéaire|de|Linear|kt|rinia", "Help": ""},
        {"Value": 1, "Description": "Sq root|fr|Racine carrée|de|Radiziert|kt|sukuwhea ru-to", "Help": ""},
        {"Value": 253, "Description": "Spcl|fr|Spécial|de|Sonder|kt|supesyaru", "Help": ""}]}})"},
    {"burst_mode_select", {7}, R"({
      "Label": "Burst mode|fr|Mode rafale|de|Burst-Betriebsart|kt|ba-sutomo-do",
      "Help": "Burst Mode Select",
      "Handling": {"0": true, "1": false},
      "TypeInfo": {"Kind": 4, "Size": 1, "MaxEnumValue": 1, "EnumValues": [
        {"Value": 0, "Description": "Off|fr|Arrêt|de|Aus|kt|.b.Off.e.", "Help": ""},
        {"Value": 1, "Description": "On|fr|Marche|de|Ein|kt|.b.On.e.", "Help": ""}]}})"},
    {"device_flags", {7}, R"({
      "Label": "Dev flags|fr|Fanions instrument|de|Gerätekennzeichen|kt|debaisu sirusi",
      "Help": "Field Device Flags",
      "Handling": {"0": false, "1": true},
      "TypeInfo": {"Kind": 5, "Size": 1, "MaxBitValue": 4, "BitEnumValues": [
        {"Value": 1, "Description": "Multisnsr dev|fr|App multicapteur|de|Mehrsensorengerät|kt|marutisennsa- debaisu",
         "Help": "", "Actions": null, "FunctionalClass": null, "Status": null},
        {"Value": 2, "Description": "Command #39, EEPROM cntrl, required|fr|Cde 39, EEPROM req|de|Befehl #39, EEPROM Steuerung benöt.|kt|komanndo #39, .b.EEPROM .e.konntoro-ru, rikuesuto",
         "Help": "", "Actions": null, "FunctionalClass": null, "Status": null},
        {"Value": 4, "Description": "Protocol bridge dev|fr|Conv protocole|de|Ger.z.Protokollums.|kt|purotokoru buriltuzi debaisu",
         "Help": "", "Actions": null, "FunctionalClass": null, "Status": null}]}})"},
    {"tag", {8}, R"({
      "Label": "Tag|fr|Référence|de|Instr.kennzeichen|kt|tagu", "Help": "Tag",
      "TypeInfo": {"Kind": 8, "Size": 8}})"},
    {"date", {8}, R"({
      "Label": "Date|fr|Date|de|Datum|kt|hiduke", "Help": "Date",
      "TypeInfo": {"Kind": 11, "Size": 3}})"},
    {"response_code", {10, 12}, R"({
      "Help": "Command Specific Response Code",
      "TypeInfo": {"Kind": 4, "Size": 1, "MaxEnumValue": 0, "EnumValues": [
        {"Value": 0, "Description": "Success|fr|Succès|de|Erfolg|kt|seikou", "Help": ""}]}})"},
};

// The code tables the copying variables read must be filled first, as a host
// does on connect.
void FillCodeTables(Loaded& l) {
  // Each table is filled by its own attribute request. A variable whose entries are copied from an
  // unfilled table fails its lookup, as AFailedTableLookupEndsTheRequestAndKeepsWhatWasWritten
  // shows.
  for (const char* table : {"flag_assignment", "burst_mode_control_code", "company_identification_code",
                            "write_protect_code", "units_code"}) {
    Compute(l, table);
  }
}

TEST(VariableAttributes, EachKindIsFilledCompletely) {
  // A fresh component per variable, with the code tables filled first.
  for (const auto& expected : kExpected) {
    Loaded l;
    FillCodeTables(l);
    Compute(l, expected.name);
    auto object = Rendered(l, expected.name);
    EXPECT_EQ(SetFlags(object), expected.classes) << expected.name;
    // Ref is not compared and ClassFlags was checked through SetFlags, so both are removed before
    // the whole object is compared. Any other property the request wrote but the table lacks makes
    // the comparison fail.
    object.erase("Ref");
    object.erase("ClassFlags");
    // dump(1) prints the rendering indented, so a mismatch shows what was actually written.
    EXPECT_EQ(object, Json::parse(expected.attributes)) << expected.name << "\n" << object.dump(1);
  }
}

TEST(VariableAttributes, StatusBitsCarryTheirClasses) {
  Loaded l;
  Compute(l, "device_status");
  const auto bits = Rendered(l, "device_status").at("TypeInfo").at("BitEnumValues");
  // The size is asserted so that the fixed positions below exist: bits[3] is value 8 and bits[6]
  // is value 64.
  ASSERT_EQ(bits.size(), 8u);
  std::vector<int> values;
  for (const auto& bit : bits) values.push_back(bit.at("Value").get<int>());
  EXPECT_EQ(values, (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 128}));
  // Bit 8: analog output held at a fixed value, no status class.
  EXPECT_EQ(bits[3].at("Status"), Json::parse(R"({"OutputClasses": [{"Kind": 2, "Flag": {"0": true, "1": false}}]})"));
  // Bit 64: miscellaneous and ignore-in-temporary-master, no output class.
  EXPECT_EQ(bits[6].at("Status"), Json::parse(R"({"OutputClasses": [], "StatusClass": {"5": true, "15": true}})"));

  // comm_status gets no Label and no Handling, five bits (2, 8, 16, 32 and 64), and the same
  // status classes on each bit.
  Compute(l, "comm_status");
  const auto comm = Rendered(l, "comm_status");
  EXPECT_FALSE(comm.contains("Label"));
  EXPECT_FALSE(comm.contains("Handling"));
  std::vector<int> commBits;
  for (const auto& bit : comm.at("TypeInfo").at("BitEnumValues")) {
    commBits.push_back(bit.at("Value").get<int>());
    EXPECT_EQ(bit.at("Status"), Json::parse(R"({"OutputClasses": [], "StatusClass": {"0": true, "9": true}})"));
  }
  EXPECT_EQ(commBits, (std::vector<int>{2, 8, 16, 32, 64}));
}

// The copied enumeration matches the table entry by entry in value and description, always with an
// empty help.
TEST(VariableAttributes, CopiedDescriptionsFollowTheCodeTable) {
  Loaded l;
  FillCodeTables(l);
  Compute(l, "private_label_distributor");
  const auto table = Rendered(l, "company_identification_code").at("TypeInfo").at("EnumValues");
  const auto copied = Rendered(l, "private_label_distributor").at("TypeInfo").at("EnumValues");
  // Both sizes are asserted so the loop indexes neither array past its end.
  ASSERT_EQ(copied.size(), 79u);
  ASSERT_EQ(table.size(), 79u);
  for (std::size_t i = 0; i < copied.size(); ++i) {
    EXPECT_EQ(copied[i].at("Value"), table[i].at("Value"));
    EXPECT_EQ(copied[i].at("Description"), table[i].at("Description"));
    EXPECT_EQ(copied[i].at("Help"), "");
  }
  EXPECT_EQ(copied[16].at("Description"), "Tarnwick");

  // Whatever the table holds at request time is what is copied.
  auto entry = l.Obj<dd::IDDVariable>("units_code")->get_TypeInfo()->EnumValue(250);
  entry->put_Description("Renamed");
  Compute(l, "meas_sensor_units");
  EXPECT_EQ(Rendered(l, "meas_sensor_units").at("TypeInfo").at("EnumValues")[0].at("Description"), "Renamed");
}

// Every physical signaling code gets the same description; the values are 0, 1, 2 and 4 to 7, with
// 3 not present.
TEST(VariableAttributes, EverySignalingCodeReadsAsTheCurrentLoop) {
  Loaded l;
  Compute(l, "physical_signaling_code");
  const auto entries = Rendered(l, "physical_signaling_code").at("TypeInfo").at("EnumValues");
  std::vector<int> values;
  for (const auto& entry : entries) {
    values.push_back(entry.at("Value").get<int>());
    EXPECT_EQ(entry.at("Description"),
              "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu");
  }
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 4, 5, 6, 7}));
}

// For each name, one component runs the attribute request and another runs the type request, and
// the two renderings must be equal.
TEST(VariableAttributes, TypeRequestFillsAsTheAttributeRequest) {
  for (const char* name : {"device_status", "meas_analog_value", "private_label_distributor"}) {
    Loaded a;
    Loaded b;
    FillCodeTables(a);
    FillCodeTables(b);
    Compute(a, name);
    auto variable = b.Obj<dd::IDDVariable>(name);
    b.model.ComputeVarType(b.host.Kernel(), b.host.Model(), name, variable);
    EXPECT_EQ(Rendered(a, name), Rendered(b, name)) << name;
  }
}

// Each request installs a new type object on the variable, so the pointer differs from the first
// one while the rendering stays the same.
TEST(VariableAttributes, FloatsGetANewTypeOnEveryRequest) {
  Loaded l;
  auto variable = Compute(l, "meas_analog_value");
  const auto first = variable->get_TypeInfo();
  const auto once = Rendered(l, "meas_analog_value");
  Compute(l, "meas_analog_value");
  EXPECT_NE(variable->get_TypeInfo(), first);
  EXPECT_EQ(Rendered(l, "meas_analog_value"), once);
}

// Where the description gives no handling, an index 0 set true beforehand stays, and no index 1 is
// added.
TEST(VariableAttributes, HandlingIsLeftWhereTheDescriptionGivesNone) {
  Loaded l;
  for (const char* name : {"tag", "final_assembly_number", "meas_upper_range_value", "units_code"}) {
    auto variable = l.Obj<dd::IDDVariable>(name);
    variable->put_Handling(0, true);
    Compute(l, name);
    EXPECT_EQ(Rendered(l, name).at("Handling"), Json::parse(R"({"0": true})")) << name;
  }
  // Write-only variables end with only the write index set.
  for (const char* name : {"polling_address", "response_preambles", "burst_command_number", "burst_mode_select"}) {
    auto variable = l.Obj<dd::IDDVariable>(name);
    // Index 1 is preset true, and the request leaves {0: true, 1: false}, so it writes both
    // indices rather than only adding one.
    variable->put_Handling(1, true);
    // burst_mode_select needs burst_mode_control_code computed before it; this is the same table
    // FillCodeTables fills for the kExpected rows.
    if (std::string(name) == "burst_mode_select") Compute(l, "burst_mode_control_code");
    Compute(l, name);
    EXPECT_EQ(Rendered(l, name).at("Handling"), Json::parse(R"({"0": true, "1": false})")) << name;
  }
}

// Position of the first call that starts with `prefix`, after `from`.
std::size_t Find(const std::vector<std::string>& calls, const std::string& prefix, std::size_t from = 0) {
  // rfind with position 0 matches only at the start, so a prefix without arguments matches a call
  // whatever its arguments.
  for (auto i = from; i < calls.size(); ++i) {
    if (calls[i].rfind(prefix, 0) == 0) return i;
  }
  // With no match, a failure is recorded and calls.size(), one past the last index, is returned.
  ADD_FAILURE() << "no call " << prefix;
  return calls.size();
}

// Flag clearing, type replacement and format defaults must happen in this order, because later
// writes win.
TEST(VariableAttributes, OrderThatDecidesTheResult) {
  Loaded l;
  l.Log();
  Compute(l, "meas_damping_value");
  const auto calls = l.Calls();
  // All thirteen flags are cleared, in ascending order, before the variable's own.
  const auto reset = Find(calls, "IDDVariableClassFlags.put_Flag(0, False)");
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(calls[reset + static_cast<std::size_t>(i)],
              "IDDVariableClassFlags.put_Flag(" + std::to_string(i) + ", False)");
  }
  EXPECT_EQ(calls[reset + 13], "IDDVariableClassFlags.put_Flag(2, True)");
  // The new type comes before any type attribute; the defaults before the formats.
  const auto newType = Find(calls, "IDDVariable.putref_TypeInfo");
  // Installing the new type first means every type attribute lands on the new object.
  EXPECT_LT(newType, Find(calls, "IDDVariableType.put_Kind"));
  // Searching from newType finds the defaults written to the new type: scaling 1, both formats,
  // numeric option 0, then both formats again.
  const auto defaults = Find(calls, "IDDVariableType.put_ScalingFactor", newType);
  const std::vector<std::string> expected = {
      "IDDVariableType.put_ScalingFactor(1)", "IDDVariableType.put_DisplayFormat", "IDDVariableType.put_EditFormat",
      "IDDVariableType.put_NumericOption(0)", "IDDVariableType.put_DisplayFormat", "IDDVariableType.put_EditFormat"};
  // The ASSERT keeps the slice below from running past the end of the log.
  ASSERT_LE(defaults + expected.size(), calls.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(defaults),
                                     calls.begin() + static_cast<std::ptrdiff_t>(defaults + expected.size())),
            expected);
  // The description's formats are the ones that stay.
  const auto type = Rendered(l, "meas_damping_value").at("TypeInfo");
  // The second pair of format writes carries the description's ".2f", which overrides the
  // defaults.
  EXPECT_EQ(type.at("DisplayFormat"), ".2f");
  EXPECT_EQ(type.at("EditFormat"), ".2f");
}

// The unfilled table has no entry 0, so the copy lookup fails with kPointer. The label and
// MaxEnumValue 253, written before the lookup, remain, and no EnumValues are written.
TEST(VariableAttributes, AFailedTableLookupEndsTheRequestAndKeepsWhatWasWritten) {
  Loaded l;  // the code table was never filled: it has no entry 0
  auto variable = l.Obj<dd::IDDVariable>("write_protect");
  ddtest::ExpectError(dd::hresult::kPointer,
                      [&] { l.model.ComputeVarAttrs(l.host.Kernel(), l.host.Model(), "write_protect", variable); });
  const auto object = Rendered(l, "write_protect");
  EXPECT_TRUE(object.contains("Label"));
  EXPECT_EQ(object.at("TypeInfo").at("MaxEnumValue"), 253);
  EXPECT_FALSE(object.at("TypeInfo").contains("EnumValues"));
}

TEST(VariableAttributes, AnUnregisteredTableEndsTheRequestWithAnError) {
  // static so the constant row can point at it.
  static constexpr std::int32_t kValues[] = {0, 1};
  // A row copying from a table the host never registered. FillVariable throws kPointer naming that
  // table, and the label written before the lookup stays.
  constexpr v::VariableRow kRow{.name = "write_protect",
                                .label = "Write protect",
                                .classes = v::Classes({8}),
                                .type = v::Copied("no_such_table", kValues, 1)};
  Loaded l;
  auto variable = l.Obj<dd::IDDVariable>("write_protect");
  const auto error =
      ddtest::ExpectError(dd::hresult::kPointer, [&] { v::FillVariable(kRow, nullptr, l.Request(), *variable); });
  EXPECT_NE(error.Message().find("no_such_table"), std::string::npos);
  EXPECT_EQ(Rendered(l, "write_protect").at("Label"), "Write protect");
}

// The engine on rows of its own: every attribute that follows current values.
void Entries(const v::Values& values, v::EntrySink& out) {
  // Always adds entry 0, and adds entry 1 only when manu_mode equals 1.
  const bool many = values.Equals("manu_mode", 1);
  out.Add(0, "zero");
  if (many) out.Add(1, "one");
}
// An Int limit renders as Integer and a Real as Double, so the rendered MinValue shows which
// branch was taken.
v::Limit Minimum(const v::Values& values) { return values.Equals("manu_mode", 1) ? v::Int(4) : v::Real(0.5); }
// Read-write when manu_mode equals 1, read-only otherwise.
v::Handling ReadOrWrite(const v::Values& values) {
  return values.Equals("manu_mode", 1) ? v::Handling::kReadWrite : v::Handling::kRead;
}
std::string_view Action(const v::Values& values) { return values.Equals("manu_mode", 1) ? "send_a" : "send_b"; }

// A float whose handling, minimum, display format and post-edit action come from rules on current
// values, while its maximum stays fixed at 99.99.
constexpr v::VariableRow kRuledFloat{.name = "manu_meas_value_main",
                                     .handlingRule = ReadOrWrite,
                                     .classes = v::Classes({2, 9}),
                                     .type = {.kind = v::TypeKind::Float,
                                              .max = v::Real(99.99),
                                              .minRule = Minimum,
                                              .displayRule = v::DisplaySettingFormat},
                                     .actionRule = Action};
// An enumeration with a fixed MaxEnumValue of 2 and entries supplied by Entries.
constexpr v::VariableRow kRuledEnum{
    .name = "manu_mode",
    .classes = v::Classes({2}),
    .type = {.kind = v::TypeKind::Enumerated, .size = 1, .maxValue = 2, .entriesRule = Entries}};

// Fills the registered object from the given row through FillVariable, then renders it.
Json Fill(Loaded& l, const v::VariableRow& row, const char* name) {
  auto variable = l.Obj<dd::IDDVariable>(name);
  v::FillVariable(row, nullptr, l.Request(), *variable);
  auto object = Rendered(l, name);
  return object;
}

// On l, manu_mode is unset, so every rule takes its other branch: read-only, minimum 0.5 as
// Double, send_b, and one entry. On m, with manu_mode 1, the result is read-write, minimum Integer
// 4, send_a, and two entries.
TEST(VariableEngine, RulesFollowTheCurrentValues) {
  Loaded l;
  auto object = Fill(l, kRuledFloat, "manu_meas_value_main");
  EXPECT_EQ(object.at("Handling"), Json::parse(R"({"0": false, "1": true})"));
  EXPECT_EQ(object.at("TypeInfo").at("MinValue"), Json::parse(R"({"0": {"type": "Double", "value": 0.5}})"));
  // With no mode set, DisplaySettingFormat gives ".2f".
  EXPECT_EQ(object.at("TypeInfo").at("DisplayFormat"), ".2f");
  EXPECT_EQ(object.at("PostEditActions"), Json::parse(R"([{"Name": "send_b", "Kind": 4}])"));
  EXPECT_EQ(Fill(l, kRuledEnum, "manu_mode").at("TypeInfo").at("EnumValues").size(), 1u);

  Loaded m;
  m.host.SetValue("manu_mode", Variant::Long(1));
  object = Fill(m, kRuledFloat, "manu_meas_value_main");
  EXPECT_EQ(object.at("Handling"), Json::parse(R"({"0": true, "1": true})"));
  EXPECT_EQ(object.at("TypeInfo").at("MinValue"), Json::parse(R"({"0": {"type": "Integer", "value": 4}})"));
  EXPECT_EQ(object.at("PostEditActions"), Json::parse(R"([{"Name": "send_a", "Kind": 4}])"));
  object = Fill(m, kRuledEnum, "manu_mode");
  // MaxEnumValue comes from the row's maxValue, not from the entries added.
  EXPECT_EQ(object.at("TypeInfo").at("MaxEnumValue"), 2);
  EXPECT_EQ(object.at("TypeInfo").at("EnumValues").size(), 2u);
}

// With mode 2, settings 0 to 3 map to ".3f", ".2f", ".1f" and ".0f", and any other setting gives
// ".3f", as does an empty one read as 0. Any other mode, or no mode, gives ".2f" whatever the
// setting.
TEST(VariableEngine, DisplaySettingFormat) {
  struct Row {
    std::optional<int> mode;
    std::optional<int> setting;
    const char* format;
  };
  const Row rows[] = {
      {2, 0, ".3f"}, {2, 1, ".2f"}, {2, 2, ".1f"},
      {2, 3, ".0f"}, {2, 7, ".3f"}, {2, std::nullopt, ".3f"},  // an empty setting compares as 0
      {1, 3, ".2f"}, {0, 0, ".2f"}, {std::nullopt, 2, ".2f"},
  };
  for (const auto& row : rows) {
    Loaded l;
    // Only values present in the row are set; a missing one stays empty.
    if (row.mode) l.host.SetValue("manu_mode", Variant::Long(*row.mode));
    if (row.setting) l.host.SetValue("manu_format_display", Variant::Long(*row.setting));
    const auto request = l.Request();
    EXPECT_EQ(v::DisplaySettingFormat(v::Values(request)), row.format)
        << row.mode.value_or(-1) << " " << row.setting.value_or(-1);
  }
}

// The index variable's values are read from the array at each fill, in collection order.
TEST(VariableEngine, IndexValuesAreTheArrayElementsAtRequestTime) {
  constexpr v::VariableRow kIndex{.name = "variable_array_main_index",
                                  .label = "",
                                  .classes = v::Classes({12}),
                                  .type = {.kind = v::TypeKind::Index, .size = 1, .array = "variable_array_main"}};
  Loaded l;
  auto object = Fill(l, kIndex, "variable_array_main_index");
  // An empty array renders IndexValues as an empty JSON array rather than leaving it out.
  EXPECT_EQ(object.at("TypeInfo").at("IndexValues"), Json::array());
  EXPECT_EQ(object.at("TypeInfo").at("IndexedArray"), Json::parse(R"({"Name": "variable_array_main", "Kind": 8})"));

  auto elements = l.Obj<dd::IDDItemArray>("variable_array_main")->get_Elements();
  // The elements are added as 3, 1, 2 and expected back as 3, 1, 2, so the values are not sorted.
  for (std::int16_t index : {3, 1, 2}) {
    auto element = dd::New<dd::IDDArrayElement>(l.host);
    element->put_Index(index);
    elements->Add(element, 0, 0);
  }
  object = Fill(l, kIndex, "variable_array_main_index");
  EXPECT_EQ(object.at("TypeInfo").at("IndexValues"),
            Json::parse(R"([{"type": "Integer", "value": 3}, {"type": "Integer", "value": 1},
                            {"type": "Integer", "value": 2}])"));
}

}  // namespace
