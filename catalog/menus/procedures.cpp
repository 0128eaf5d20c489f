#include "catalog/menus/procedures.hpp"

namespace dd::catalog::menus {

// The menu catalog is not filled yet.
void ComputeAttrs(std::size_t, const Request&, IDDMenu&) {}

}  // namespace dd::catalog::menus
