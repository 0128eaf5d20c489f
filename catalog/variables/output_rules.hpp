// Attributes of the current-output variables that follow the selected output,
// its type and parameter, the S option and the state of table editing.
#pragma once

#include <string_view>

#include "catalog/variables/row.hpp"

namespace dd::catalog::variables::outputs {

// What output 2 carries; entry 1 is named by the operating mode.
void ParameterEntries(const Values& values, EntrySink& out);
// The output types: a table only with the S option, and never for the
// controller on output 2.
void TypeEntries(const Values& values, EntrySink& out);
// Output 1 cannot go below 4 mA.
Limit SimulationMinimum(const Values& values);

Handling TableHandling(const Values& values);
// As TableHandling, and only while an element, not "Ready", is selected.
Handling SelectedTableHandling(const Values& values);
void ElementSelectorEntries(const Values& values, EntrySink& out);

// The sending methods of the table settings: the "_c2_meas_val" variant while
// output 2 carries the main measured value.
std::string_view TableOptionAction(const Values& values);
std::string_view PairCountAction(const Values& values);
std::string_view PairSelectAction(const Values& values);

}  // namespace dd::catalog::variables::outputs
