/*
 * Fills refresh and unit relation objects from the constant tables. Each procedure takes a
 * relation's position among its kind, gives the object new reference collections and adds one
 * variable reference per listed name, in table order. Compile-time checks tie the tables to
 * registration, so a misordered row or an unregistered name stops the build.
 */
#include "catalog/relations/procedures.hpp"

#include <string>

#include "catalog/registration/name_index.hpp"
#include "catalog/relations/refresh_relations.hpp"
#include "catalog/relations/unit_relations.hpp"
#include "catalog/row_order.hpp"

namespace dd::catalog::relations {
namespace {

// True for an empty span; otherwise every name must be found among the registered variables.
constexpr bool AllVariables(std::span<const std::string_view> names) {
  for (auto name : names) {
    if (!kVariableIndex.Find(name)) return false;
  }
  return true;
}

static_assert(InRegistrationOrder(kRefreshRelations, kRefreshRelationNames));
static_assert(InRegistrationOrder(kUnitRelations, kUnitRelationNames));
// Every update, watch, unit and dependent name must be a registered variable, since each one later
// becomes a variable reference.
static_assert([] {
  for (const auto& r : kRefreshRelations) {
    if (!AllVariables(r.update) || !AllVariables(r.watch)) return false;
  }
  for (const auto& r : kUnitRelations) {
    if (!kVariableIndex.Find(r.unit) || !AllVariables(r.dependents)) return false;
  }
  return true;
}());

constexpr std::string_view kSource = "relation";

// Each entry a new variable reference, added to the list as the relation holds
// it at that moment.
template <class Relation>
void AddAll(const Request& request, Relation& relation, Ptr<IDDRefCollection> (Relation::*list)(),
            std::span<const std::string_view> names, std::string_view what) {
  // Duplicate names in a row are not filtered out: each one yields its own reference.
  for (auto name : names) {
    const auto ref = NewRef(request.objects, name, ItemKind::Variable);
    Needed((relation.*list)(), kSource, what)->Add(ref);
  }
}

}  // namespace

void ComputeRefresh(std::size_t item, const Request& request, IDDRefreshRelation& relation) {
  const auto& row = kRefreshRelations[item];
  // The empty collection has to be put first, because AddAll reaches the list only through the
  // getter.
  relation.putref_UpdateList(New<IDDRefCollection>(request.objects));
  AddAll(request, relation, &IDDRefreshRelation::get_UpdateList, row.update, "UpdateList");
  relation.putref_WatchList(New<IDDRefCollection>(request.objects));
  AddAll(request, relation, &IDDRefreshRelation::get_WatchList, row.watch, "WatchList");
}

void ComputeUnit(std::size_t item, const Request& request, IDDUnitRelation& relation) {
  const auto& row = kUnitRelations[item];
  relation.putref_UnitVariable(NewRef(request.objects, row.unit, ItemKind::Variable));
  relation.putref_Dependents(New<IDDRefCollection>(request.objects));
  AddAll(request, relation, &IDDUnitRelation::get_Dependents, row.dependents, "Dependents");
}

}  // namespace dd::catalog::relations
