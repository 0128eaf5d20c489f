// The item procedures of the methods, by registration position, and the
// ExecuteMethodBody dispatcher, which bodies also call to run abort methods.
#pragma once

#include <cstddef>
#include <string>

#include "catalog/request.hpp"

namespace dd::catalog::methods {

void ComputeAttrs(std::size_t item, const Request& request, IDDMethod& method);
void ComputeValidity(std::size_t item, const Request& request, IDDMethod& method);

// Runs the named method's body; a name that is no method runs nothing.
void Execute(const Request& request, const std::string& name, Ptr<HostObject>& obj, bool& inAbort);

}  // namespace dd::catalog::methods
