// Proxies of variables, their type descriptors, enumeration entries and classes.
#include "server/host_proxy_macros.hpp"

namespace dd::com {

DD_PROXY_BEGIN(IDDVariable)
DD_PROXY_GET_OBJ(ClassFlags, IDDVariableClassFlags)
DD_PROXY_PUT_TEXT(ConstantUnit)
DD_PROXY_PUT_TEXT(Help)
DD_PROXY_PUT_TEXT(Label)
DD_PROXY_PUTREF(PostEditActions, IDDRefList)
DD_PROXY_GET_OBJ(TypeInfo, IDDVariableType)
DD_PROXY_PUTREF(TypeInfo, IDDVariableType)
DD_PROXY_GET_BOOL(Valid)
DD_PROXY_PUT_BOOL(Valid)
DD_PROXY_PUT_INDEXED_BOOL(Handling)
DD_PROXY_REF_AND_ITEM()
DD_PROXY_GET_VALUE(Value, Variant)
DD_PROXY_END(IDDVariable)

DD_PROXY_BEGIN(IDDVariableType)
DD_PROXY_PUT_LONG(Kind)
DD_PROXY_PUT_SHORT(Size)
DD_PROXY_PUT_SHORT(NumericOption)
DD_PROXY_PUT_INDEXED_VARIANT(MinValue)
DD_PROXY_PUT_INDEXED_VARIANT(MaxValue)
DD_PROXY_PUT_VARIANT(ScalingFactor)
DD_PROXY_PUT_TEXT(DisplayFormat)
DD_PROXY_PUT_TEXT(EditFormat)
DD_PROXY_PUT_LONG(MaxEnumValue)
DD_PROXY_PUT_LONG(MaxBitValue)
Ptr<dd::IDDEnumValue> EnumValue(std::int32_t value) override {
  return Take(Result<::IDDEnumValue*>(&::IDDVariableType::EnumValue, "EnumValue", Arg(value)));
}
void AddEnumValue(std::int32_t value, const Ptr<dd::IDDEnumValue>& entry) override {
  Call(&::IDDVariableType::AddEnumValue, "AddEnumValue", Arg(value), Arg(entry));
}
void AddBitEnumValue(std::int32_t value, const Ptr<dd::IDDBitEnumValue>& entry) override {
  Call(&::IDDVariableType::AddBitEnumValue, "AddBitEnumValue", Arg(value), Arg(entry));
}
DD_PROXY_GET_OBJ(IndexedArray, IDDItemArray)
DD_PROXY_PUTREF(IndexedArray, IDDItemArray)
DD_PROXY_GET_OBJ(IndexValues, IDDValueList)
DD_PROXY_PUTREF(IndexValues, IDDValueList)
DD_PROXY_END(IDDVariableType)

DD_PROXY_BEGIN(IDDEnumValue)
DD_PROXY_PUT_LONG(Value)
DD_PROXY_GET_VALUE(Description, std::string)
DD_PROXY_PUT_TEXT(Description)
DD_PROXY_PUT_TEXT(Help)
DD_PROXY_END(IDDEnumValue)

DD_PROXY_BEGIN(IDDBitEnumValue)
DD_PROXY_PUT_LONG(Value)
DD_PROXY_PUT_TEXT(Description)
DD_PROXY_PUT_TEXT(Help)
DD_PROXY_PUTREF(FunctionalClass, IDDVariableClassFlags)
DD_PROXY_GET_OBJ(Status, IDDBitEnumStatus)
DD_PROXY_PUTREF(Status, IDDBitEnumStatus)
DD_PROXY_PUTREF(Actions, IDDItemRef)
DD_PROXY_END(IDDBitEnumValue)

DD_PROXY_BEGIN(IDDBitEnumStatus)
DD_PROXY_GET_OBJ(OutputClasses, IDDOutputClassList)
DD_PROXY_PUTREF(OutputClasses, IDDOutputClassList)
DD_PROXY_PUT_INDEXED_BOOL(StatusClass)
DD_PROXY_END(IDDBitEnumStatus)

DD_PROXY_BEGIN(IDDOutputClassList)
DD_PROXY_ADD1(IDDOutputClass)
DD_PROXY_END(IDDOutputClassList)

DD_PROXY_BEGIN(IDDOutputClass)
DD_PROXY_PUT_INDEXED_BOOL(Flag)
DD_PROXY_PUT_LONG(Kind)
DD_PROXY_END(IDDOutputClass)

DD_PROXY_BEGIN(IDDVariableClassFlags)
DD_PROXY_PUT_INDEXED_BOOL(Flag)
DD_PROXY_END(IDDVariableClassFlags)

DD_PROXY_BEGIN(IDDValueList)
void Add(const Variant& value) override { Call(&::IDDValueList::Add, "Add", ArgVariant(value)); }
DD_PROXY_END(IDDValueList)

}  // namespace dd::com
