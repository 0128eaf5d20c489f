// The face members that hold state across calls: the locals a body hands over,
// revoked once it has returned; the prompt identifiers and the abort list.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "refhost/com/face_macros.hpp"
#include "refhost/com/faces.hpp"
#include "refhost/method_objects.hpp"

namespace refhost::com {

namespace {
constexpr HRESULT kRevoked = RPC_E_DISCONNECTED;
}  // namespace

// The Long locals a body handed over in one collection. The reference host reads
// and writes 32-bit copies of them, loaded from the body's storage before each
// of the body's builtins and stored back after it. Once the storage is gone (the
// body returned, or handed over a newer collection), the collection is revoked:
// its references are cleared and every further call is refused.
class HandedOver {
 public:
  explicit HandedOver(const Ptr<dd::HostObject>& node) : node_(node) {}

  bool Of(const Ptr<dd::HostObject>& node) const { return !node_.expired() && node_.lock() == node; }
  bool Expired() const { return node_.expired(); }
  bool Revoked() const { return revoked_; }

  std::span<std::int32_t> Add(std::string key, LONG* first, std::size_t count) {
    refs_.push_back({std::move(key), first, std::make_unique<std::int32_t[]>(count), count});
    auto& ref = refs_.back();
    std::copy_n(first, count, ref.copy.get());
    return {ref.copy.get(), count};
  }
  void Load() {
    if (revoked_) return;
    for (auto& r : refs_) std::copy_n(r.storage, r.count, r.copy.get());
  }
  void Store() {
    if (revoked_) return;
    for (auto& r : refs_) std::copy_n(r.copy.get(), r.count, r.storage);
  }
  void Revoke() {
    if (revoked_) return;
    revoked_ = true;
    const auto collection = std::dynamic_pointer_cast<KeyedCollectionNode>(node_.lock());
    if (!collection) return;
    for (const auto& r : refs_) {
      if (auto* entry = collection->FindEntry(r.key)) {
        entry->longRef = nullptr;
        entry->arrayRef = {};
      }
    }
  }

 private:
  struct Ref {
    std::string key;
    LONG* storage;
    std::unique_ptr<std::int32_t[]> copy;
    std::size_t count;
  };
  std::weak_ptr<dd::HostObject> node_;
  std::vector<Ref> refs_;
  bool revoked_ = false;
};

namespace {

// Every collection that holds references, by reference-host object (whichever COM
// identity reaches it). The test program runs in one apartment: no lock.
std::vector<std::shared_ptr<HandedOver>>& AllHandedOver() {
  static std::vector<std::shared_ptr<HandedOver>> all;
  return all;
}

std::shared_ptr<HandedOver> HandedOverOf(const Ptr<dd::HostObject>& node) {
  auto& all = AllHandedOver();
  for (const auto& h : all) {
    if (h->Of(node)) return h;
  }
  std::erase_if(all, [](const auto& h) { return h->Expired(); });
  return all.emplace_back(std::make_shared<HandedOver>(node));
}

}  // namespace

IdsIn::IdsIn(VARIANT* v) : v_(v) {
  if (!v || V_VT(v) != (VT_ARRAY | VT_I4) || !V_ARRAY(v)) return;
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(V_ARRAY(v), 1, &lower);
  SafeArrayGetUBound(V_ARRAY(v), 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    LONG value = 0;
    SafeArrayGetElement(V_ARRAY(v), &i, &value);
    ids_.push_back(value);
  }
}

IdsIn::~IdsIn() {
  if (ids_.empty() || !Succeeded()) return;
  for (LONG i = 0; i < static_cast<LONG>(ids_.size()); ++i) {
    LONG value = ids_[static_cast<std::size_t>(i)];
    SafeArrayPutElement(V_ARRAY(v_), &i, &value);
  }
}

SAFEARRAY* RefsToCom(const std::vector<Ptr<dd::IDDItemRef>>& refs) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(refs.size()));
  if (!array) throw std::bad_alloc();
  for (LONG i = 0; i < static_cast<LONG>(refs.size()); ++i) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_UNKNOWN;
    V_UNKNOWN(&v) = VariantObjectToCom(refs[static_cast<std::size_t>(i)]);
    SafeArrayPutElement(array, &i, &v);
    VariantClear(&v);
  }
  return array;
}

HRESULT FaceOf<::IKeyedCollection, dd::IKeyedCollection>::Refused() {
  if (HandedOverOf(owner().Object())->Revoked()) {
    return dd::com::Fail(kRevoked, "IKeyedCollection",
                         "the method body that handed over these locals has returned: they are no longer there");
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE IKeyedCollectionFace::AddLongRef(BSTR key, LONG* local) {
  if (!local) return Missing();
  return Do([&] {
    const auto k = dd::com::Utf8(key);
    port().AddLongRef(k, HandedOverOf(owner().Object())->Add(k, local, 1)[0]);
  });
}

HRESULT STDMETHODCALLTYPE IKeyedCollectionFace::AddLongArrayRef(BSTR key, LONG count, LONG* first) {
  if (!first && count > 0) return Missing();
  return Do([&] {
    if (count < 0) throw dd::Error(E_INVALIDARG, "IKeyedCollection.AddLongArrayRef", "a negative count");
    const auto k = dd::com::Utf8(key);
    port().AddLongArrayRef(k, HandedOverOf(owner().Object())->Add(k, first, static_cast<std::size_t>(count)));
  });
}

FaceOf<::IDDBuiltins, dd::IDDBuiltins>::~FaceOf() {
  if (locals_) locals_->Revoke();
}

void FaceOf<::IDDBuiltins, dd::IDDBuiltins>::Load() {
  if (locals_) locals_->Load();
}

void FaceOf<::IDDBuiltins, dd::IDDBuiltins>::Store() {
  if (locals_) locals_->Store();
}

HRESULT STDMETHODCALLTYPE IDDBuiltinsFace::putref_Locals(::IKeyedCollection* v) {
  return Do([&] {
    const auto collection = In<dd::IKeyedCollection>(v);
    port().putref_Locals(collection);
    auto handed = collection ? HandedOverOf(collection) : nullptr;
    // The body keeps the storage of the newest collection only.
    if (locals_ && locals_ != handed) locals_->Revoke();
    locals_ = std::move(handed);
  });
}

void RevokeHandedOverLocals() {
  for (const auto& h : AllHandedOver()) h->Revoke();
}

}  // namespace refhost::com
