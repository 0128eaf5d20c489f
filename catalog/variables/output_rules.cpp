/*
 * Computes the current-output attributes that depend on the request's values: the parameters and
 * types offered, the simulation minimum, whether table settings are writable, the element
 * selector's entries, and which sending method a table setting triggers. EditingTable and ByOutput
 * are the shared tests. EditingTable requires the S option, the table type and
 * manu_output_tab_option 1. ByOutput picks the _c2_meas_val method while output 2 carries the main
 * value.
 */
#include "catalog/variables/output_rules.hpp"

#include "catalog/registration/name_index.hpp"
#include "catalog/variables/condition.hpp"
#include "catalog/variables/rules.hpp"
#include "catalog/variables/table_editing.hpp"
#include "catalog/variables/texts.hpp"

namespace dd::catalog::variables::outputs {
namespace {

constexpr VariableName kOutput = "manu_output_select_output";  // 0 output 1, 1 output 2
constexpr VariableName kParameter = "manu_output2_select_unit";
constexpr VariableName kType = "manu_output_select_type";
constexpr VariableName kCount = "manu_output_tab_pair_count";
constexpr VariableName kSelect = "manu_output_tab_pair_select";

constexpr std::int16_t kOutput1 = 0;
constexpr std::int16_t kOutput2 = 1;
constexpr std::int16_t kMainValue = 1;
constexpr std::int16_t kController = 2;
constexpr std::int16_t kTableType = 2;

bool EditingTable(const Values& values) {
  return values.Equals(kSOption, 1) && values.Equals(kType, kTableType) && values.Equals("manu_output_tab_option", 1);
}

struct Methods {
  std::string_view plain;
  std::string_view mainOnOutput2;
};
constexpr Methods kOptionMethods{"send_manu_output_tab_option", "send_manu_output_tab_option_c2_meas_val"};
constexpr Methods kCountMethods{"send_manu_output_tab_pair_count", "send_manu_output_tab_pair_count_c2_meas_val"};
constexpr Methods kSelectMethods{"send_manu_output_tab_pair_select", "send_manu_output_tab_pair_select_c2_meas_val"};
// Evaluated at compile time: the build fails if any of the six method names is missing from
// kMethodIndex.
static_assert(
    [] {
      for (const auto& m : {kOptionMethods, kCountMethods, kSelectMethods}) {
        if (!kMethodIndex.Find(m.plain) || !kMethodIndex.Find(m.mainOnOutput2)) return false;
      }
      return true;
    }(),
    "every sending method of the output table is a registered method");

std::string_view ByOutput(const Values& values, const Methods& methods) {
  // Both tests must hold: output 2 (value 1) carrying parameter 1, the main value, gives the
  // _c2_meas_val name; any other combination gives the plain one.
  const bool mainOnOutput2 = values.Equals(kOutput, kOutput2) && values.Equals(kParameter, kMainValue);
  return mainOnOutput2 ? methods.mainOnOutput2 : methods.plain;
}

}  // namespace

void ParameterEntries(const Values& values, EntrySink& out) {
  static constexpr Case<std::string_view> kQuantityOfMode[] = {
      {0, texts::kConductive}, {1, texts::kResistance}, {2, texts::kConcentration}};
  // An unknown mode yields kAbsent, and the return leaves the list empty instead of adding Grad C
  // and P-Regler beside a nameless entry 1.
  const auto quantity = Select(values, "manu_mode", kQuantityOfMode, kAbsent);
  if (!Given(quantity)) return;
  out.Add(0, "Grad C");
  out.Add(kMainValue, quantity);
  out.Add(kController, "P-Regler");
}

void TypeEntries(const Values& values, EntrySink& out) {
  // Decided before the first entry: a failed read leaves no entries behind.
  const bool table =
      !values.Equals(kSOption, 0) && !(values.Equals(kOutput, kOutput2) && values.Equals(kParameter, kController));
  out.Add(0, "Linear");
  out.Add(1, "Simul.");
  // For example, S option 1 on output 2 with the controller (parameter 2) gives only Linear and
  // Simul. S option 0 always drops the table.
  if (table) out.Add(kTableType, texts::kTable);
}

// Output 1 (value 0) gets 4 mA and any other output value gets 0 mA; the maximum stays fixed at 22
// in the row.
Limit SimulationMinimum(const Values& values) { return values.Equals(kOutput, kOutput1) ? Int(4) : Int(0); }

Handling TableHandling(const Values& values) { return EditingTable(values) ? Handling::kReadWrite : Handling::kRead; }

Handling SelectedTableHandling(const Values& values) {
  const bool writable = EditingTable(values) && SelectsAnElement(values, kSelect, kCount);
  return writable ? Handling::kReadWrite : Handling::kRead;
}

void ElementSelectorEntries(const Values& values, EntrySink& out) {
  // Any type but table offers only what ReadyOnly adds; for a table, the entries follow
  // manu_output_tab_pair_count.
  if (!values.Equals(kType, kTableType)) return ReadyOnly(out);
  ElementEntries(values, out, kCount, 1);
}

std::string_view TableOptionAction(const Values& values) { return ByOutput(values, kOptionMethods); }
std::string_view PairCountAction(const Values& values) { return ByOutput(values, kCountMethods); }
std::string_view PairSelectAction(const Values& values) { return ByOutput(values, kSelectMethods); }

}  // namespace dd::catalog::variables::outputs
