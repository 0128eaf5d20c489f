/*
 * Registers a COM class factory for each host class with the platform and routes every creation to
 * the reference host chosen by Use. All factories share one Shared record holding that host
 * pointer and a count of objects made, so switching hosts or reading the count covers every class
 * at once. A factory wraps what RefHost::Create returns in a NodeObject and hands out the
 * requested interface. Registrations are held as cookies and revoked when their owner is
 * destroyed.
 */
#include "refhost/com/class_objects.hpp"

#include <atomic>
#include <string>

#include "com/class_ids.hpp"
#include "com/query.hpp"
#include "refhost/com/node_object.hpp"

namespace refhost::com {

// Each factory holds its own shared_ptr to this record, so it stays valid for a factory the
// platform still holds.
struct HostClassObjects::Shared {
  RefHost* host = nullptr;
  std::size_t made = 0;
};

namespace {

class HostClassFactory final : public IClassFactory, public dd::com::ErrorInfoOf<IClassFactory> {
 public:
  HostClassFactory(dd::HostClass cls, std::shared_ptr<HostClassObjects::Shared> shared)
      : cls_(cls), shared_(std::move(shared)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_ISupportErrorInfo) {
      return dd::com::QueryFor<ISupportErrorInfo>(this, iid, out, {IID_ISupportErrorInfo});
    }
    return dd::com::QueryFor<IClassFactory>(this, iid, out, {IID_IUnknown, IID_IClassFactory});
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // A null out pointer is refused first, then out is nulled so every later failure leaves it
  // empty; aggregation is refused. The count rises only after the interface has been handed out.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return dd::com::Fail(E_POINTER, "ReferenceHost.Create", "a required argument is missing");
    *out = nullptr;
    if (outer) return dd::com::Fail(CLASS_E_NOAGGREGATION, "ReferenceHost.Create", "no aggregation");
    return dd::com::Boundary("ReferenceHost.Create", [&] {
      if (!shared_->host) throw dd::Error(E_UNEXPECTED, "ReferenceHost.Create", "no reference host in use");
      auto object = NodeObject::Make(shared_->host->Create(cls_));
      dd::com::Check(object->QueryInterface(iid, out), "ReferenceHost", "Create");
      ++shared_->made;
    });
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  // Starts at 1 for the reference that Adopt takes over when the factory is registered.
  std::atomic<ULONG> refs_{1};
  dd::HostClass cls_;
  std::shared_ptr<HostClassObjects::Shared> shared_;
};

}  // namespace

HostClassObjects::HostClassObjects() : shared_(std::make_shared<Shared>()) {
  std::vector<HostClassId> classes;
  for (const auto& info : dd::kHostClasses) classes.push_back({info.cls, dd::com::StandInClassId(info.cls)});
  Register(classes);
}

HostClassObjects::HostClassObjects(std::span<const HostClassId> classes) : shared_(std::make_shared<Shared>()) {
  Register(classes);
}

void HostClassObjects::Register(std::span<const HostClassId> classes) {
  registrations_.reserve(classes.size());
  for (const auto& c : classes) {
    // Adopt takes over the factory's initial reference; the platform adds its own when it
    // registers the factory.
    auto factory = ComPtr<IClassFactory>::Adopt(new HostClassFactory(c.cls, shared_));
    DWORD cookie = 0;
    // If registration throws here, the registrations already in the vector are revoked as the
    // half-built object's members are destroyed.
    dd::com::Check(CoRegisterClassObject(c.id, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
                   "CoRegisterClassObject", dd::InfoOf(c.cls).interfaceName);
    registrations_.emplace_back(cookie);
  }
}

void HostClassObjects::Use(RefHost* host) { shared_->host = host; }

std::size_t HostClassObjects::Made() const { return shared_->made; }

}  // namespace refhost::com
