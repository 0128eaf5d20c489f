/*
 * Reads another variable's current value through the request and converts it to a number; a value
 * that is not a number is reported as a type mismatch naming the variable.
 */
#include "catalog/variables/values.hpp"

#include <string>

#include "catalog/live_items.hpp"

namespace dd::catalog::variables {

Variant Values::Read(VariableName name) const { return CurrentValue(request_, name); }

double Values::Number(VariableName name) const {
  const auto value = Read(name);
  const auto number = value.Number();
  if (!number) {
    throw Error(hresult::kTypeMismatch, "IDDVariable.Value",
                "the value of '" + std::string(std::string_view(name)) + "' (" +
                    std::string(VariantKindName(value.Kind())) + ") is not a number");
  }
  return *number;
}

}  // namespace dd::catalog::variables
