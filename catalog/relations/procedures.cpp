#include "catalog/relations/procedures.hpp"

namespace dd::catalog::relations {

// The relation catalog is not filled yet.
void ComputeRefresh(std::size_t, const Request&, IDDRefreshRelation&) {}
void ComputeUnit(std::size_t, const Request&, IDDUnitRelation&) {}

}  // namespace dd::catalog::relations
