// Faces of methods, the builtins, the method-local character array and the keyed collection.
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

// Variable identifiers as the component passes them: the integer 0, or an array
// that is handed to the host and copied back after the call.
class Ids {
 public:
  explicit Ids(VARIANT* v) : v_(v) {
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
  dd::VariableIds Span() { return ids_; }
  void CopyBack() {
    if (ids_.empty()) return;
    for (LONG i = 0; i < static_cast<LONG>(ids_.size()); ++i) {
      LONG value = ids_[static_cast<std::size_t>(i)];
      SafeArrayPutElement(V_ARRAY(v_), &i, &value);
    }
  }

 private:
  VARIANT* v_;
  std::vector<std::int32_t> ids_;
};

}  // namespace

DD_FACE_BEGIN(IDDMethod)
DD_GET_OBJ(ClassFlags, IDDMethodClassFlags)
DD_PUT_TEXT(Label)
DD_PUT_TEXT(Help)
DD_GET_VALUE(Valid, VARIANT_BOOL, ComBool)
DD_REF_AND_ITEM()
DD_FACE_END(IDDMethod)

DD_FACE_BEGIN(IDDMethodClassFlags)
DD_PUT_INDEXED_BOOL(Flag)
DD_FACE_END(IDDMethodClassFlags)

DD_FACE_BEGIN(IDDLocalCharArray)
DD_PUT_LONG(Size)
DD_GET_VALUE(Text, BSTR, dd::com::NewBstr)
DD_PUT_TEXT(Text)
HRESULT STDMETHODCALLTYPE get_Item(LONG index, BYTE* out) override {
  if (!out) return Missing();
  return Do([&] { *out = port().get_Item(index); });
}
DD_FACE_END(IDDLocalCharArray)

DD_FACE_BEGIN(IKeyedCollection)
HRESULT STDMETHODCALLTYPE Add(BSTR key, VARIANT value) override {
  return Do([&] { port().Add(dd::com::Utf8(key), FromCom(value)); });
}
HRESULT STDMETHODCALLTYPE AddLongRef(BSTR key, LONG* local) override {
  if (!local) return Missing();
  return Do([&] {
    const auto k = dd::com::Utf8(key);
    port().AddLongRef(k, HandedOverOf(owner().Object())->Add(k, local, 1)[0]);
  });
}
HRESULT STDMETHODCALLTYPE AddLongArrayRef(BSTR key, LONG count, LONG* first) override {
  if (!first && count > 0) return Missing();
  return Do([&] {
    if (count < 0) throw dd::Error(E_INVALIDARG, "IKeyedCollection.AddLongArrayRef", "a negative count");
    const auto k = dd::com::Utf8(key);
    port().AddLongArrayRef(k, HandedOverOf(owner().Object())->Add(k, first, static_cast<std::size_t>(count)));
  });
}
DD_GET_VALUE(Count, LONG, static_cast<LONG>)

// Every member is refused once the body that handed the collection over has returned.
template <class Fn>
HRESULT Do(Fn&& fn) {
  if (HandedOverOf(owner().Object())->Revoked()) {
    return dd::com::Fail(kRevoked, "IKeyedCollection",
                         "the method body that handed over these locals has returned: they are no longer there");
  }
  return Face::Do(std::forward<Fn>(fn));
}
DD_FACE_END(IKeyedCollection)

DD_FACE_BEGIN(IDDBuiltins)
// The body has returned once it lets go of its builtins.
~IDDBuiltinsFace() override {
  if (locals_) locals_->Revoke();
}
// The host reaches the body's locals while any builtin runs.
template <class Fn>
HRESULT Do(Fn&& fn) {
  if (locals_) locals_->Load();
  const HRESULT hr = Face::Do(std::forward<Fn>(fn));
  if (locals_) locals_->Store();
  return hr;
}
HRESULT STDMETHODCALLTYPE putref_Locals(::IKeyedCollection* v) override {
  return Do([&] {
    const auto collection = In<dd::IKeyedCollection>(v);
    port().putref_Locals(collection);
    auto handed = collection ? HandedOverOf(collection) : nullptr;
    // The body keeps the storage of the newest collection only.
    if (locals_ && locals_ != handed) locals_->Revoke();
    locals_ = std::move(handed);
  });
}
std::shared_ptr<HandedOver> locals_;
DD_GET_VALUE(LastCommResult, LONG, static_cast<LONG>)
DD_GET_VALUE(Aborted, VARIANT_BOOL, ComBool)
HRESULT STDMETHODCALLTYPE get_AbortMethods(SAFEARRAY** out) override {
  if (!out) return Missing();
  *out = nullptr;
  return Do([&] {
    const auto refs = port().get_AbortMethods();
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
    *out = array;
  });
}
#define DD_HANDLING2(M)                                            \
  HRESULT STDMETHODCALLTYPE M(LONG mask, LONG handling) override { \
    return Do([&] { port().M(mask, handling); });                  \
  }
