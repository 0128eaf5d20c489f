#include "catalog/variables/procedures.hpp"

#include "catalog/variables/engine.hpp"
#include "catalog/variables/rows.hpp"
#include "catalog/variables/validity.hpp"

namespace dd::catalog::variables {

void ComputeAttrs(std::size_t item, const Request& request, IDDVariable& variable) {
  // Every variable has a row: rows.hpp does not build otherwise.
  FillVariable(*kRowOf[item], kValidityOf[item], request, variable);
}

void ComputeValidity(std::size_t item, const Request& request, IDDVariable& variable) {
  if (const auto* when = kValidityOf[item]) WriteValidity(*when, Values(request), variable);
}

}  // namespace dd::catalog::variables
