// The COM binding of the host port: one proxy per host interface, forwarding each
// port member to the one COM member of the same name on the host's object.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <oleauto.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "com/com_ptr.hpp"
#include "com/errors.hpp"
#include "com/text.hpp"
#include "com/variants.hpp"
#include "host/host_objects.hpp"
#include "kopa_hart_types.h"

namespace dd::com {

// Port interface -> COM interface of the same name.
template <class Port>
struct ComOf;
#define DD_HOST_INTERFACE(I, Uuid) \
  template <>                      \
  struct ComOf<dd::I> {            \
    using type = ::I;              \
  };                               \
  Ptr<dd::I> Wrap(ComPtr<::I> p);
#include "host/host_members.def"

// Every proxy is one; it gives back the COM object it stands for.
class ComObject {
 public:
  virtual ~ComObject() = default;
  virtual IUnknown* Unknown() const = 0;
};

// A host object of a type the component never calls (edit displays, the object of
// a method run): carried through untouched.
Ptr<HostObject> WrapUnknown(ComPtr<IUnknown> p);

template <>
struct ComOf<HostObject> {
  using type = IUnknown;
};
inline Ptr<HostObject> Wrap(ComPtr<IUnknown> p) { return WrapUnknown(std::move(p)); }

// The COM object behind a port object; Nothing stays null.
ComPtr<IUnknown> UnknownOf(const Ptr<HostObject>& object);
template <class Port>
ComPtr<typename ComOf<Port>::type> ToCom(const Ptr<Port>& object) {
  auto unknown = UnknownOf(object);
  if (!unknown) return nullptr;
  auto result = unknown.template As<typename ComOf<Port>::type>();
  if (!result)
    throw Error(hresult::kNoInterface, "COM binding", "the host object does not offer the interface asked for");
  return result;
}

// Variant objects: the COM object behind a proxy, and a proxy for a COM object.
IUnknown* VariantObjectToCom(const Ptr<HostObject>& object);
Ptr<HostObject> VariantObjectFromCom(IUnknown* object);

// Arguments as COM takes them; each lives until the end of the call's full expression.
template <class T>
struct ComArg {
  ComPtr<T> p;
  operator T*() const { return p.get(); }
};
inline long Arg(std::int32_t v) { return v; }
inline short Arg(std::int16_t v) { return v; }
inline VARIANT_BOOL ArgBool(bool v) { return v ? VARIANT_TRUE : VARIANT_FALSE; }
inline Bstr Arg(std::string_view v) { return Bstr(v); }
template <class Port>
ComArg<typename ComOf<Port>::type> Arg(const Ptr<Port>& v) {
  return {ToCom(v)};
}
struct VariantArg {
  explicit VariantArg(const Variant& v);
  VariantHolder holder;
  operator VARIANT() const { return holder; }
};
inline VariantArg ArgVariant(const Variant& v) { return VariantArg(v); }

// Results as the port gives them; each takes over what COM handed out.
inline std::int32_t Take(long v) { return v; }
inline std::int16_t Take(short v) { return v; }
inline std::uint8_t Take(unsigned char v) { return v; }
inline std::string Take(BSTR v) {
  Bstr owned;
  *owned.put() = v;
  return Utf8(v);
}
template <class C>
auto Take(C* v) -> decltype(Wrap(ComPtr<C>())) {
  return Wrap(ComPtr<C>::Adopt(v));
}
Variant Take(VARIANT& v);

// A body's Long locals as the host reaches them by reference: storage of the type
// the interface declares, loaded from the locals before each builtin and stored
// back into them after it.
class LongLocals {
 public:
  long* Add(std::span<std::int32_t> locals) {
    refs_.push_back({locals, std::make_unique<long[]>(locals.size())});
    Load(refs_.back());
    return refs_.back().storage.get();
  }
  void Load() {
    for (auto& r : refs_) Load(r);
  }
  void Store() {
    for (auto& r : refs_) std::copy_n(r.storage.get(), r.locals.size(), r.locals.begin());
  }

 private:
  struct Ref {
    std::span<std::int32_t> locals;
    std::unique_ptr<long[]> storage;
  };
  static void Load(Ref& r) { std::copy(r.locals.begin(), r.locals.end(), r.storage.get()); }
  std::vector<Ref> refs_;
};

template <class C>
class Proxy : public ComObject {
 public:
  Proxy(ComPtr<C> p, std::string_view name) : p_(std::move(p)), name_(name) {}
  IUnknown* Unknown() const override { return p_.get(); }

 protected:
  C* com() const { return p_.get(); }
  void Check(HRESULT hr, std::string_view member) const { com::Check(hr, p_.get(), __uuidof(C), name_, member); }

  template <class... P, class... A>
  void Call(HRESULT (STDMETHODCALLTYPE C::*m)(P...), std::string_view member, A&&... args) {
    if (around_) around_->Load();
    const HRESULT hr = (p_.get()->*m)(std::forward<A>(args)...);
    if (around_) around_->Store();
    Check(hr, member);
  }
  // Locals the host may read and write while any call of this object runs.
  void Around(LongLocals* locals) { around_ = locals; }
  // A member that answers through its last argument, as COM hands the answer out.
  template <class Raw, class... P, class... A>
  Raw Result(HRESULT (STDMETHODCALLTYPE C::*m)(P...), std::string_view member, A&&... args) {
    Raw raw{};
    Call(m, member, std::forward<A>(args)..., &raw);
    return raw;
  }
  template <class R>
  auto Get(HRESULT (STDMETHODCALLTYPE C::*m)(R*), std::string_view member) {
    auto raw = Result<R>(m, member);
    return Take(raw);
  }
  template <class... P, class... A>
  bool Answer(HRESULT (STDMETHODCALLTYPE C::*m)(P...), std::string_view member, A&&... args) {
    return Result<VARIANT_BOOL>(m, member, std::forward<A>(args)...) != VARIANT_FALSE;
  }

 private:
  ComPtr<C> p_;
  std::string_view name_;
  LongLocals* around_ = nullptr;
};

// The host's object-creation service: CoCreateInstance with the host library's
// class identifiers.
class ComHostObjects : public IHostObjects {
 public:
  Ptr<HostObject> Create(HostClass cls) override;
};

}  // namespace dd::com
