// Alarm, service and internal variables: the index variables and their arrays,
// the unit holders, the component settings and the write-only reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/arrays.hpp"
#include "variable_requests.hpp"

namespace {

using ddtest::Json;
using ddtest::Loaded;
using ddtest::Requested;

// Collects the integers of TypeInfo.IndexValues in the order they are rendered. Each entry must
// carry the type "Integer"; this is checked with EXPECT, so a wrong tag is reported and the value
// is still read, while a missing key makes at() throw and fails the test.
std::vector<int> IndexValues(const Json& object) {
  std::vector<int> values;
  for (const auto& value : object.at("TypeInfo").at("IndexValues")) {
    EXPECT_EQ(value.at("type"), "Integer");
    values.push_back(value.at("value").get<int>());
  }
  return values;
}

// Reads the host's own array rather than the rendered variable, so the index variable can be
// compared with whatever the array holds at that moment.
std::vector<int> ArrayIndices(Loaded& l, const std::string& array) {
  std::vector<int> indices;
  const auto elements = l.Obj<dd::IDDItemArray>(array)->get_Elements();
  // The collection is walked from 1 to get_Count() inclusive; an empty array yields an empty
  // vector.
  for (std::int32_t i = 1; i <= elements->get_Count(); ++i) indices.push_back(elements->Item(i)->get_Index());
  return indices;
}

// The same index variable is requested three times on one component, and each answer follows the
// array's contents at that request, so nothing from an earlier request is reused.
TEST(IndexVariables, AdmitWhatTheirArrayHoldsAtEachRequest) {
  Loaded l;
  // Before FillArrays the array is empty: there are no index values, yet IndexedArray already
  // names the array with Kind 8.
  const auto empty = Requested(l, "variable_array_index_4_USP");
  EXPECT_EQ(IndexValues(empty), std::vector<int>{});
  EXPECT_EQ(empty.at("TypeInfo").at("IndexedArray"), Json::parse(R"({"Name": "variable_array_4_USP", "Kind": 8})"));

  l.FillArrays();
  // After FillArrays the array holds elements 64, 66 and 67, in that order.
  EXPECT_EQ(IndexValues(Requested(l, "variable_array_index_4_USP")), (std::vector<int>{64, 66, 67}));

  // An element added later, out of order, is admitted in the array's order.
  auto element = dd::New<dd::IDDArrayElement>(l.host);
  element->put_Index(5);
  // Because 5 is also the smallest index, this expectation alone cannot tell the array's order
  // from ascending order; IndexValuesAreTheArrayElementsAtRequestTime in variables_test.cpp adds
  // 3, 1, 2 and expects that order back.
  l.Obj<dd::IDDItemArray>("variable_array_4_USP")->get_Elements()->Add(element, 1, 0);
  EXPECT_EQ(IndexValues(Requested(l, "variable_array_index_4_USP")), (std::vector<int>{5, 64, 66, 67}));
}

TEST(IndexVariables, EachSelectsInItsOwnArray) {
  // Each index variable is paired with the array its IndexedArray must name.
  const std::pair<const char*, const char*> pairs[] = {
      {"variable_array_main_index", "variable_array_main"},
      {"variable_array_index_manu_mode", "variable_array_manu_mode"},
      {"variable_array_index_manu_mode_1", "variable_array_manu_mode_1"},
      {"variable_array_index_2_lin", "variable_array_2_lin"},
      {"variable_array_index_2_lin_c2_meas_val", "variable_array_2_lin_c2_meas_val"},
      {"variable_array_index_2_sim", "variable_array_2_sim"},
      {"variable_array_index_2_tab", "variable_array_2_tab"},
      {"variable_array_index_2_tab_c2_meas_val", "variable_array_2_tab_c2_meas_val"},
      {"variable_array_index_4_pvtemp", "variable_array_4_pvtemp"},
      {"variable_array_index_4_PID", "variable_array_4_PID"},
      {"variable_array_index_4_timer", "variable_array_4_timer"},
      {"variable_array_index_4_clean", "variable_array_4_clean"},
      {"variable_array_index_4_USP", "variable_array_4_USP"},
  };
  Loaded l;
  // One component is filled once and shared by every pair; each request writes only the object it
  // requests.
  l.FillArrays();
  for (const auto& [index, array] : pairs) {
    auto object = Requested(l, index);
    EXPECT_EQ(object.at("TypeInfo").at("IndexedArray").at("Name"), array) << index;
    // Comparing with ArrayIndices keeps element numbers out of the test. The next check guards
    // against both sides being empty, which would let this one pass with no elements.
    EXPECT_EQ(IndexValues(object), ArrayIndices(l, array)) << index;
    EXPECT_FALSE(IndexValues(object).empty()) << index;
    // Index, size 1, class 12, empty label, the host's handling, no validity.
    EXPECT_EQ(object.at("TypeInfo").at("Kind"), 6) << index;
    EXPECT_EQ(object.at("TypeInfo").at("Size"), 1) << index;
    EXPECT_EQ(object.at("ClassFlags").at("Flag").at("12"), true) << index;
    EXPECT_EQ(object.at("Label"), "") << index;
    // Handling and Valid missing from the render means the request never wrote them.
    EXPECT_FALSE(object.contains("Handling")) << index;
    EXPECT_FALSE(object.contains("Valid")) << index;
  }
}

// Each unit holder offers exactly one entry, and that entry's value is also MaxEnumValue; for
// unit_deg, for example, the single entry is 32 and MaxEnumValue is 32.
TEST(UnitHolders, OneEntryEachWithItsValueAsTheLargest) {
  struct Holder {
    const char* name;
    int value;
    const char* description;
    const char* help;
  };
  // The expected value, description and help for each holder; an empty help is compared as an
  // empty string, not as a missing property.
  const Holder holders[] = {
      {"unit_none", 251, "", ""},
      {"unit_deg", 32, "degC|fr|°C|de|°C|kt|.b.degC.e.",
       "Degrees Celsius|fr|Degrés Celsius|de|Grad Celsius|kt|.b.Deg .e.serusiusu"},
      {"unit_mA", 39, "mA|kt|.b.mA.e.", "Milliamperes|fr|Milliampères|de|Milliampere|kt|miriannpea"},
      {"unit_alpha", 244, "%/K", ""},
      {"unit_cell_const", 243, "1/cm", ""},
      {"unit_resist", 37, "ohm|de|Ohm|kt|.b.ohm.e.", ""},
      {"unit_sec", 51, "s|kt|.b.s.e.", ""},
      {"unit_min", 50, "min|de|Min.|kt|.b.min.e.", ""},
      {"unit_percent", 57, "%|kt|%", ""},
      {"unit_mS_cm", 66, "mS/cm|kt|.b.mS/cm.e.", ""},
  };
  Loaded l;
  // One component serves all holders, and no request depends on another's result.
  for (const auto& holder : holders) {
    const auto object = Requested(l, holder.name);
    EXPECT_EQ(object.at("Label"), "") << holder.name;
    // Read-only means index 0 is false and index 1 is true, the same object as kReadOnly in
    // variable_requests.hpp.
    EXPECT_EQ(object.at("Handling"), Json::parse(R"({"0": false, "1": true})")) << holder.name;
    EXPECT_EQ(object.at("TypeInfo").at("MaxEnumValue"), holder.value) << holder.name;
    // The inner braces build one JSON object with three members, so the expected EnumValues is an
    // array of exactly one entry.
    EXPECT_EQ(object.at("TypeInfo").at("EnumValues"),
              Json::array({{{"Value", holder.value}, {"Description", holder.description}, {"Help", holder.help}}}))
        << holder.name;
  }
  // The holders the commands fill with a plain number keep the host's handling.
  for (const char* name : {"unit_manu_mode", "unit_manu_conc_tab_concentration", "unit_manu_alarm_delay"}) {
    const auto object = Requested(l, name);
    // These holders are plain numbers of Kind 3 with format "%G" and class 3. Unlike the
    // enumerated holders, they get no Handling written.
    EXPECT_EQ(object.at("TypeInfo").at("Kind"), 3) << name;
    EXPECT_EQ(object.at("TypeInfo").at("DisplayFormat"), "%G") << name;
    EXPECT_FALSE(object.contains("Handling")) << name;
    EXPECT_EQ(object.at("ClassFlags").at("Flag").at("3"), true) << name;
  }
}

// Returns the enumeration values in the order the request added them, with no sorting.
std::vector<int> Values(const Json& object) {
  std::vector<int> values;
  for (const auto& entry : object.at("TypeInfo").at("EnumValues")) values.push_back(entry.at("Value").get<int>());
  return values;
}

// Entries keep the description's order, not numeric order. RefreshOnConnect lists 1 before 0, and
// InterfaceVersion starts with 252, which is still its MaxEnumValue because it is the largest.
TEST(ComponentSettings, EntriesInTheDescriptionsOrder) {
  Loaded l;
  const auto onConnect = Requested(l, "__KOPA__RefreshOnConnect");
  EXPECT_EQ(Values(onConnect), (std::vector<int>{1, 0}));
  // The trailing space after the German text is part of the expected description; the
  // StaticAvailTime entry below has none.
  EXPECT_EQ(onConnect.at("TypeInfo").at("EnumValues")[1].at("Description"), "No Refresh|de|keine Aktualisierung ");
  EXPECT_EQ(Values(Requested(l, "__KOPA__InterfaceVersion")), (std::vector<int>{252, 0, 1}));
  EXPECT_EQ(Requested(l, "__KOPA__InterfaceVersion").at("TypeInfo").at("MaxEnumValue"), 252);
  const auto statics = Requested(l, "__KOPA__StaticAvailTime");
  EXPECT_EQ(statics.at("TypeInfo").at("Size"), 2);
  EXPECT_EQ(Values(statics), (std::vector<int>{0, 120, 300, 600, 1200, 1800, 3600}));
  EXPECT_EQ(statics.at("TypeInfo").at("EnumValues")[0].at("Description"), "No Refresh|de|keine Aktualisierung");
  EXPECT_EQ(Values(Requested(l, "__KOPA__DynAvailTime")), (std::vector<int>{0, 5, 10, 20, 30, 60}));
}

// Splits only on the two-character "\r\n", so a lone '\n' stays inside its line. "a\r\nb" gives
// {"a", "b"}, text with no separator gives one line, and a trailing separator gives a final empty
// line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // from moves to at + 2 to step past both separator characters before searching again.
  for (auto at = text.find("\r\n"); at != std::string::npos; from = at + 2, at = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
  }
  // The text after the last separator is always added, so the result is never empty.
  lines.push_back(text.substr(from));
  return lines;
}

