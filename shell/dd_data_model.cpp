#include "shell/dd_data_model.hpp"

#include <string_view>

#include "catalog/arrays/procedures.hpp"
#include "catalog/commands/procedures.hpp"
#include "catalog/menus/procedures.hpp"
#include "catalog/methods/procedures.hpp"
#include "catalog/registration/name_index.hpp"
#include "catalog/registration/registration.hpp"
#include "catalog/relations/procedures.hpp"
#include "catalog/variables/procedures.hpp"

namespace dd {
namespace {

// Finds the item in its kind's table and runs its procedure on the object; a
// name that is no item of the kind leaves the object untouched.
template <class Index, class Object, class Procedure>
void Dispatch(const Index& index, const catalog::Request& request, std::string_view operation, const std::string& name,
              const Ptr<Object>& obj, Procedure procedure) {
  const auto item = index.Find(name);
  if (!item) return;
  procedure(*item, request, Need(obj, operation, [&] { return "the object handed in for '" + name + "'"; }));
}

template <class Object>
bool ValidOf(const Ptr<Object>& obj, std::string_view operation) {
  return Need(obj, operation, "the object handed in").get_Valid();
}

}  // namespace

catalog::Request DDDataModel::RequestOf(const Kernel& kernel, const Model& componentModel) const {
  return {kernel, componentModel, objects_, settings_};
}

#define DD_INIT(Operation)                                                                                            \
  void DDDataModel::Operation(const Model& componentModel, const RefList& commandList, const RefList& relationList) { \
    catalog::Operation(objects_, catalog::Lists{componentModel, commandList, relationList});                          \
  }
DD_INIT_OPERATIONS(DD_INIT)
#undef DD_INIT

Ptr<IDDVariable> DDDataModel::ComputeVarAttrs(const Kernel& kernel, const Model& componentModel,
                                              const std::string& name, Ptr<IDDVariable>& obj) {
  Dispatch(catalog::kVariableIndex, RequestOf(kernel, componentModel), "IDDDataModel.ComputeVarAttrs", name, obj,
           catalog::variables::ComputeAttrs);
  return obj;
}

// Type and attributes are computed together.
Ptr<IDDVariable> DDDataModel::ComputeVarType(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                             Ptr<IDDVariable>& obj) {
  return ComputeVarAttrs(kernel, componentModel, name, obj);
}

bool DDDataModel::ComputeVarValidity(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                     Ptr<IDDVariable>& obj) {
  constexpr std::string_view kOperation = "IDDDataModel.ComputeVarValidity";
  Dispatch(catalog::kVariableIndex, RequestOf(kernel, componentModel), kOperation, name, obj,
           catalog::variables::ComputeValidity);
  return ValidOf(obj, kOperation);
}

Ptr<IDDHartCommand> DDDataModel::ComputeCmdAttrs(const Kernel& kernel, const Model& componentModel,
                                                 const std::string& name, Ptr<IDDHartCommand>& obj) {
  Dispatch(catalog::kCommandIndex, RequestOf(kernel, componentModel), "IDDDataModel.ComputeCmdAttrs", name, obj,
           catalog::commands::ComputeAttrs);
  return obj;
}

Ptr<IDDMenu> DDDataModel::ComputeMenuAttrs(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                           Ptr<IDDMenu>& obj) {
  Dispatch(catalog::kMenuIndex, RequestOf(kernel, componentModel), "IDDDataModel.ComputeMenuAttrs", name, obj,
           catalog::menus::ComputeAttrs);
  return obj;
}

// The device has no edit displays.
Ptr<HostObject> DDDataModel::ComputeEditDisplayAttrs(const Kernel&, const Model&, const std::string&,
                                                     Ptr<HostObject>& obj) {
  return obj;
}

Ptr<IDDMethod> DDDataModel::ComputeMethodAttrs(const Kernel& kernel, const Model& componentModel,
                                               const std::string& name, Ptr<IDDMethod>& obj) {
  Dispatch(catalog::kMethodIndex, RequestOf(kernel, componentModel), "IDDDataModel.ComputeMethodAttrs", name, obj,
           catalog::methods::ComputeAttrs);
  return obj;
}

bool DDDataModel::ComputeMethodValidity(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                        Ptr<IDDMethod>& obj) {
  constexpr std::string_view kOperation = "IDDDataModel.ComputeMethodValidity";
  Dispatch(catalog::kMethodIndex, RequestOf(kernel, componentModel), kOperation, name, obj,
           catalog::methods::ComputeValidity);
  return ValidOf(obj, kOperation);
}

void DDDataModel::ExecuteMethodBody(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                    Ptr<HostObject>& obj, bool& inAbort) {
  catalog::methods::Execute(RequestOf(kernel, componentModel), name, obj, inAbort);
}

Ptr<IDDRefreshRelation> DDDataModel::ComputeRefreshSpecifier(const Kernel& kernel, const Model& componentModel,
                                                             const std::string& name, Ptr<IDDRefreshRelation>& obj) {
  Dispatch(catalog::kRefreshRelationIndex, RequestOf(kernel, componentModel), "IDDDataModel.ComputeRefreshSpecifier",
           name, obj, catalog::relations::ComputeRefresh);
  return obj;
}

Ptr<IDDUnitRelation> DDDataModel::ComputeUnitSpecifier(const Kernel& kernel, const Model& componentModel,
                                                       const std::string& name, Ptr<IDDUnitRelation>& obj) {
  Dispatch(catalog::kUnitRelationIndex, RequestOf(kernel, componentModel), "IDDDataModel.ComputeUnitSpecifier", name,
           obj, catalog::relations::ComputeUnit);
  return obj;
}

// The device has no write-as-one relations.
Ptr<HostObject> DDDataModel::ComputeWriteAsOneSpecifier(const Kernel&, const Model&, const std::string&,
                                                        Ptr<HostObject>& obj) {
  return obj;
}

Ptr<IDDItemArray> DDDataModel::ComputeArrayAttrs(const Kernel& kernel, const Model& componentModel,
                                                 const std::string& name, Ptr<IDDItemArray>& obj) {
  Dispatch(catalog::kItemArrayIndex, RequestOf(kernel, componentModel), "IDDDataModel.ComputeArrayAttrs", name, obj,
           catalog::arrays::ComputeArray);
  return obj;
}

Ptr<IDDHartCollection> DDDataModel::ComputeCollectionAttrs(const Kernel& kernel, const Model& componentModel,
                                                           const std::string& name, Ptr<IDDHartCollection>& obj) {
  Dispatch(catalog::kCollectionIndex, RequestOf(kernel, componentModel), "IDDDataModel.ComputeCollectionAttrs", name,
           obj, catalog::arrays::ComputeCollection);
  return obj;
}

// The component declares no compiler attributes.
Ptr<IKeyedCollection> DDDataModel::GetCompilerAttrs() { return New<IKeyedCollection>(objects_); }

}  // namespace dd
