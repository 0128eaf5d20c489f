// Refresh and unit relations: every entry in order, duplicates kept, variables only.
#include <set>
#include <string>
#include <vector>

#include "catalog/registration/name_index.hpp"
#include "fixture.hpp"
#include "refhost/render_json.hpp"

namespace ddtest {
namespace {

using refhost::Json;

// Runs the refresh computation for the named relation through the fixture and returns the relation
// rendered as JSON.
Json Refresh(Loaded& l, const std::string& name) { return l.Computed(&dd::DDDataModel::ComputeRefreshSpecifier, name); }

Json Unit(Loaded& l, const std::string& name) { return l.Computed(&dd::DDDataModel::ComputeUnitSpecifier, name); }

// The names of a reference list; every reference must be a variable's.
std::vector<std::string> Names(const Json& list) {
  std::vector<std::string> out;
  for (const auto& ref : list) {
    // EXPECT rather than ASSERT, so a wrong kind is reported and the name is still collected.
    EXPECT_EQ(ref["Kind"], 0) << ref.dump();
    out.push_back(ref["Name"]);
  }
  return out;
}

// Counts the distinct names by putting them into a set.
std::size_t Distinct(const std::vector<std::string>& names) { return std::set(names.begin(), names.end()).size(); }

// Where the first name that occurred before stands; the size when none does.
std::size_t FirstRepeat(const std::vector<std::string>& names) {
  std::set<std::string> seen;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // `insert(...).second` is false when the name was already in the set, which marks the first
    // repeat.
    if (!seen.insert(names[i]).second) return i;
  }
  return names.size();
}

TEST(Relations, RefreshListsKeepTheirOrderAndDuplicates) {
  Loaded l;
  const auto main = Refresh(l, "refresh_main");
  const auto update = Names(main["UpdateList"]);
  // 255 entries with 170 distinct names, so 85 entries repeat a name seen before.
  ASSERT_EQ(update.size(), 255u);
  EXPECT_EQ(Distinct(update), 170u);
  EXPECT_EQ(update.front(), "physical_signaling_code");
  // Every name once, then only names again: the groups as a change of mode reads them.
  EXPECT_EQ(FirstRepeat(update), Distinct(update));
  // Index 169 holds the last new name and index 170 the first repeated one.
  EXPECT_EQ(update[Distinct(update) - 1], "meas_damping_value");
  EXPECT_EQ(update[Distinct(update)], "manu_meas_value_main");
  EXPECT_EQ(update.back(), "manu_input_intusion_ampl");
  EXPECT_EQ(Names(main["WatchList"]),
            (std::vector<std::string>{"manu_alarm_enable_code", "manu_mode", "manu_reset_device"}));

  const auto mode = Names(Refresh(l, "refresh_manu_mode")["UpdateList"]);
  EXPECT_EQ(mode.size(), 89u);
  EXPECT_EQ(Distinct(mode), 77u);
  const auto format = Names(Refresh(l, "refresh_manu_format_display")["UpdateList"]);
  EXPECT_EQ(format.size(), 35u);
  EXPECT_EQ(Distinct(format), 29u);

  const auto offset = Refresh(l, "refresh_manu_temperature_offset");
  EXPECT_EQ(Names(offset["UpdateList"]), std::vector<std::string>{"manu_temperature_process_entry"});
  EXPECT_EQ(Names(offset["WatchList"]), std::vector<std::string>{"manu_temperature_offset"});
}

TEST(Relations, UnitRelationsNameTheUnitAndItsDependents) {
  Loaded l;
  const auto sensor = Unit(l, "units_sensor_units");
  EXPECT_EQ(sensor["UnitVariable"].dump(), R"({"Name":"meas_sensor_units","Kind":0})");
  EXPECT_EQ(Names(sensor["Dependents"]),
            (std::vector<std::string>{"meas_upper_sensor_limit", "meas_lower_sensor_limit", "meas_minimum_span"}));
  const auto delay = Unit(l, "units_manu_alarm_delay");
  EXPECT_EQ(Names(delay["Dependents"]), (std::vector<std::string>{"manu_alarm_delay", "manu_check_error_delay"}));
}

TEST(Relations, EveryReferenceIsAVariableAndASecondRequestReplacesTheLists) {
  Loaded l;
  // Two passes over every relation. The sizes checked after the loop show that the second request
  // replaced the lists rather than appending to them (255 and 17, not twice as many).
  for (int pass = 0; pass < 2; ++pass) {
    for (auto name : dd::catalog::kRefreshRelationNames) {
      const auto relation = Refresh(l, std::string(name));
      EXPECT_FALSE(Names(relation["UpdateList"]).empty()) << name;
      EXPECT_FALSE(Names(relation["WatchList"]).empty()) << name;
    }
    for (auto name : dd::catalog::kUnitRelationNames) {
      const auto relation = Unit(l, std::string(name));
      EXPECT_EQ(relation["UnitVariable"]["Kind"], 0) << name;
      EXPECT_FALSE(Names(relation["Dependents"]).empty()) << name;
    }
  }
  EXPECT_EQ(Refresh(l, "refresh_main")["UpdateList"].size(), 255u);
  EXPECT_EQ(Unit(l, "units_manu_conduct_unit")["Dependents"].size(), 17u);
  // No diagnostics may have been raised by any of the requests above.
  EXPECT_TRUE(l.host.Diagnostics().empty());
}

}  // namespace
}  // namespace ddtest
