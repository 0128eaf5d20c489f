// The common shapes of face members (used by the faces_*.cpp files only).
#pragma once

#include "refhost/com/node_object.hpp"
#include "server/text.hpp"
#include "server/variants.hpp"

namespace refhost::com {

IUnknown* VariantObjectToCom(const Ptr<dd::HostObject>& object);
Ptr<dd::HostObject> VariantObjectFromCom(IUnknown* object);
inline dd::Variant FromCom(const VARIANT& v) { return dd::com::FromVariant(v, VariantObjectFromCom); }
inline void ToCom(const dd::Variant& v, VARIANT* out) {
  VariantInit(out);
  dd::com::ToVariant(v, *out, VariantObjectToCom);
}
inline bool Bool(VARIANT_BOOL v) { return v != VARIANT_FALSE; }
inline VARIANT_BOOL ComBool(bool v) { return v ? VARIANT_TRUE : VARIANT_FALSE; }

template <class I>
FaceKind KindOf(FaceBase* (*make)(NodeObject&, dd::HostObject&)) {
  return {&__uuidof(typename I::Com), [](dd::HostObject& o) { return dynamic_cast<typename I::Port*>(&o) != nullptr; },
          make};
}

}  // namespace refhost::com

#define DD_FACE_BEGIN(I)                          \
  class I##Face final : public Face<::I, dd::I> { \
   public:                                        \
    using Com = ::I;                              \
    using Port = dd::I;                           \
    I##Face(NodeObject& owner, dd::HostObject& object) : Face(owner, dynamic_cast<dd::I&>(object)) {}
#define DD_FACE_END(I)                                                                                           \
  }                                                                                                              \
  ;                                                                                                              \
  FaceKind I##Kind() {                                                                                           \
    return KindOf<I##Face>([](NodeObject& o, dd::HostObject& obj) -> FaceBase* { return new I##Face(o, obj); }); \
  }

#define DD_PUT_TEXT(M)                                    \
  HRESULT STDMETHODCALLTYPE put_##M(BSTR v) override {    \
    return Do([&] { port().put_##M(dd::com::Utf8(v)); }); \
  }
#define DD_PUT_LONG(M)                                 \
  HRESULT STDMETHODCALLTYPE put_##M(LONG v) override { \
    return Do([&] { port().put_##M(v); });             \
  }
#define DD_PUT_SHORT(M)                                 \
  HRESULT STDMETHODCALLTYPE put_##M(SHORT v) override { \
    return Do([&] { port().put_##M(v); });              \
  }
#define DD_PUT_BOOL(M)                                         \
  HRESULT STDMETHODCALLTYPE put_##M(VARIANT_BOOL v) override { \
    return Do([&] { port().put_##M(Bool(v)); });               \
  }
#define DD_PUT_VARIANT(M)                                 \
  HRESULT STDMETHODCALLTYPE put_##M(VARIANT v) override { \
    return Do([&] { port().put_##M(FromCom(v)); });       \
  }
#define DD_PUT_INDEXED_BOOL(M)                                         \
  HRESULT STDMETHODCALLTYPE put_##M(LONG i, VARIANT_BOOL v) override { \
    return Do([&] { port().put_##M(i, Bool(v)); });                    \
  }
#define DD_PUT_INDEXED_VARIANT(M)                                 \
  HRESULT STDMETHODCALLTYPE put_##M(LONG i, VARIANT v) override { \
    return Do([&] { port().put_##M(i, FromCom(v)); });            \
  }
#define DD_PUTREF(M, I)                                   \
  HRESULT STDMETHODCALLTYPE putref_##M(::I* v) override { \
    return Do([&] { port().putref_##M(In<dd::I>(v)); });  \
  }
#define DD_GET_OBJ(M, I)                                  \
  HRESULT STDMETHODCALLTYPE get_##M(::I** out) override { \
    if (!out) return Missing();                           \
    *out = nullptr;                                       \
    return Do([&] { Out(port().get_##M(), out); });       \
  }
#define DD_GET_VALUE(M, T, Expr)                       \
  HRESULT STDMETHODCALLTYPE get_##M(T* out) override { \
    if (!out) return Missing();                        \
    return Do([&] { *out = Expr(port().get_##M()); }); \
  }
#define DD_ADD1(I)                                 \
  HRESULT STDMETHODCALLTYPE Add(::I* v) override { \
    return Do([&] { port().Add(In<dd::I>(v)); });  \
  }
#define DD_ADD3(I)                                                            \
  HRESULT STDMETHODCALLTYPE Add(::I* v, LONG* before, LONG* after) override { \
    if (!before || !after) return Missing();                                  \
    return Do([&] { port().Add(In<dd::I>(v), *before, *after); });            \
  }
#define DD_REF_AND_ITEM()    \
  DD_PUTREF(Ref, IDDItemRef) \
  DD_GET_OBJ(AsItem, IDDItem)
