// Faces of variables, their type descriptors, enumeration entries and classes.
#include "refhost/com/face_macros.hpp"
#include "refhost/com/faces.hpp"

namespace refhost::com {

// Value has only a getter, written out below; the other members follow the port's names as in the
// other faces.
DD_FACE_BEGIN(IDDVariable)
DD_GET_OBJ(ClassFlags, IDDVariableClassFlags)
DD_PUT_TEXT(ConstantUnit)
DD_PUT_TEXT(Help)
DD_PUT_TEXT(Label)
DD_PUTREF(PostEditActions, IDDRefList)
DD_GET_OBJ(TypeInfo, IDDVariableType)
DD_PUTREF(TypeInfo, IDDVariableType)
DD_GET_VALUE(Valid, VARIANT_BOOL, ComBool)
DD_PUT_BOOL(Valid)
DD_PUT_INDEXED_BOOL(Handling)
DD_REF_AND_ITEM()
HRESULT STDMETHODCALLTYPE get_Value(VARIANT* out) override {
  if (!out) return Missing();
  // The out VARIANT is initialised before the call so a failure leaves it empty rather than
  // holding stale contents.
  VariantInit(out);
  // ToCom converts the port's Variant into the COM VARIANT; any exception becomes an HRESULT with
  // error info.
  return Do([&] { ToCom(port().get_Value(), out); });
}
DD_FACE_END(IDDVariable)

DD_FACE_BEGIN(IDDVariableType)
DD_PUT_LONG(Kind)
DD_PUT_SHORT(Size)
DD_PUT_SHORT(NumericOption)
DD_PUT_INDEXED_VARIANT(MinValue)
DD_PUT_INDEXED_VARIANT(MaxValue)
DD_PUT_VARIANT(ScalingFactor)
DD_PUT_TEXT(DisplayFormat)
DD_PUT_TEXT(EditFormat)
DD_PUT_LONG(MaxEnumValue)
DD_PUT_LONG(MaxBitValue)
HRESULT STDMETHODCALLTYPE EnumValue(LONG value, ::IDDEnumValue** out) override {
  // Same pattern as the other object getters: refuse null, clear the out pointer, then fill it
  // through Out inside Do.
  if (!out) return Missing();
  *out = nullptr;
  return Do([&] { Out(port().EnumValue(value), out); });
}
HRESULT STDMETHODCALLTYPE AddEnumValue(LONG value, ::IDDEnumValue* entry) override {
  // In maps the COM entry back to its host object; one not made by the reference host, or not
  // offering IDDEnumValue, fails as E_INVALIDARG, while null reaches the port as null.
  return Do([&] { port().AddEnumValue(value, In<dd::IDDEnumValue>(entry)); });
}
HRESULT STDMETHODCALLTYPE AddBitEnumValue(LONG value, ::IDDBitEnumValue* entry) override {
  // Same check, against IDDBitEnumValue.
  return Do([&] { port().AddBitEnumValue(value, In<dd::IDDBitEnumValue>(entry)); });
}
DD_GET_OBJ(IndexedArray, IDDItemArray)
DD_PUTREF(IndexedArray, IDDItemArray)
DD_GET_OBJ(IndexValues, IDDValueList)
DD_PUTREF(IndexValues, IDDValueList)
DD_FACE_END(IDDVariableType)

DD_FACE_BEGIN(IDDEnumValue)
DD_PUT_LONG(Value)
DD_GET_VALUE(Description, BSTR, dd::com::NewBstr)
DD_PUT_TEXT(Description)
DD_PUT_TEXT(Help)
DD_FACE_END(IDDEnumValue)

DD_FACE_BEGIN(IDDBitEnumValue)
DD_PUT_LONG(Value)
DD_PUT_TEXT(Description)
DD_PUT_TEXT(Help)
DD_PUTREF(FunctionalClass, IDDVariableClassFlags)
DD_GET_OBJ(Status, IDDBitEnumStatus)
DD_PUTREF(Status, IDDBitEnumStatus)
DD_PUTREF(Actions, IDDItemRef)
DD_FACE_END(IDDBitEnumValue)

DD_FACE_BEGIN(IDDBitEnumStatus)
DD_GET_OBJ(OutputClasses, IDDOutputClassList)
DD_PUTREF(OutputClasses, IDDOutputClassList)
DD_PUT_INDEXED_BOOL(StatusClass)
DD_FACE_END(IDDBitEnumStatus)

DD_FACE_BEGIN(IDDOutputClassList)
DD_ADD1(IDDOutputClass)
DD_FACE_END(IDDOutputClassList)

DD_FACE_BEGIN(IDDOutputClass)
DD_PUT_INDEXED_BOOL(Flag)
DD_PUT_LONG(Kind)
DD_FACE_END(IDDOutputClass)

DD_FACE_BEGIN(IDDVariableClassFlags)
DD_PUT_INDEXED_BOOL(Flag)
DD_FACE_END(IDDVariableClassFlags)

DD_FACE_BEGIN(IDDValueList)
HRESULT STDMETHODCALLTYPE Add(VARIANT value) override {
  // FromCom converts the incoming VARIANT into the host's Variant before the port stores it.
  return Do([&] { port().Add(FromCom(value)); });
}
DD_FACE_END(IDDValueList)

}  // namespace refhost::com
