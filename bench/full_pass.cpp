/*
 * Runs the full description pass against a DDDataModel. Register issues each initialisation
 * operation listed in the facade operations table once. ComputeEverything then walks the collected
 * items kind by kind and issues each matching computing and validity operation for every item.
 */
#include "bench/full_pass.hpp"

#include "shell/facade_operations.hpp"

namespace ddbench {
namespace {

// Every operation that fills an item of the kind, in the facade's order
// (attributes before validity), item by item.
template <dd::ItemKind K, class I>
void ComputeKind(dd::DDDataModel& model, const HostSide& host, Named<I>& items) {
  const auto& k = host.kernel;
  const auto& m = host.model;
  for (auto& [name, obj] : items) {
// Each table entry expands here for every item. The if constexpr discards entries whose Kind
// differs from K, so each instantiation calls only its own kind's operations, in table order.
#define DD_FACADE_COMPUTE(Name, Kind, Object, Body, ...) \
  DD_FACADE_IF_DESCRIBES(Body, if constexpr (K == dd::ItemKind::Kind) model.Name(k, m, name, obj);)
#define DD_FACADE_VALIDITY(Name, Kind, Object, Body, ...) \
  DD_FACADE_IF_DESCRIBES(Body, if constexpr (K == dd::ItemKind::Kind) model.Name(k, m, name, obj);)
#include "shell/facade_operations.def"
  }
}

}  // namespace

void Register(dd::DDDataModel& model, const HostSide& host) {
#define DD_FACADE_INIT(Name) model.Name(host.model, host.commandList, host.relationList);
#include "shell/facade_operations.def"
}

void ComputeEverything(dd::DDDataModel& model, const HostSide& host, PassItems& items) {
  using K = dd::ItemKind;
  ComputeKind<K::ItemArray>(model, host, items.arrays);
  ComputeKind<K::Collection>(model, host, items.collections);
  ComputeKind<K::Variable>(model, host, items.variables);
  ComputeKind<K::Command>(model, host, items.commands);
  ComputeKind<K::Menu>(model, host, items.menus);
  ComputeKind<K::Method>(model, host, items.methods);
  ComputeKind<K::RefreshRelation>(model, host, items.refreshRelations);
  ComputeKind<K::UnitRelation>(model, host, items.unitRelations);
}

}  // namespace ddbench
