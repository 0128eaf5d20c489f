#include "refhost/com/class_objects.hpp"

#include <atomic>

#include "refhost/com/node_object.hpp"
#include "server/host_class_ids.hpp"
#include "server/query.hpp"

namespace refhost::com {
namespace {

class HostClassFactory final : public IClassFactory {
 public:
  HostClassFactory(dd::HostClass cls, RefHost* const& host) : cls_(cls), host_(host) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return dd::com::QueryFor<IClassFactory>(this, iid, out, {IID_IUnknown, IID_IClassFactory});
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return dd::com::Boundary("ReferenceHost.Create", [&] {
      if (!host_) throw dd::Error(E_UNEXPECTED, "ReferenceHost.Create", "no reference host in use");
      auto object = NodeObject::Make(host_->Create(cls_));
      dd::com::Check(object->QueryInterface(iid, out), "ReferenceHost", "Create");
    });
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  std::atomic<ULONG> refs_{1};
  dd::HostClass cls_;
  RefHost* const& host_;
};

}  // namespace

HostClassObjects::HostClassObjects() {
  for (const auto& info : dd::kHostClasses) {
    ComPtr<IClassFactory> factory = ComPtr<IClassFactory>::Adopt(new HostClassFactory(info.cls, host_));
    DWORD cookie = 0;
    dd::com::Check(CoRegisterClassObject(dd::com::ClassIdOf(info.cls), factory.get(), CLSCTX_INPROC_SERVER,
                                         REGCLS_MULTIPLEUSE, &cookie),
                   "CoRegisterClassObject", info.interfaceName);
    cookies_.push_back(cookie);
  }
}

HostClassObjects::~HostClassObjects() {
  for (const DWORD cookie : cookies_) CoRevokeClassObject(cookie);
}

}  // namespace refhost::com
