#include "catalog/variables/values.hpp"

#include <string>

#include "host/model.hpp"
#include "host/variables.hpp"

namespace dd::catalog::variables {

Variant Values::Read(std::string_view name) const {
  const auto ref = NewRef(request_.objects, name, ItemKind::Variable);
  const auto variable = request_.Kernel().GetVariable(ref);
  return Need(variable, "IDDKernel.GetVariable", "the variable '" + std::string(name) + "'").get_Value();
}

double Values::Number(std::string_view name) const {
  const auto number = Read(name).Number();
  if (!number) {
    throw Error(hresult::kTypeMismatch, "IDDVariable.Value",
                "the value of '" + std::string(name) + "' is not a number");
  }
  return *number;
}

}  // namespace dd::catalog::variables
