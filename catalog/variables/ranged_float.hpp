// The type row most of the device's own floats have: limits, and one format for
// both showing and editing the value.
#pragma once

#include "catalog/variables/row.hpp"

namespace dd::catalog::variables {

constexpr TypeRow RangedFloat(Limit min, Limit max, Text format) {
  return {.kind = TypeKind::kFloat, .min = min, .max = max, .display = format, .edit = format};
}

}  // namespace dd::catalog::variables
