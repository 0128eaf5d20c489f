// The face classes, one per interface of host/host_members.def, generated from
// its rows (used by the faces_*.cpp files only). Members whose face holds state
// across calls are declared here and written in faces_methods.cpp.
#pragma once

#include <memory>
#include <vector>

#include "com/text.hpp"
#include "com/variants.hpp"
#include "refhost/com/node_object.hpp"

namespace refhost::com {

// Convert objects held in VARIANTs in each direction; FromCom and ToCom pass them to the dd::com
// variant converters.
IUnknown* VariantObjectToCom(const Ptr<dd::HostObject>& object);
Ptr<dd::HostObject> VariantObjectFromCom(IUnknown* object);
inline dd::Variant FromCom(const VARIANT& v) { return dd::com::FromVariant(v, VariantObjectFromCom); }
// The out VARIANT is initialised first, so ToVariant always writes into an empty one.
inline void ToCom(const dd::Variant& v, VARIANT* out) {
  VariantInit(out);
  dd::com::ToVariant(v, *out, VariantObjectToCom);
}
// Any value other than VARIANT_FALSE counts as true, so a nonstandard true such as 1 is accepted.
inline bool Bool(VARIANT_BOOL v) { return v != VARIANT_FALSE; }
inline VARIANT_BOOL ComBool(bool v) { return v ? VARIANT_TRUE : VARIANT_FALSE; }

// Variable identifiers as the component passes them: the integer 0, or an array.
class IdsIn : dd::CopiesBack {
 public:
  explicit IdsIn(VARIANT* v);
  ~IdsIn();
  IdsIn(const IdsIn&) = delete;
  IdsIn& operator=(const IdsIn&) = delete;
  // Converts to the port's identifier type, so a generated call can pass this object straight to
  // the port.
  operator dd::VariableIds() { return ids_; }

 private:
  VARIANT* v_;
  std::vector<std::int32_t> ids_;
};

class LongRefIn : dd::CopiesBack {
 public:
  // Copies the caller's LONG in; the port works on the copy through the reference conversion, and
  // the destructor writes it back only when Succeeded() is true, so a failed call leaves the
  // caller's value unchanged.
  explicit LongRefIn(LONG* local) : local_(local), value_(*local) {}
  ~LongRefIn() {
    if (Succeeded()) *local_ = value_;
  }
  LongRefIn(const LongRefIn&) = delete;
  LongRefIn& operator=(const LongRefIn&) = delete;
  operator std::int32_t&() { return value_; }

 private:
  LONG* local_;
  std::int32_t value_;
};

// The abort methods as the host hands them out: an array of objects.
SAFEARRAY* RefsToCom(const std::vector<Ptr<dd::IDDItemRef>>& refs);

// What a face of C holds besides the port object; the interfaces below hold more.
template <class C, class Port>
class FaceOf : public Face<C, Port> {
 public:
  using Face<C, Port>::Face;
};

// Every member is refused once the body that handed the collection over has returned.
template <>
class FaceOf<::IKeyedCollection, dd::IKeyedCollection> : public Face<::IKeyedCollection, dd::IKeyedCollection> {
 public:
  using Face::Face;

 protected:
  // Refused is checked before every member, so once it reports failure the port is never reached
  // and that HRESULT is returned.
  template <class Fn>
  HRESULT Do(Fn&& fn) {
    const HRESULT refused = Refused();
    if (FAILED(refused)) return refused;
    return Face::Do(std::forward<Fn>(fn));
  }
  HRESULT Refused();
};

class HandedOver;

// The host reaches the body's locals while any builtin runs; the body has
// returned once it lets go of its builtins.
template <>
class FaceOf<::IDDBuiltins, dd::IDDBuiltins> : public Face<::IDDBuiltins, dd::IDDBuiltins> {
 public:
  using Face::Face;
  ~FaceOf() override;
  FaceOf(const FaceOf&) = delete;
  FaceOf& operator=(const FaceOf&) = delete;

