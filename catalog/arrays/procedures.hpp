// The item procedures of the item arrays and collections, by registration position.
#pragma once

#include <cstddef>

#include "catalog/request.hpp"

namespace dd::catalog::arrays {

void ComputeArray(std::size_t item, const Request& request, IDDItemArray& array);
void ComputeCollection(std::size_t item, const Request& request, IDDHartCollection& collection);

}  // namespace dd::catalog::arrays
