// DDDataModel: the door through which the host builds and evaluates the device
// description. It holds no device state; it keeps only the platform's
// object-creation service, which every binding gives it, and the component's
// settings.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "host/host_objects.hpp"
#include "host/init_operations.hpp"
#include "host/settings.hpp"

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

#define DD_FACADE_INIT(Name) \
  void Name(const Model& componentModel, const RefList& commandList, const RefList& relationList);
#define DD_FACADE_COMPUTE(Name, Kind, Object, ...) \
  Ptr<Object> Name(const Kernel& kernel, const Model& componentModel, const std::string& name, Ptr<Object>& obj);
#define DD_FACADE_VALIDITY(Name, Kind, Object, ...) \
  bool Name(const Kernel& kernel, const Model& componentModel, const std::string& name, Ptr<Object>& obj);
#define DD_FACADE_EXECUTE(Name, Kind, Object, ...)                                                        \
  void Name(const Kernel& kernel, const Model& componentModel, const std::string& name, Ptr<Object>& obj, \
            bool& inAbort);
#define DD_FACADE_COMPILER(Name, Object) Ptr<Object> Name();
#include "shell/facade_operations.def"

 private:
  // What every item procedure gets, the settings included.
  catalog::Request RequestOf(const Kernel& kernel, const Model& componentModel) const;

  IHostObjects& objects_;
  ComponentSettings settings_;
};

// The catalog registers by a list of its own: the facade's rows must name the
// same operations in the same order.
namespace detail {
inline constexpr std::string_view kFacadeInits[] = {
#define DD_FACADE_INIT(Name) #Name,
#include "shell/facade_operations.def"
};
inline constexpr std::string_view kCatalogInits[] = {
#define DD_NAME(Operation) #Operation,
    DD_INIT_OPERATIONS(DD_NAME)
#undef DD_NAME
};
static_assert(std::ranges::equal(kFacadeInits, kCatalogInits));
}  // namespace detail

}  // namespace dd
