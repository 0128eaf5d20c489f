// What the collections hold, for the compile-time checks of tables that name
// their members.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalog/arrays/collections.hpp"
#include "catalog/arrays/item_arrays.hpp"

namespace dd::catalog::arrays {

constexpr bool HasMember(std::string_view collection, std::string_view member) {
  for (const auto& c : kCollections) {
    if (c.name != collection) continue;
    for (const auto& m : c.members) {
      if (m.name == member) return true;
    }
  }
  return false;
}

// dynamic_variables[element].member: a member of the collection that element holds.
constexpr bool IsDynamicMember(std::int16_t element, std::string_view member) {
  for (const auto& e : elements::dynamic_variables) {
    if (e.index == element) return HasMember(e.item, member);
  }
  return false;
}

}  // namespace dd::catalog::arrays
