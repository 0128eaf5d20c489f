/*
 * Builds three measurement entry lists from a request's values. The mode and compensation lists
 * each come from one fixed table, cut to its leading entries when the S option reads 0. The
 * measured units come from the table that manu_mode selects. Each function hands its entries to
 * AddAll in table order.
 */
#include "catalog/variables/measurement_rules.hpp"

#include <span>

#include "catalog/variables/condition.hpp"
#include "catalog/variables/rules.hpp"
#include "catalog/variables/texts.hpp"

namespace dd::catalog::variables::measurement {
namespace {

constexpr Entry kModes[] = {{0, texts::kConductive}, {1, texts::kResistance}, {2, texts::kConcentration}};

constexpr Entry kConductiveUnits[] = {{66, texts::kMilliSiemensPerCm}, {67, texts::kMicroSiemensPerCm}, {240, "S/m"}};
constexpr Entry kResistanceUnits[] = {{241, "kOhm/cm"}, {242, "MOhm/cm"}};
constexpr Entry kConcentrationUnits[] = {{57, texts::kPercent}};

constexpr Entry kCompensations[] = {
    {0, texts::kNone}, {1, texts::kLinear}, {2, "NaCl"}, {3, "Clean|de|Reinstwasser"}, {4, texts::kTable}};

}  // namespace

void ModeEntries(const Values& values, EntrySink& out) {
  const auto modes = std::span(kModes);
  // With S option 0, only conductive and resistance remain.
  AddAll(values.Equals(kSOption, 0) ? modes.first(2) : modes, out);
}

void MeasuredUnitEntries(const Values& values, EntrySink& out) {
  static constexpr Case<std::span<const Entry>> kUnitsOfMode[] = {
      {0, kConductiveUnits}, {1, kResistanceUnits}, {2, kConcentrationUnits}};
  // For example, manu_mode 1 adds kOhm/cm and MOhm/cm. A mode outside 0 to 2 selects the empty
  // span and adds nothing.
  AddAll(Select(values, "manu_mode", kUnitsOfMode, std::span<const Entry>{}), out);
}

void CompensationEntries(const Values& values, EntrySink& out) {
  const auto compensations = std::span(kCompensations);
  AddAll(values.Equals(kSOption, 0) ? compensations.first(4) : compensations, out);
}

}  // namespace dd::catalog::variables::measurement
