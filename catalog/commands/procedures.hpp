// The item procedures of the commands, by registration position.
#pragma once

#include <cstddef>

#include "catalog/request.hpp"

namespace dd::catalog::commands {

void ComputeAttrs(std::size_t item, const Request& request, IDDHartCommand& command);

}  // namespace dd::catalog::commands
