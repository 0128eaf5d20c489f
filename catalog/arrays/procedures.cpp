#include "catalog/arrays/procedures.hpp"

namespace dd::catalog::arrays {

// The array and collection catalog is not filled yet.
void ComputeArray(std::size_t, const Request&, IDDItemArray&) {}
void ComputeCollection(std::size_t, const Request&, IDDHartCollection&) {}

}  // namespace dd::catalog::arrays
