// Every variable's row, found by registration position. The rows live in files
// by subject; this index ties them to the registration list at compile time, so
// a row under a name that is not registered, or a variable with two rows, does
// not build.
#pragma once

#include <array>
#include <span>

#include "catalog/registration/name_index.hpp"
#include "catalog/variables/alarms.hpp"
#include "catalog/variables/component_settings.hpp"
#include "catalog/variables/device_options.hpp"
#include "catalog/variables/index_variables.hpp"
#include "catalog/variables/relays.hpp"
#include "catalog/variables/row.hpp"
#include "catalog/variables/standard/code_tables.hpp"
#include "catalog/variables/standard/primary_variable.hpp"
#include "catalog/variables/standard/status_bytes.hpp"
#include "catalog/variables/standard/universal.hpp"
#include "catalog/variables/unit_holders.hpp"

namespace dd::catalog::variables {

inline constexpr std::span<const VariableRow> kRowFiles[] = {
    standard::kCodeTables,
    standard::kStatusBytes,
    standard::kUniversal,
    standard::kPrimaryVariable,
    relays::kRelays,
    alarms::kAlarms,
    device_options::kDeviceOptions,
    index_variables::kIndexVariables,
    unit_holders::kUnitHolders,
    component_settings::kComponentSettings,
};

// Null where a variable has no row yet: its request writes nothing.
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
  return of;
}();

}  // namespace dd::catalog::variables
