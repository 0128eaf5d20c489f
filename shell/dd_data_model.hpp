// DDDataModel: the door through which the host builds and evaluates the device
// description. It holds no device state; it keeps only the platform's
// object-creation service, which every binding gives it, and the component's
// settings.
#pragma once

#include <string>

#include "catalog/registration/init_operations.hpp"
#include "host/host_objects.hpp"
#include "shell/settings.hpp"

namespace dd {
namespace catalog {
struct Request;
}

class DDDataModel {
 public:
  explicit DDDataModel(IHostObjects& objects, ComponentSettings settings = SettingsFromEnvironment())
      : objects_(objects), settings_(settings) {}

  using Model = Ptr<IDDHostComponentModel>;
  using Kernel = Ptr<IDDKernel>;
  using RefList = Ptr<IDDRefList>;

#define DD_DECLARE(Operation) \
  void Operation(const Model& componentModel, const RefList& commandList, const RefList& relationList);
  DD_INIT_OPERATIONS(DD_DECLARE)
#undef DD_DECLARE

  Ptr<IDDVariable> ComputeVarAttrs(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                   Ptr<IDDVariable>& obj);
  Ptr<IDDVariable> ComputeVarType(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                  Ptr<IDDVariable>& obj);
  bool ComputeVarValidity(const Kernel& kernel, const Model& componentModel, const std::string& name,
                          Ptr<IDDVariable>& obj);
  Ptr<IDDHartCommand> ComputeCmdAttrs(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                      Ptr<IDDHartCommand>& obj);
  Ptr<IDDMenu> ComputeMenuAttrs(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                Ptr<IDDMenu>& obj);
  Ptr<HostObject> ComputeEditDisplayAttrs(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                          Ptr<HostObject>& obj);
  Ptr<IDDMethod> ComputeMethodAttrs(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                    Ptr<IDDMethod>& obj);
  bool ComputeMethodValidity(const Kernel& kernel, const Model& componentModel, const std::string& name,
                             Ptr<IDDMethod>& obj);
  void ExecuteMethodBody(const Kernel& kernel, const Model& componentModel, const std::string& name,
                         Ptr<HostObject>& obj, bool& inAbort);
  Ptr<IDDRefreshRelation> ComputeRefreshSpecifier(const Kernel& kernel, const Model& componentModel,
                                                  const std::string& name, Ptr<IDDRefreshRelation>& obj);
  Ptr<IDDUnitRelation> ComputeUnitSpecifier(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                            Ptr<IDDUnitRelation>& obj);
  Ptr<HostObject> ComputeWriteAsOneSpecifier(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                             Ptr<HostObject>& obj);
  Ptr<IDDItemArray> ComputeArrayAttrs(const Kernel& kernel, const Model& componentModel, const std::string& name,
                                      Ptr<IDDItemArray>& obj);
  Ptr<IDDHartCollection> ComputeCollectionAttrs(const Kernel& kernel, const Model& componentModel,
                                                const std::string& name, Ptr<IDDHartCollection>& obj);
  Ptr<IKeyedCollection> GetCompilerAttrs();

 private:
  // What every item procedure gets, the settings included.
  catalog::Request RequestOf(const Kernel& kernel, const Model& componentModel) const;

  IHostObjects& objects_;
  ComponentSettings settings_;
};

}  // namespace dd
