// Faces of item references, items, lists, diagnostics, the component model and the kernel.
#include "refhost/com/face_macros.hpp"
#include "refhost/com/faces.hpp"

namespace refhost::com {

IUnknown* VariantObjectToCom(const Ptr<dd::HostObject>& object) {
  return object ? NodeObject::Make(object).detach() : nullptr;
}
Ptr<dd::HostObject> VariantObjectFromCom(IUnknown* object) { return ObjectOf(object); }

DD_FACE_BEGIN(IDDItemRef)
HRESULT STDMETHODCALLTYPE Define(BSTR* name, LONG* kind) override {
  if (!name || !kind) return Missing();
  return Do([&] { port().Define(dd::com::Utf8(*name), *kind); });
}
DD_GET_VALUE(Name, BSTR, dd::com::NewBstr)
DD_GET_VALUE(Kind, LONG, static_cast<LONG>)
DD_FACE_END(IDDItemRef)

DD_FACE_BEGIN(IDDItem)
DD_GET_OBJ(Ref, IDDItemRef)
DD_GET_OBJ(AsVariable, IDDVariable)
DD_GET_OBJ(AsMethod, IDDMethod)
DD_GET_OBJ(AsItemArray, IDDItemArray)
DD_GET_OBJ(AsCollection, IDDHartCollection)
DD_FACE_END(IDDItem)

DD_FACE_BEGIN(IDDItemList)
DD_ADD1(IDDItem)
HRESULT STDMETHODCALLTYPE Item(::IDDItemRef* ref, ::IDDItem** out) override {
  if (!out) return Missing();
  *out = nullptr;
  return Do([&] { Out(port().Item(In<dd::IDDItemRef>(ref)), out); });
}
DD_FACE_END(IDDItemList)

DD_FACE_BEGIN(IDDRefList)
DD_ADD3(IDDItemRef)
DD_FACE_END(IDDRefList)

DD_FACE_BEGIN(IDDDiagnostics)
HRESULT STDMETHODCALLTYPE ReportError(BSTR message) override {
  return Do([&] { port().ReportError(dd::com::Utf8(message)); });
}
DD_FACE_END(IDDDiagnostics)

DD_FACE_BEGIN(IDDHostComponentModel)
DD_GET_OBJ(Items, IDDItemList)
DD_GET_OBJ(Diagnostics, IDDDiagnostics)
HRESULT STDMETHODCALLTYPE GetBuiltins(IUnknown** obj, BSTR* methodName, ::IDDBuiltins** out) override {
  if (!obj || !methodName || !out) return Missing();
  *out = nullptr;
  return Do([&] { Out(port().GetBuiltins(ObjectOf(*obj), dd::com::Utf8(*methodName)), out); });
}
DD_FACE_END(IDDHostComponentModel)

DD_FACE_BEGIN(IDDKernel)
#define DD_LOOKUP(M, I)                                                \
  HRESULT STDMETHODCALLTYPE M(::IDDItemRef* ref, ::I** out) override { \
    if (!out) return Missing();                                        \
    *out = nullptr;                                                    \
    return Do([&] { Out(port().M(In<dd::IDDItemRef>(ref)), out); });   \
  }
DD_LOOKUP(GetVariable, IDDVariable)
DD_LOOKUP(GetItemArray, IDDItemArray)
DD_LOOKUP(GetCollection, IDDHartCollection)
DD_LOOKUP(GetMethod, IDDMethod)
#undef DD_LOOKUP
HRESULT STDMETHODCALLTYPE GetArrayElement(::IDDItemArray* array, VARIANT index, ::IDDItem** out) override {
  if (!out) return Missing();
  *out = nullptr;
  return Do([&] { Out(port().GetArrayElement(In<dd::IDDItemArray>(array), FromCom(index)), out); });
}
HRESULT STDMETHODCALLTYPE GetCollectionMember(::IDDHartCollection* collection, VARIANT name, ::IDDItem** out) override {
  if (!out) return Missing();
  *out = nullptr;
  return Do([&] { Out(port().GetCollectionMember(In<dd::IDDHartCollection>(collection), FromCom(name)), out); });
}
DD_FACE_END(IDDKernel)

}  // namespace refhost::com
