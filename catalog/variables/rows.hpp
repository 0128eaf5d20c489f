// Every variable's row, found by registration position. The rows live in files
// by subject; this index ties them to the registration list at compile time, so
// a row under a name that is not registered, a variable with two rows or none,
// or a row naming a method, item array or table that is not registered does not
// build.
#pragma once

#include <array>
#include <span>

#include "catalog/registration/name_index.hpp"
#include "catalog/variables/alarms.hpp"
#include "catalog/variables/component_settings.hpp"
#include "catalog/variables/device_options.hpp"
#include "catalog/variables/index_variables.hpp"
#include "catalog/variables/measurement.hpp"
#include "catalog/variables/outputs.hpp"
#include "catalog/variables/relays.hpp"
#include "catalog/variables/row.hpp"
#include "catalog/variables/standard/code_tables.hpp"
#include "catalog/variables/standard/primary_variable.hpp"
#include "catalog/variables/standard/status_bytes.hpp"
#include "catalog/variables/standard/universal.hpp"
#include "catalog/variables/unit_holders.hpp"
#include "catalog/variables/user_tables.hpp"

namespace dd::catalog::variables {

inline constexpr std::span<const VariableRow> kRowFiles[] = {
    standard::kCodeTables,
    standard::kStatusBytes,
    standard::kUniversal,
    standard::kPrimaryVariable,
    measurement::kRows,
    user_tables::kRows,
    outputs::kRows,
    relays::kRelays,
    alarms::kAlarms,
    device_options::kDeviceOptions,
    index_variables::kIndexVariables,
    unit_holders::kUnitHolders,
    component_settings::kComponentSettings,
};

inline constexpr auto kRowOf = [] {
  std::array<const VariableRow*, kVariableNames.size()> of{};
  std::array<bool, kVariableNames.size()> taken{};
  for (auto rows : kRowFiles) {
    for (const auto& row : rows) {
      const auto item = kVariableIndex.Find(row.name);
      if (!item) throw "a variable row names an unknown variable";
      if (taken[*item]) throw "a variable has two rows";
      taken[*item] = true;
      of[*item] = &row;
      if (!row.action.empty() && !kMethodIndex.Find(row.action)) throw "a variable row names an unknown method";
      if (Given(row.type.array) && !kItemArrayIndex.Find(row.type.array)) throw "a row names an unknown item array";
      if (Given(row.type.copyFrom) && !kVariableIndex.Find(row.type.copyFrom)) throw "a row names an unknown table";
    }
  }
  for (bool has : taken)
    if (!has) throw "a variable has no row";
  return of;
}();

}  // namespace dd::catalog::variables
