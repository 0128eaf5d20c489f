// The item procedures of the refresh and unit relations, by position among their kind.
#pragma once

#include <cstddef>

#include "catalog/request.hpp"

namespace dd::catalog::relations {

void ComputeRefresh(std::size_t item, const Request& request, IDDRefreshRelation& relation);
void ComputeUnit(std::size_t item, const Request& request, IDDUnitRelation& relation);

}  // namespace dd::catalog::relations