 protected:
  // Load and Store bracket every member call, and Store runs whatever HRESULT the member returns.
  template <class Fn>
  HRESULT Do(Fn&& fn) {
    Load();
    const HRESULT hr = Face::Do(std::forward<Fn>(fn));
    Store();
    return hr;
  }
  void Load();
  void Store();
  std::shared_ptr<HandedOver> locals_;
};

// Builds a face kind from an interface's Com and Port types: the COM interface id, a test that a
// host object implements the port interface, and the factory for the face.
template <class I>
FaceKind KindOf(FaceBase* (*make)(NodeObject&, dd::HostObject&)) {
  return {&__uuidof(typename I::Com), [](dd::HostObject& o) { return dynamic_cast<typename I::Port*>(&o) != nullptr; },
          make};
}

}  // namespace refhost::com

// The COM argument as the port takes it, and whether a missing one is refused.
#define DD_FACE_IN_Text BSTR
#define DD_FACE_IN_Long LONG
#define DD_FACE_IN_Short SHORT
#define DD_FACE_IN_Bool VARIANT_BOOL
#define DD_FACE_IN_Float FLOAT
#define DD_FACE_IN_Variant VARIANT
#define DD_FACE_IN_Obj(X) ::X*
#define DD_FACE_IN_Ids VARIANT*
#define DD_FACE_IN_LongInOut LONG*
#define DD_FACE_IN_LongRef LONG*
// A span arrives as two COM arguments, the count and the pointer; the parameter name that follows
// in the member attaches to the pointer.
#define DD_FACE_IN_LongSpan LONG count, LONG *
#define DD_FACE_IN_TextInOut BSTR*
#define DD_FACE_IN_UnknownInOut IUnknown**
// Each TO macro turns a COM argument into what the port takes. Obj is different: it expands to
// In<dd::X>, so the argument in parentheses after it becomes that template's constructor argument.
#define DD_FACE_TO_Text(x) dd::com::Utf8(x)
#define DD_FACE_TO_Long(x) x
#define DD_FACE_TO_Short(x) x
#define DD_FACE_TO_Bool(x) Bool(x)
#define DD_FACE_TO_Float(x) x
#define DD_FACE_TO_Variant(x) FromCom(x)
#define DD_FACE_TO_Obj(X) In<dd::X>
#define DD_FACE_TO_Ids(x) IdsIn(x)
// An in-out LONG is passed dereferenced; its NEEDS test has already refused a null pointer.
#define DD_FACE_TO_LongInOut(x) *x
#define DD_FACE_TO_LongRef(x) LongRefIn(x)
#define DD_FACE_TO_TextInOut(x) dd::com::Utf8(*x)
#define DD_FACE_TO_UnknownInOut(x) ObjectOf(*x)
// Each NEEDS macro expands to "!x ||" for a pointer argument that must be present, or to nothing;
// the prefixes chain into the condition closed by false. E.g. two in-out arguments and a result
// give if (!a || !b || !out || false).
#define DD_FACE_NEEDS_Text(x)
#define DD_FACE_NEEDS_Long(x)
#define DD_FACE_NEEDS_Short(x)
#define DD_FACE_NEEDS_Bool(x)
#define DD_FACE_NEEDS_Float(x)
#define DD_FACE_NEEDS_Variant(x)
// Obj expands to the name DD_FACE_NEEDS_Text, which then takes the argument and expands to
// nothing, so a null object pointer is not refused here.
#define DD_FACE_NEEDS_Obj(X) DD_FACE_NEEDS_Text
#define DD_FACE_NEEDS_Ids(x)
#define DD_FACE_NEEDS_LongInOut(x) !x ||
#define DD_FACE_NEEDS_LongRef(x) !x ||
#define DD_FACE_NEEDS_TextInOut(x) !x ||
#define DD_FACE_NEEDS_UnknownInOut(x) !x ||
// The result: its out argument, how it starts and how it is set.
#define DD_FACE_OUT_Void
// Each OUT macro starts with a comma so that it can follow the last parameter; Void adds no out
// parameter at all.
#define DD_FACE_OUT_Text , BSTR* out
#define DD_FACE_OUT_Long , LONG* out
#define DD_FACE_OUT_Short , SHORT* out
#define DD_FACE_OUT_Byte , BYTE* out
#define DD_FACE_OUT_Bool , VARIANT_BOOL* out
#define DD_FACE_OUT_Variant , VARIANT* out
#define DD_FACE_OUT_Obj(X) , ::X** out
#define DD_FACE_OUT_RefArray , SAFEARRAY** out
#define DD_FACE_NEEDS_OUT_Void
// These add the out pointer to the NEEDS chain, so every result kind but Void refuses a null out
// pointer with Missing().
#define DD_FACE_NEEDS_OUT_Text !out ||
#define DD_FACE_NEEDS_OUT_Long !out ||
#define DD_FACE_NEEDS_OUT_Short !out ||
#define DD_FACE_NEEDS_OUT_Byte !out ||
#define DD_FACE_NEEDS_OUT_Bool !out ||
#define DD_FACE_NEEDS_OUT_Variant !out ||
#define DD_FACE_NEEDS_OUT_Obj(X) !out ||
#define DD_FACE_NEEDS_OUT_RefArray !out ||
#define DD_FACE_START_Void
// Pointer results and VARIANTs are emptied before the call; numeric and Bool results keep whatever
// the caller passed until SET writes them.
#define DD_FACE_START_Text *out = nullptr;
#define DD_FACE_START_Long
#define DD_FACE_START_Short
#define DD_FACE_START_Byte
#define DD_FACE_START_Bool
#define DD_FACE_START_Variant VariantInit(out);
#define DD_FACE_START_Obj(X) *out = nullptr;
#define DD_FACE_START_RefArray *out = nullptr;
// Void runs the call as a plain statement; every other kind stores the call's result through out,
// converting text, bools, variants and reference arrays to their COM forms.
#define DD_FACE_SET_Void(expr) expr
#define DD_FACE_SET_Text(expr) *out = dd::com::NewBstr(expr)
#define DD_FACE_SET_Long(expr) *out = expr
#define DD_FACE_SET_Short(expr) *out = expr
#define DD_FACE_SET_Byte(expr) *out = expr
#define DD_FACE_SET_Bool(expr) *out = ComBool(expr)
#define DD_FACE_SET_Variant(expr) ToCom(expr, out)
// Like Obj's TO macro, this expands to a second macro name, which then takes the call expression
// in parentheses.
#define DD_FACE_SET_Obj(X) DD_FACE_SET_OBJECT
#define DD_FACE_SET_OBJECT(expr) Out(expr, out)
#define DD_FACE_SET_RefArray(expr) *out = RefsToCom(expr)

