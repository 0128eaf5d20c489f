/*
 * Finds a host interface's type information, loading the registered host type library anew on each
 * call; failure leaves it empty.
 */
#include "server/dispatch.hpp"

namespace dd::com {

ComPtr<ITypeInfo> HostTypeInfo(REFIID iid) {
  ComPtr<ITypeLib> library;
  ComPtr<ITypeInfo> info;
  if (SUCCEEDED(LoadRegTypeLib(LIBID_KOPAHartTypes, 0, 24, 0, library.put()))) {
    library->GetTypeInfoOfGuid(iid, info.put());
  }
  return info;
}

}  // namespace dd::com
