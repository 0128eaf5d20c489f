// The item procedures of the menus, by registration position.
#pragma once

#include <cstddef>

#include "catalog/request.hpp"

namespace dd::catalog::menus {

void ComputeAttrs(std::size_t item, const Request& request, IDDMenu& menu);

}  // namespace dd::catalog::menus
