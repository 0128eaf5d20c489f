// The item procedures of the variables, by registration position.
#pragma once

#include <cstddef>

#include "catalog/request.hpp"

namespace dd::catalog::variables {

// Fills the variable: validity first where it has a condition, then its attributes.
void ComputeAttrs(std::size_t item, const Request& request, IDDVariable& variable);
// Writes the variable's validity where it has a condition; leaves Valid otherwise.
void ComputeValidity(std::size_t item, const Request& request, IDDVariable& variable);

}  // namespace dd::catalog::variables
