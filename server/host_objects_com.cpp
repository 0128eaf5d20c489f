// The host's object-creation service on Windows.
#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

#include "server/host_class_ids.hpp"
#include "server/host_proxies.hpp"

namespace dd::com {
namespace {

// Through the class object rather than CoCreateInstance, so that the error info of
// a failed creation is taken only where the class object says it gives it.
template <class Port>
Ptr<HostObject> CreateAs(const CLSID& classId) {
  using C = typename ComOf<Port>::type;
  const auto name = InfoOf(ClassOf<Port>::value).interfaceName;
  ComPtr<IClassFactory> factory;
  Check(CoGetClassObject(classId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                         reinterpret_cast<void**>(factory.put())),
        "CreateObject", name);
  ComPtr<C> object;
  Check(factory->CreateInstance(nullptr, __uuidof(C), reinterpret_cast<void**>(object.put())), factory.get(),
        IID_IClassFactory, "CreateObject", name);
  return Wrap(std::move(object));
}

}  // namespace

// clang-format off
#define DD_HOST_CLASS(Name, Interface, ClassId, StandInId) case HostClass::Name: return CreateAs<dd::Interface>(id);
// clang-format on
Ptr<HostObject> ComHostObjects::Create(HostClass cls) {
  const CLSID id = ClassIdOf(cls);
  switch (cls) {
#include "host/host_classes.def"
  }
  throw Error(hresult::kInvalidArg, "CreateObject", "no such host class");
}

}  // namespace dd::com
