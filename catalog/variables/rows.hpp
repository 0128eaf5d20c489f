// Every variable's row, found by registration position. The rows live in files
// by subject; this index ties them to the registration list at compile time, so
// a row under a name that is not registered, a variable with two rows, or a
// post-edit method that is not a registered method does not build.
#pragma once

#include <array>
#include <span>

#include "catalog/registration/name_index.hpp"
#include "catalog/variables/measurement.hpp"
#include "catalog/variables/outputs.hpp"
#include "catalog/variables/row.hpp"
#include "catalog/variables/standard/code_tables.hpp"
#include "catalog/variables/standard/primary_variable.hpp"
#include "catalog/variables/standard/status_bytes.hpp"
#include "catalog/variables/standard/universal.hpp"
#include "catalog/variables/user_tables.hpp"

namespace dd::catalog::variables {

inline constexpr std::span<const VariableRow> kRowFiles[] = {
    standard::kCodeTables, standard::kStatusBytes, standard::kUniversal, standard::kPrimaryVariable,
    measurement::kRows,    user_tables::kRows,     outputs::kRows,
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
      if (!row.action.empty() && !kMethodIndex.Find(row.action)) throw "a post-edit method is not a registered method";
      taken[*item] = true;
      of[*item] = &row;
    }
  }
  return of;
}();

}  // namespace dd::catalog::variables
