#include "bench/full_pass.hpp"

#include "catalog/registration/init_operations.hpp"

namespace ddbench {

void Register(dd::DDDataModel& model, const HostSide& host) {
#define DD_INIT(Operation) model.Operation(host.model, host.commandList, host.relationList);
  DD_INIT_OPERATIONS(DD_INIT)
#undef DD_INIT
}

void ComputeEverything(dd::DDDataModel& model, const HostSide& host, PassItems& items) {
  const auto& k = host.kernel;
  const auto& m = host.model;
  for (auto& [name, obj] : items.arrays) model.ComputeArrayAttrs(k, m, name, obj);
  for (auto& [name, obj] : items.collections) model.ComputeCollectionAttrs(k, m, name, obj);
  for (auto& [name, obj] : items.variables) {
    model.ComputeVarAttrs(k, m, name, obj);
    model.ComputeVarValidity(k, m, name, obj);
  }
  for (auto& [name, obj] : items.commands) model.ComputeCmdAttrs(k, m, name, obj);
  for (auto& [name, obj] : items.menus) model.ComputeMenuAttrs(k, m, name, obj);
  for (auto& [name, obj] : items.methods) {
    model.ComputeMethodAttrs(k, m, name, obj);
    model.ComputeMethodValidity(k, m, name, obj);
  }
  for (auto& [name, obj] : items.refreshRelations) model.ComputeRefreshSpecifier(k, m, name, obj);
  for (auto& [name, obj] : items.unitRelations) model.ComputeUnitSpecifier(k, m, name, obj);
}

}  // namespace ddbench
