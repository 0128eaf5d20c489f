// What the concentration, alpha and output tables share while the user edits
// them: the status a table reports and the element selector's entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalog/variables/row.hpp"
#include "catalog/variables/texts.hpp"

namespace dd::catalog::variables {

inline constexpr Entry kTableStatus[] = {{0, "OK"},
                                         {1, "Please wait|de|Bitte warten"},
                                         {2, "In progress|de|In Bearbeitung"},
                                         {3, "Inval.data|de|Ungültige Daten"}};

inline constexpr Entry kReadOrEdit[] = {{0, texts::kRead}, {1, texts::kEdit}};

inline constexpr std::int16_t kMostElements = 10;

// The selector of a table with `count` elements: 1 to n described "1" to "n",
// then n + 1 "Ready". The count is tested against each admissible n from
// `fewest` to 10 in turn; any other count leaves the selector without entries.
void ElementEntries(const Values& values, EntrySink& out, VariableName count, std::int16_t fewest);

// The selector when the table cannot be edited: only "Ready", as entry 1.
void ReadyOnly(EntrySink& out);

// Whether the selected element is one of the table's, not the "Ready" entry
// past its end.
bool SelectsAnElement(const Values& values, VariableName select, VariableName count);

}  // namespace dd::catalog::variables
