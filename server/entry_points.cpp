// The server's exported entry points and its class factory: one generic factory
// serves both classes from a table of class identifiers and creators.
#include <new>

#include "com/dispatch.hpp"
#include "com/query.hpp"
#include "server/classes.hpp"
#include "server/module.hpp"
#include "server/registration.hpp"

namespace dd::com {
namespace {

using Creator = HRESULT (*)(REFIID iid, void** out);

struct ClassEntry {
  const CLSID* clsid;
  Creator create;
};
constexpr ClassEntry kClasses[] = {
    {&kCLSID_KernelInformation, CreateKernelInformation},
    {&kCLSID_DDDataModel, CreateDDDataModel},
};

class ClassFactory final : public IClassFactory, public Counted<ClassFactory> {
 public:
  explicit ClassFactory(Creator create) : create_(create) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return QueryFor<IClassFactory>(this, iid, out, {IID_IUnknown, IID_IClassFactory});
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return create_(iid, out);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    Lock(lock != FALSE);
    return S_OK;
  }

 private:
  Creator create_;
};

}  // namespace
}  // namespace dd::com

extern "C" {

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (const auto& entry : dd::com::kClasses) {
    if (clsid != *entry.clsid) continue;
    auto* factory = new (std::nothrow) dd::com::ClassFactory(entry.create);
    if (!factory) return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  if (!dd::com::CanUnload()) return S_FALSE;
  // The caller may unload the DLL now: nothing of the host library may stay held.
  dd::com::ReleaseHostTypeInfo();
  return S_OK;
}

HRESULT STDAPICALLTYPE DllRegisterServer() { return dd::com::RegisterServer(); }

HRESULT STDAPICALLTYPE DllUnregisterServer() { return dd::com::UnregisterServer(); }

}  // extern "C"
