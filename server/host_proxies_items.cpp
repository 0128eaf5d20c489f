// A proxy for a host object, one Wrap per interface of host/host_members.def.
#include "server/host_proxy_macros.hpp"

namespace dd::com {

#define DD_HOST_INTERFACE(I, Uuid)                   \
  Ptr<dd::I> Wrap(ComPtr<::I> p) {                   \
    if (!p) return nullptr;                          \
    Admit(p);                                        \
    return std::make_shared<I##Proxy>(std::move(p)); \
  }
#include "host/host_members.def"

}  // namespace dd::com