TEST(ComponentSettings, RefreshOnConnectHelpHasThreeLinesPerLanguage) {
  Loaded l;
  const auto help = Requested(l, "__KOPA__RefreshOnConnect").at("Help").get<std::string>();
  // Exactly one "|de|" marker splits the help into English before it and German after it. The next
  // check finds no further '|', so there is no third language.
  const auto marker = help.find("|de|");
  ASSERT_NE(marker, std::string::npos);
  EXPECT_EQ(help.find('|', marker + 4), std::string::npos);
  // The German segment begins a line of its own.
  EXPECT_EQ(help.substr(marker - 2, 2), "\r\n");
  // Cutting at marker - 2 leaves out the "\r\n" before the marker; keeping it would give Lines a
  // trailing empty line and four English lines.
  const auto english = Lines(help.substr(0, marker - 2));
  const auto german = Lines(help.substr(marker + 4));
  // ASSERT rather than EXPECT, so the [2] indexing below never runs on a shorter vector.
  ASSERT_EQ(english.size(), 3u);
  ASSERT_EQ(german.size(), 3u);
  EXPECT_EQ(english[0], "Sets the behavior for the connect.");
  EXPECT_EQ(english[2], "If refresh is switched on, all data will be loaded from the device.");
  EXPECT_EQ(german[0], "Legt das Verhalten während eines Verbindungsaufbaus fest.");
  EXPECT_EQ(german[2],
            "Wird die Aktualisierung eingeschaltet, werden alle benötigten Daten direkt vom Gerät neu geladen.");
  // No stray line ends: the five breaks are all there is.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 5);
  // Two breaks inside each three-line language plus the one before "|de|" make five, and the
  // matching '\r' count shows each is a full "\r\n" pair.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\r'), 5);
}

