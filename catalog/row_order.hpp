// Catalog tables hold one row per item, in registration order, each row carrying
// its item's name so that the compiler can check the order against the
// registration list.
#pragma once

#include <cstddef>

namespace dd::catalog {

template <class Rows, class Names>
consteval bool InRegistrationOrder(const Rows& rows, const Names& names) {
  if (rows.size() != names.size()) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].name != names[i]) return false;
  }
  return true;
}

}  // namespace dd::catalog
