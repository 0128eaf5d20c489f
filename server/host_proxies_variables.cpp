// Variants across COM: values kind for kind, objects as the COM objects behind
// their proxies.
#include "server/host_proxy_macros.hpp"

namespace dd::com {

IUnknown* VariantObjectToCom(const Ptr<HostObject>& object) { return UnknownOf(object).detach(); }
Ptr<HostObject> VariantObjectFromCom(IUnknown* object) { return WrapUnknown(ComPtr<IUnknown>::Share(object)); }

VariantArg::VariantArg(const Variant& v) { ToVariant(v, *holder.get(), VariantObjectToCom); }

Variant Take(VARIANT& v) {
  VariantHolder owned;
  *owned.get() = v;
  return FromVariant(owned.value(), VariantObjectFromCom);
}

}  // namespace dd::com