TEST(ComponentSettings, LoggingLocationHasNoLabelAtAll) {
  Loaded l;
  auto variable = l.Obj<dd::IDDVariable>("__KOPA__FDTLogingLocation");
  // Valid is set false first, so reading true afterwards shows the request wrote it. The TypeInfo
  // is compared whole, so it holds only Kind and Size.
  variable->put_Valid(false);
  const auto object = Requested(l, "__KOPA__FDTLogingLocation");
  EXPECT_FALSE(object.contains("Label"));
  EXPECT_EQ(object.at("Valid"), true);
  EXPECT_EQ(object.at("TypeInfo"), Json::parse(R"({"Kind": 7, "Size": 32})"));
}

TEST(ServiceVariables, ResetIsWriteOnly) {
  Loaded l;
  // Index 1 is preset true so that the rendered false shows the request cleared it. This leaves
  // the write-only shape {0: true, 1: false}, as with burst_mode_select in variables_test.cpp.
  l.Obj<dd::IDDVariable>("manu_reset_device")->put_Handling(1, true);
  const auto object = Requested(l, "manu_reset_device");
  EXPECT_EQ(object.at("Handling"), Json::parse(R"({"0": true, "1": false})"));
  // Three entries, 0 to 2, in that order.
  EXPECT_EQ(Values(object), (std::vector<int>{0, 1, 2}));
}

}  // namespace
