// The user tables (concentration and alpha) can be edited only with the S
// option and with editing chosen; these rules give the count, the selector and
// the element values their handling and entries accordingly.
#pragma once

#include "catalog/variables/row.hpp"

namespace dd::catalog::variables::user_tables {

Handling ConcentrationCountHandling(const Values& values);
Handling AlphaCountHandling(const Values& values);

void ConcentrationSelectorEntries(const Values& values, EntrySink& out);
void AlphaSelectorEntries(const Values& values, EntrySink& out);

Handling ConcentrationElementHandling(const Values& values);
Handling AlphaElementHandling(const Values& values);

}  // namespace dd::catalog::variables::user_tables