// A member with its arguments (COM side), the missing ones refused, the call.
#define DD_FACE_MEMBER(R, Name, Params, Needs, Call)                \
  HRESULT STDMETHODCALLTYPE Name(Params DD_FACE_OUT_##R) override { \
    if (Needs DD_FACE_NEEDS_OUT_##R false) return Missing();        \
    DD_FACE_START_##R return Do([&] { DD_FACE_SET_##R(Call); });    \
  }
// A comma that survives being passed inside one macro argument, used to separate COM parameters
// within Params.
#define DD_FACE_COMMA ,

// Opens the face class of one interface; the member rows that follow add to it, and
// DD_HOST_INTERFACE_END closes the class and the namespace. The object is cast to the port
// interface by reference, so an object of another kind throws std::bad_cast.
#define DD_HOST_INTERFACE(I, Uuid)                  \
  namespace refhost::com {                          \
  class I##Face final : public FaceOf<::I, dd::I> { \
   public:                                          \
    using Com = ::I;                                \
    using Port = dd::I;                             \
    I##Face(NodeObject& owner, dd::HostObject& object) : FaceOf(owner, dynamic_cast<dd::I&>(object)) {}
#define DD_HOST_INTERFACE_END(I) \
  }                              \
  ;                              \
  }
// Setters have no out value and refuse no argument, so a missing value reaches the port as given.
#define DD_HOST_PUT(I, M, T) DD_FACE_MEMBER(Void, put_##M, DD_FACE_IN_##T v, , port().put_##M(DD_FACE_TO_##T(v)))
#define DD_HOST_PUT_INDEXED(I, M, T) \
  DD_FACE_MEMBER(Void, put_##M, LONG i DD_FACE_COMMA DD_FACE_IN_##T v, , port().put_##M(i, DD_FACE_TO_##T(v)))
// The COM pointer goes through In without a null check, so a null reference reaches the port.
#define DD_HOST_PUTREF(I, M, X) DD_FACE_MEMBER(Void, putref_##M, ::X* v, , port().putref_##M(In<dd::X>(v)))
// A getter's only parameter is its out pointer, so the leading comma of its OUT macro must be
// dropped.
#define DD_HOST_GET(I, M, T)                                                 \
  HRESULT STDMETHODCALLTYPE get_##M(DD_FACE_OUT0(T)) override {              \
    if (DD_FACE_NEEDS_OUT_##T false) return Missing();                       \
    DD_FACE_START_##T return Do([&] { DD_FACE_SET_##T(port().get_##M()); }); \
  }
// DD_FACE_DROP_COMMA rescans the OUT expansion as two arguments, an empty one before the comma and
// the parameter after it, and DD_FACE_DROP_FIRST keeps the second. E.g. Long gives ", LONG* out",
// which becomes "LONG* out"; Void gives nothing.
#define DD_FACE_OUT0(T) DD_FACE_DROP_COMMA(DD_FACE_OUT_##T)
#define DD_FACE_DROP_COMMA(...) DD_FACE_DROP_FIRST(__VA_ARGS__)
#define DD_FACE_DROP_FIRST(empty, ...) __VA_ARGS__
// The index comes as a LONG ahead of the out parameter and is passed to the port unchanged.
#define DD_HOST_GET_INDEXED(I, M, T) DD_FACE_MEMBER(T, get_##M, LONG i, , port().get_##M(i))
#define DD_HOST_METHOD0(I, R, M) DD_FACE_MEMBER(R, M, , , port().M())
// The N names from the table rows are not used; the COM parameters are always named a, b and c.
#define DD_HOST_METHOD1(I, R, M, T1, N1) \
  DD_FACE_MEMBER(R, M, DD_FACE_IN_##T1 a, DD_FACE_NEEDS_##T1(a), port().M(DD_FACE_TO_##T1(a)))
#define DD_HOST_METHOD2(I, R, M, T1, N1, T2, N2)                                                                       \
  DD_FACE_MEMBER(R, M, DD_FACE_IN_##T1 a DD_FACE_COMMA DD_FACE_IN_##T2 b, DD_FACE_NEEDS_##T1(a) DD_FACE_NEEDS_##T2(b), \
                 port().M(DD_FACE_TO_##T1(a), DD_FACE_TO_##T2(b)))
#define DD_HOST_METHOD3(I, R, M, T1, N1, T2, N2, T3, N3)                                                  \
  DD_FACE_MEMBER(R, M, DD_FACE_IN_##T1 a DD_FACE_COMMA DD_FACE_IN_##T2 b DD_FACE_COMMA DD_FACE_IN_##T3 c, \
                 DD_FACE_NEEDS_##T1(a) DD_FACE_NEEDS_##T2(b) DD_FACE_NEEDS_##T3(c),                       \
                 port().M(DD_FACE_TO_##T1(a), DD_FACE_TO_##T2(b), DD_FACE_TO_##T3(c)))
// These expand to declarations only, with the same COM signature the generated forms would have.
#define DD_HOST_PUTREF_BY_HAND(I, M, X) HRESULT STDMETHODCALLTYPE putref_##M(::X* v) override;
#define DD_HOST_METHOD2_BY_HAND(I, R, M, T1, N1, T2, N2) \
  HRESULT STDMETHODCALLTYPE M(DD_FACE_IN_##T1 a, DD_FACE_IN_##T2 b DD_FACE_OUT_##R) override;
// The host's own member, kept for the member order; the component never calls it.
#define DD_HOST_UNCALLED_GET(I, M, T)                           \
  HRESULT STDMETHODCALLTYPE get_##M(DD_FACE_OUT0(T)) override { \
    if (!out) return Missing();                                 \
    *out = {};                                                  \
    return E_NOTIMPL;                                           \
  }
#include "host/host_members.def"
