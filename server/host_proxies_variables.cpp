// Proxies of variables, their type descriptors, enumeration entries and classes.
#include "server/host_proxy_macros.hpp"

namespace dd::com {

DD_PROXY_BEGIN(IDDVariable)
Ptr<dd::IDDVariableClassFlags> get_ClassFlags() override { return Get(&::IDDVariable::get_ClassFlags, "ClassFlags"); }
void put_ConstantUnit(const std::string& text) override {
  Call(&::IDDVariable::put_ConstantUnit, "ConstantUnit", Arg(text));
}
void put_Help(const std::string& text) override { Call(&::IDDVariable::put_Help, "Help", Arg(text)); }
void put_Label(const std::string& text) override { Call(&::IDDVariable::put_Label, "Label", Arg(text)); }
void putref_PostEditActions(const Ptr<dd::IDDRefList>& actions) override {
  Call(&::IDDVariable::putref_PostEditActions, "PostEditActions", Arg(actions));
}
Ptr<dd::IDDVariableType> get_TypeInfo() override { return Get(&::IDDVariable::get_TypeInfo, "TypeInfo"); }
void putref_TypeInfo(const Ptr<dd::IDDVariableType>& type) override {
  Call(&::IDDVariable::putref_TypeInfo, "TypeInfo", Arg(type));
}
bool get_Valid() override { return GetBool(&::IDDVariable::get_Valid, "Valid"); }
void put_Valid(bool valid) override { Call(&::IDDVariable::put_Valid, "Valid", ArgBool(valid)); }
void put_Handling(std::int32_t index, bool value) override {
  Call(&::IDDVariable::put_Handling, "Handling", Arg(index), ArgBool(value));
}
void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override { Call(&::IDDVariable::putref_Ref, "Ref", Arg(ref)); }
Ptr<dd::IDDItem> get_AsItem() override { return Get(&::IDDVariable::get_AsItem, "AsItem"); }
Variant get_Value() override { return Get(&::IDDVariable::get_Value, "Value"); }
DD_PROXY_END(IDDVariable)

DD_PROXY_BEGIN(IDDVariableType)
void put_Kind(std::int32_t code) override { Call(&::IDDVariableType::put_Kind, "Kind", Arg(code)); }
void put_Size(std::int16_t size) override { Call(&::IDDVariableType::put_Size, "Size", Arg(size)); }
void put_NumericOption(std::int16_t option) override {
  Call(&::IDDVariableType::put_NumericOption, "NumericOption", Arg(option));
}
void put_MinValue(std::int32_t index, const Variant& value) override {
  Call(&::IDDVariableType::put_MinValue, "MinValue", Arg(index), ArgVariant(value));
}
void put_MaxValue(std::int32_t index, const Variant& value) override {
  Call(&::IDDVariableType::put_MaxValue, "MaxValue", Arg(index), ArgVariant(value));
}
void put_ScalingFactor(const Variant& factor) override {
  Call(&::IDDVariableType::put_ScalingFactor, "ScalingFactor", ArgVariant(factor));
}
void put_DisplayFormat(const std::string& format) override {
  Call(&::IDDVariableType::put_DisplayFormat, "DisplayFormat", Arg(format));
}
void put_EditFormat(const std::string& format) override {
  Call(&::IDDVariableType::put_EditFormat, "EditFormat", Arg(format));
}
void put_MaxEnumValue(std::int32_t value) override {
  Call(&::IDDVariableType::put_MaxEnumValue, "MaxEnumValue", Arg(value));
}
void put_MaxBitValue(std::int32_t value) override {
  Call(&::IDDVariableType::put_MaxBitValue, "MaxBitValue", Arg(value));
}
Ptr<dd::IDDEnumValue> EnumValue(std::int32_t value) override {
  ::IDDEnumValue* raw = nullptr;
  Call(&::IDDVariableType::EnumValue, "EnumValue", Arg(value), &raw);
  return Take(raw);
}
void AddEnumValue(std::int32_t value, const Ptr<dd::IDDEnumValue>& entry) override {
  Call(&::IDDVariableType::AddEnumValue, "AddEnumValue", Arg(value), Arg(entry));
}
void AddBitEnumValue(std::int32_t value, const Ptr<dd::IDDBitEnumValue>& entry) override {
  Call(&::IDDVariableType::AddBitEnumValue, "AddBitEnumValue", Arg(value), Arg(entry));
}
Ptr<dd::IDDItemArray> get_IndexedArray() override { return Get(&::IDDVariableType::get_IndexedArray, "IndexedArray"); }
void putref_IndexedArray(const Ptr<dd::IDDItemArray>& array) override {
  Call(&::IDDVariableType::putref_IndexedArray, "IndexedArray", Arg(array));
}
Ptr<dd::IDDValueList> get_IndexValues() override { return Get(&::IDDVariableType::get_IndexValues, "IndexValues"); }
void putref_IndexValues(const Ptr<dd::IDDValueList>& values) override {
  Call(&::IDDVariableType::putref_IndexValues, "IndexValues", Arg(values));
}
DD_PROXY_END(IDDVariableType)

DD_PROXY_BEGIN(IDDEnumValue)
void put_Value(std::int32_t value) override { Call(&::IDDEnumValue::put_Value, "Value", Arg(value)); }
std::string get_Description() override { return Get(&::IDDEnumValue::get_Description, "Description"); }
void put_Description(const std::string& text) override {
  Call(&::IDDEnumValue::put_Description, "Description", Arg(text));
}
void put_Help(const std::string& text) override { Call(&::IDDEnumValue::put_Help, "Help", Arg(text)); }
DD_PROXY_END(IDDEnumValue)

DD_PROXY_BEGIN(IDDBitEnumValue)
void put_Value(std::int32_t mask) override { Call(&::IDDBitEnumValue::put_Value, "Value", Arg(mask)); }
void put_Description(const std::string& text) override {
  Call(&::IDDBitEnumValue::put_Description, "Description", Arg(text));
}
void put_Help(const std::string& text) override { Call(&::IDDBitEnumValue::put_Help, "Help", Arg(text)); }
void putref_FunctionalClass(const Ptr<dd::IDDVariableClassFlags>& flags) override {
  Call(&::IDDBitEnumValue::putref_FunctionalClass, "FunctionalClass", Arg(flags));
}
Ptr<dd::IDDBitEnumStatus> get_Status() override { return Get(&::IDDBitEnumValue::get_Status, "Status"); }
void putref_Status(const Ptr<dd::IDDBitEnumStatus>& status) override {
  Call(&::IDDBitEnumValue::putref_Status, "Status", Arg(status));
}
void putref_Actions(const Ptr<dd::IDDItemRef>& actions) override {
  Call(&::IDDBitEnumValue::putref_Actions, "Actions", Arg(actions));
}
DD_PROXY_END(IDDBitEnumValue)

DD_PROXY_BEGIN(IDDBitEnumStatus)
Ptr<dd::IDDOutputClassList> get_OutputClasses() override {
  return Get(&::IDDBitEnumStatus::get_OutputClasses, "OutputClasses");
}
void putref_OutputClasses(const Ptr<dd::IDDOutputClassList>& list) override {
  Call(&::IDDBitEnumStatus::putref_OutputClasses, "OutputClasses", Arg(list));
}
void put_StatusClass(std::int32_t index, bool value) override {
  Call(&::IDDBitEnumStatus::put_StatusClass, "StatusClass", Arg(index), ArgBool(value));
}
DD_PROXY_END(IDDBitEnumStatus)

DD_PROXY_BEGIN(IDDOutputClassList)
void Add(const Ptr<dd::IDDOutputClass>& outputClass) override {
  Call(&::IDDOutputClassList::Add, "Add", Arg(outputClass));
}
DD_PROXY_END(IDDOutputClassList)

DD_PROXY_BEGIN(IDDOutputClass)
void put_Flag(std::int32_t index, bool value) override {
  Call(&::IDDOutputClass::put_Flag, "Flag", Arg(index), ArgBool(value));
}
void put_Kind(std::int32_t kind) override { Call(&::IDDOutputClass::put_Kind, "Kind", Arg(kind)); }
DD_PROXY_END(IDDOutputClass)

DD_PROXY_BEGIN(IDDVariableClassFlags)
void put_Flag(std::int32_t index, bool value) override {
  Call(&::IDDVariableClassFlags::put_Flag, "Flag", Arg(index), ArgBool(value));
}
DD_PROXY_END(IDDVariableClassFlags)

DD_PROXY_BEGIN(IDDValueList)
void Add(const Variant& value) override { Call(&::IDDValueList::Add, "Add", ArgVariant(value)); }
DD_PROXY_END(IDDValueList)

}  // namespace dd::com
