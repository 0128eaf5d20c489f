// Attributes of the measurement variables that follow the device's options and
// its operating mode.
#pragma once

#include "catalog/variables/row.hpp"

namespace dd::catalog::variables::measurement {

// The operating modes: concentration only with the S option.
void ModeEntries(const Values& values, EntrySink& out);
// The measured units of the operating mode; none for an unknown mode.
void MeasuredUnitEntries(const Values& values, EntrySink& out);
// Temperature compensation: by table only with the S option.
void CompensationEntries(const Values& values, EntrySink& out);

}  // namespace dd::catalog::variables::measurement