#define DD_HANDLING1(M)                                 \
  HRESULT STDMETHODCALLTYPE M(LONG handling) override { \
    return Do([&] { port().M(handling); });             \
  }
DD_HANDLING_BUILTINS(DD_HANDLING2, DD_HANDLING1)
#undef DD_HANDLING1
#undef DD_HANDLING2
HRESULT STDMETHODCALLTYPE Acknowledge(BSTR prompt, VARIANT* ids, LONG* out) override {
  if (!out) return Missing();
  return Do([&] {
    Ids v(ids);
    *out = port().Acknowledge(dd::com::Utf8(prompt), v.Span());
    v.CopyBack();
  });
}
#define DD_ANSWER(M)                                                   \
  HRESULT STDMETHODCALLTYPE M(BSTR name, VARIANT_BOOL* out) override { \
    if (!out) return Missing();                                        \
    return Do([&] { *out = ComBool(port().M(dd::com::Utf8(name))); }); \
  }
#define DD_ASSIGN(M, T)                                                         \
  HRESULT STDMETHODCALLTYPE M(BSTR name, T value, VARIANT_BOOL* out) override { \
    if (!out) return Missing();                                                 \
    return Do([&] { *out = ComBool(port().M(dd::com::Utf8(name), value)); });   \
  }
DD_ANSWER(AddAbortMethod)
DD_ASSIGN(AssignFloat, FLOAT)
DD_ASSIGN(AssignInt, LONG)
HRESULT STDMETHODCALLTYPE Delay(LONG seconds, BSTR prompt, VARIANT* ids) override {
  return Do([&] {
    Ids v(ids);
    port().Delay(seconds, dd::com::Utf8(prompt), v.Span());
    v.CopyBack();
  });
}
HRESULT STDMETHODCALLTYPE DisplayResponseStatus(LONG command, LONG code) override {
  return Do([&] { port().DisplayResponseStatus(command, code); });
}
HRESULT STDMETHODCALLTYPE GetDevVarValue(BSTR prompt, VARIANT* ids, BSTR name, LONG* out) override {
  if (!out) return Missing();
  return Do([&] {
    Ids v(ids);
    *out = port().GetDevVarValue(dd::com::Utf8(prompt), v.Span(), dd::com::Utf8(name));
    v.CopyBack();
  });
}
HRESULT STDMETHODCALLTYPE GetLocalVarValue(BSTR prompt, VARIANT* ids, LONG* local, LONG* out) override {
  if (!out || !local) return Missing();
  return Do([&] {
    Ids v(ids);
    std::int32_t value = *local;
    *out = port().GetLocalVarValue(dd::com::Utf8(prompt), v.Span(), value);
    *local = value;
    v.CopyBack();
  });
}
DD_ASSIGN(AssignLong, LONG)
HRESULT STDMETHODCALLTYPE ProcessAbort() override {
  return Do([&] { port().ProcessAbort(); });
}
DD_ANSWER(RemoveAbortMethod)
#undef DD_ANSWER
#undef DD_ASSIGN
HRESULT STDMETHODCALLTYPE SelectFromList(BSTR prompt, VARIANT* ids, BSTR options, LONG* out) override {
  if (!out) return Missing();
  return Do([&] {
    Ids v(ids);
    *out = port().SelectFromList(dd::com::Utf8(prompt), v.Span(), dd::com::Utf8(options));
    v.CopyBack();
  });
}
HRESULT STDMETHODCALLTYPE Send(LONG command, ::IDDLocalCharArray* status, LONG* out) override {
  if (!out) return Missing();
  return Do([&] { *out = port().Send(command, In<dd::IDDLocalCharArray>(status)); });
}
HRESULT STDMETHODCALLTYPE SendCommandTrans(LONG command, LONG transaction, LONG* out) override {
  if (!out) return Missing();
  return Do([&] { *out = port().SendCommandTrans(command, transaction); });
}
HRESULT STDMETHODCALLTYPE SendTrans(LONG command, LONG transaction, ::IDDLocalCharArray* status, LONG* out) override {
  if (!out) return Missing();
  return Do([&] { *out = port().SendTrans(command, transaction, In<dd::IDDLocalCharArray>(status)); });
}
HRESULT STDMETHODCALLTYPE GetVarId(BSTR name, SHORT* out) override {
  if (!out) return Missing();
  return Do([&] { *out = port().GetVarId(dd::com::Utf8(name)); });
}
HRESULT STDMETHODCALLTYPE GetDictionaryString(BSTR text, BSTR* out) override {
  if (!out) return Missing();
  *out = nullptr;
  return Do([&] { *out = dd::com::NewBstr(port().GetDictionaryString(dd::com::Utf8(text))); });
}
DD_FACE_END(IDDBuiltins)

DD_FACE_BEGIN(IDDBuiltinsExtension)
DD_FACE_END(IDDBuiltinsExtension)

void RevokeHandedOverLocals() {
  for (const auto& h : AllHandedOver()) h->Revoke();
}

}  // namespace refhost::com
