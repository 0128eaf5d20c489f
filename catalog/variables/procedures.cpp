#include "catalog/variables/procedures.hpp"

namespace dd::catalog::variables {

// The variable catalog is not filled yet: every registered variable is answered,
// with nothing written.
void ComputeAttrs(std::size_t, const Request&, IDDVariable&) {}
void ComputeValidity(std::size_t, const Request&, IDDVariable&) {}

}  // namespace dd::catalog::variables
