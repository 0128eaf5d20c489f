/*
 * Decides, from the S option and each table's read/edit option, whether the count and element
 * values of the concentration and alpha tables may be written, and what their selectors offer.
 * Both tables go through the same helpers and differ only in the names and smallest count held in
 * a UserTable.
 */
#include "catalog/variables/user_table_rules.hpp"

#include "catalog/variables/rules.hpp"
#include "catalog/variables/table_editing.hpp"

namespace dd::catalog::variables::user_tables {
namespace {

struct UserTable {
  VariableName option;  // 0 read, 1 edit
  VariableName count;
  VariableName select;
  // The concentration table needs at least 4 elements and the alpha table at least 1; with the S
  // option set, a lower count leaves the selector without entries.
  std::int16_t fewest;  // the smallest admissible count
};

constexpr UserTable kConcentration{"manu_conc_tab_option", "manu_conc_tab_point_number", "manu_conc_tab_point_select",
                                   4};
constexpr UserTable kAlpha{"manu_alpha_tab_option", "manu_alpha_tab_point_number", "manu_alpha_tab_point_select", 1};

bool Editing(const Values& values, const UserTable& table) {
  return values.Equals(kSOption, 1) && values.Equals(table.option, 1);
}

Handling CountHandling(const Values& values, const UserTable& table) {
  return Editing(values, table) ? Handling::kReadWrite : Handling::kRead;
}

void SelectorEntries(const Values& values, EntrySink& out, const UserTable& table) {
  // Without the S option the selector offers only "Ready", whatever the table option; with it, the
  // entries follow the count even in read mode.
  if (!values.Equals(kSOption, 1)) return ReadyOnly(out);
  ElementEntries(values, out, table.count, table.fewest);
}

// The "Ready" entry past the last element never makes the values writable.
Handling ElementHandling(const Values& values, const UserTable& table) {
  // For example, with count 5, selecting 5 makes the values writable while editing, but selecting
  // 6 ("Ready") leaves them read-only.
  const bool writable = Editing(values, table) && SelectsAnElement(values, table.select, table.count);
  return writable ? Handling::kReadWrite : Handling::kRead;
}

}  // namespace

Handling ConcentrationCountHandling(const Values& values) { return CountHandling(values, kConcentration); }
Handling AlphaCountHandling(const Values& values) { return CountHandling(values, kAlpha); }

void ConcentrationSelectorEntries(const Values& values, EntrySink& out) {
  SelectorEntries(values, out, kConcentration);
}
void AlphaSelectorEntries(const Values& values, EntrySink& out) { SelectorEntries(values, out, kAlpha); }

Handling ConcentrationElementHandling(const Values& values) { return ElementHandling(values, kConcentration); }
Handling AlphaElementHandling(const Values& values) { return ElementHandling(values, kAlpha); }

}  // namespace dd::catalog::variables::user_tables
