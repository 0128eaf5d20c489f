// The two current outputs, one at a time: which output, what output 2 carries,
// the output type, and the linear range, simulation current or table of the
// selected output. Range and table values come in three variants by the
// quantity they scale: the main value on output 1 ("_meas"), the temperature
// ("_temp") and the main value on output 2 ("_c2_meas_val").
#pragma once

#include "catalog/variables/output_rules.hpp"
#include "catalog/variables/row.hpp"
#include "catalog/variables/rules.hpp"
#include "catalog/variables/table_editing.hpp"
#include "catalog/variables/texts.hpp"
#include "catalog/variables/type_shorthands.hpp"

namespace dd::catalog::variables::outputs {

// clang-format off
inline constexpr Entry kOutputNumbers[] = {{0, "1"}, {1, "2"}};
// Values 0 and 1 choose the linear type's current range. kOutputNumbers above likewise maps 0 to
// output 1 and 1 to output 2, the values output_rules names kOutput1 and kOutput2.
inline constexpr Entry kCurrentRanges[] = {{0, "0-20 mA"}, {1, "4-20 mA"}};


// Where an attribute follows other values, a rule replaces the fixed field: handlingRule for the
// table values, actionRule for the three table settings, and minRule for the simulation current.
// Its maximum is fixed at 22 mA, so output 1 spans 4 to 22 and output 2 spans 0 to 22. The
// measured value on output 2 uses SelectedTableHandling and so also needs an element selected,
// unlike its _meas and _temp siblings. The pair count runs from 1 to kMostElements, and the
// read-only status sums up the values in groups::kOutputTablePoint.
inline constexpr VariableRow kRows[] = {
    {.name = "manu_output_select_output", .label = "Sel.output|de|Wahl Ausgang", .handling = Handling::kReadWrite,
     .classes = Classes({4}), .type = Enumerated(kOutputNumbers, 1), .action = "send_manu_output_select_output"},
    {.name = "manu_output2_select_unit", .label = "Parameter", .handling = Handling::kReadWrite,
     .classes = Classes({4}),
     .type = EnumeratedBy(ParameterEntries, 2),
     .action = "send_manu_output2_select_unit"},
    {.name = "manu_output_select_type", .label = "Sel.type|de|Wahl Typ", .handling = Handling::kReadWrite,
     .classes = Classes({4}),
     .type = EnumeratedBy(TypeEntries, 2),
     .action = "send_manu_output_select_type"},
    {.name = "manu_output_lin_current_range", .label = "Cur.range|de|Strombereich", .handling = Handling::kReadWrite,
     .classes = Classes({4}), .type = Enumerated(kCurrentRanges, 1)},
    {.name = "manu_output_lin_low_meas", .label = texts::kLowValue, .handling = Handling::kReadWrite,
     .classes = Classes({4}), .type = kMeasuredFloat},
    {.name = "manu_output_lin_low_temp", .label = texts::kLowValue, .handling = Handling::kReadWrite,
     .classes = Classes({4}), .type = kTemperatureFloat, .unit = texts::kDegC},
    {.name = "manu_output_lin_low_c2_meas_val", .label = texts::kLowValue, .handling = Handling::kReadWrite,
     .classes = Classes({4}), .type = kMeasuredFloat},
    {.name = "manu_output_lin_high_meas", .label = texts::kHighValue, .handling = Handling::kReadWrite,
     .classes = Classes({4}), .type = kMeasuredFloat},
    {.name = "manu_output_lin_high_temp", .label = texts::kHighValue, .handling = Handling::kReadWrite,
     .classes = Classes({4}), .type = kTemperatureFloat, .unit = texts::kDegC},
    {.name = "manu_output_lin_high_c2_meas_val", .label = texts::kHighValue, .handling = Handling::kReadWrite,
     .classes = Classes({4}), .type = kMeasuredFloat},
    {.name = "manu_output_sim_value", .label = "Sim.value|de|Simulationswert", .handling = Handling::kReadWrite,
     .classes = Classes({4}),
     .type = {.kind = TypeKind::Float, .max = Int(22), .display = ".2f", .edit = ".2f",
              .minRule = SimulationMinimum},
     .unit = texts::kMilliampere},
    {.name = "manu_output_tab_option", .label = "Sel.table|de|Wahl Tabelle", .handling = Handling::kReadWrite,
     .classes = Classes({4}), .type = Enumerated(kReadOrEdit, 1), .actionRule = TableOptionAction},
    {.name = "manu_output_tab_pair_count", .label = texts::kElementCount, .handlingRule = TableHandling,
     .classes = Classes({4}), .type = Unsigned(1, Int(1), Int(kMostElements), "2u", "2u"),
     .actionRule = PairCountAction},
    {.name = "manu_output_tab_pair_select", .label = texts::kSelectElement, .handling = Handling::kReadWrite,
     .classes = Classes({4}),
     .type = EnumeratedBy(ElementSelectorEntries, 11),
     .actionRule = PairSelectAction},
    {.name = "manu_output_tab_val_meas", .label = texts::kMeasuredValue, .handlingRule = TableHandling,
     .classes = Classes({4}), .type = kMeasuredFloat},
    {.name = "manu_output_tab_val_temp", .label = texts::kMeasuredValue, .handlingRule = TableHandling,
     .classes = Classes({4}), .type = kTemperatureFloat, .unit = texts::kDegC},
    {.name = "manu_output_tab_val_c2_meas_val", .label = texts::kMeasuredValue,
     .handlingRule = SelectedTableHandling, .classes = Classes({4}), .type = kMeasuredFloat},
    {.name = "manu_output_tab_val_current", .label = "Cur.value|de|Stromwert", .handlingRule = TableHandling,
     .classes = Classes({4}), .type = FloatIn(Int(0), Int(20), ".2f"), .unit = texts::kMilliampere},
    {.name = "manu_output_tab_status", .label = texts::kStatus, .handling = Handling::kRead,
     .classes = Classes({4}), .type = Enumerated(kTableStatus, 3)},
};
// clang-format on

}  // namespace dd::catalog::variables::outputs
