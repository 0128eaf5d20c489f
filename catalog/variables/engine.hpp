// The attribute procedure every variable follows, driven by its row.
#pragma once

#include "catalog/request.hpp"
#include "catalog/variables/condition.hpp"
#include "catalog/variables/row.hpp"

namespace dd::catalog::variables {

// Writes True, then the condition's result, to Valid.
void WriteValidity(const Condition& when, const Values& values, IDDVariable& variable);

// Validity (where `when` is given) and every attribute of the row, in the
// order: label, help, handling, class flags, type, unit, post-edit actions.
void FillVariable(const VariableRow& row, const Condition* when, const Request& request, IDDVariable& variable);

}  // namespace dd::catalog::variables
