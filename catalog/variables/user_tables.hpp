// The device's two user tables: the concentration table (up to four tables of
// conductivity, concentration and temperature points) and the alpha table
// (temperature coefficients over temperature), with the variables that choose,
// count and select their elements.
#pragma once

#include "catalog/variables/row.hpp"
#include "catalog/variables/rules.hpp"
#include "catalog/variables/table_editing.hpp"
#include "catalog/variables/texts.hpp"
#include "catalog/variables/type_shorthands.hpp"
#include "catalog/variables/user_table_rules.hpp"

namespace dd::catalog::variables::user_tables {

// clang-format off
inline constexpr Entry kTableNumbers[] = {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}};

// The count and element-value rows take a handlingRule instead of a fixed handling: the count is
// writable only while editing, and the element values only while the selector points at an
// element. The selectors stay read-write, and their largest value, 11, is the "Ready" entry after
// ten elements. The count limits match the smallest counts in the table rules (4 and 1), so with
// the S option any count in range yields selector entries. Status rows are read-only, up to 3 from
// kTableStatus. The actual-table row and the element values carry no action.
inline constexpr VariableRow kRows[] = {
    {.name = "manu_conc_tab_actual", .label = "Act.table|de|Akt.Tabelle", .handling = Handling::kReadWrite,
     .classes = Classes({0}), .type = Enumerated(kTableNumbers, 4)},
    {.name = "manu_conc_tab_edit", .label = "Edit table|de|Edit.Tabelle", .handling = Handling::kReadWrite,
     .classes = Classes({0}), .type = Enumerated(kTableNumbers, 4), .action = "send_manu_conc_tab_edit"},
    {.name = "manu_conc_tab_option", .label = texts::kTable, .handling = Handling::kReadWrite,
     .classes = Classes({0}), .type = Enumerated(kReadOrEdit, 1), .action = "send_manu_conc_tab_option"},
    {.name = "manu_conc_tab_point_number", .label = texts::kElementCount,
     .handlingRule = ConcentrationCountHandling, .classes = Classes({0}),
     .type = Unsigned(1, Int(4), Int(kMostElements), "2u", "2u"), .action = "send_manu_conc_tab_point_number"},
    {.name = "manu_conc_tab_point_select", .label = "Sel.element|de|Auswahl Elem.", .handling = Handling::kReadWrite,
     .classes = Classes({0}),
     .type = EnumeratedBy(ConcentrationSelectorEntries, 11),
     .action = "send_manu_conc_tab_point_select"},
    {.name = "manu_conc_tab_conduct_org", .label = "Conductivity|de|Leitfähigkeit",
     .handlingRule = ConcentrationElementHandling, .classes = Classes({0}), .type = Float("%G", "%G"),
     .unit = texts::kMilliSiemensPerCm},
    // Shown as the display setting asks, whatever the operating mode.
    {.name = "manu_conc_tab_concentration", .label = texts::kConcentration,
     .handlingRule = ConcentrationElementHandling, .classes = Classes({0}),
     .type = {.kind = TypeKind::Float, .displayRule = FormatOfDisplaySetting}},
    {.name = "manu_conc_tab_temperature", .label = texts::kTemperatureValue,
     .handlingRule = ConcentrationElementHandling, .classes = Classes({0}),
     .type = kTemperatureFloat, .unit = texts::kDegC},
    {.name = "manu_conc_tab_status", .label = texts::kStatus, .handling = Handling::kRead,
     .classes = Classes({0}), .type = Enumerated(kTableStatus, 3)},
    {.name = "manu_alpha_tab_option", .label = texts::kTable, .handling = Handling::kReadWrite,
     .classes = Classes({0}), .type = Enumerated(kReadOrEdit, 1), .action = "send_manu_alpha_tab_option"},
    {.name = "manu_alpha_tab_point_number", .label = texts::kElementCount, .handlingRule = AlphaCountHandling,
     .classes = Classes({0}), .type = Unsigned(1, Int(1), Int(kMostElements), "2u", "2u"),
     .action = "send_manu_alpha_tab_point_number"},
    {.name = "manu_alpha_tab_point_select", .label = texts::kSelectElement, .handling = Handling::kReadWrite,
     .classes = Classes({0}),
     .type = EnumeratedBy(AlphaSelectorEntries, 11),
     .action = "send_manu_alpha_tab_point_select"},
    {.name = "manu_alpha_tab_temperature", .label = texts::kTemperatureValue,
     .handlingRule = AlphaElementHandling, .classes = Classes({0}), .type = kTemperatureFloat,
     .unit = texts::kDegC},
    {.name = "manu_alpha_tab_temp_coeff", .label = texts::kAlphaValue, .handlingRule = AlphaElementHandling,
     .classes = Classes({0}), .type = FloatIn(Int(0), Int(20), ".2f"), .unit = texts::kPercentPerKelvin},
    {.name = "manu_alpha_tab_status", .label = texts::kStatus, .handling = Handling::kRead,
     .classes = Classes({0}), .type = Enumerated(kTableStatus, 3)},
};
// clang-format on

}  // namespace dd::catalog::variables::user_tables
