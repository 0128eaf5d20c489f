/*
 * Implements the variable objects. A variable and its type descriptor preset their child objects
 * at creation, so the component can fetch and fill them. Each put member logs through Enter,
 * checks any index against its inclusive upper bound, then stores the value, plain or
 * Variant-typed. VariableTypeNode keeps its enum and bit-enum entries in preset lists beside
 * parallel key vectors, so entries can be found and replaced by value. get_Value reads the
 * variable's current value from the shared ModelState by its reference's name.
 */
#include "refhost/variable_objects.hpp"

#include <algorithm>

#include "refhost/array_objects.hpp"

namespace refhost {
// ---- IDDVariable

VariableNode::VariableNode(std::shared_ptr<ModelState> s) : ItemNode(s, "IDDVariable") {
  // Both objects exist from creation as presets, so get_ClassFlags and get_TypeInfo answer them
  // before any write; lastIndex 12 allows flag indexes 0 to 12.
  Preset("ClassFlags", std::make_shared<ClassFlagsNode>(s, "IDDVariableClassFlags", 12));
  Preset("TypeInfo", std::make_shared<VariableTypeNode>(s));
}

Ptr<dd::IDDVariableClassFlags> VariableNode::get_ClassFlags() {
  return GetRef<dd::IDDVariableClassFlags>("ClassFlags");
}

void VariableNode::put_ConstantUnit(std::string_view text) { Put("ConstantUnit", Variant::String(std::string(text))); }

void VariableNode::put_Help(std::string_view text) { Put("Help", Variant::String(std::string(text))); }

void VariableNode::put_Label(std::string_view text) { Put("Label", Variant::String(std::string(text))); }

void VariableNode::putref_PostEditActions(const Ptr<dd::IDDRefList>& actions) { PutRef("PostEditActions", actions); }

Ptr<dd::IDDVariableType> VariableNode::get_TypeInfo() { return GetRef<dd::IDDVariableType>("TypeInfo"); }

void VariableNode::putref_TypeInfo(const Ptr<dd::IDDVariableType>& type) { PutRef("TypeInfo", type); }

bool VariableNode::get_Valid() {
  Enter("get_Valid");
  const Slot* slot = Find("Valid");
  // The stored Valid is answered when present, and kDefaultValid otherwise.
  return slot ? slot->value.AsBoolean() : kDefaultValid;
}

void VariableNode::put_Valid(bool valid) { Put("Valid", Variant::Boolean(valid)); }

void VariableNode::put_Handling(std::int32_t index, bool value) {
  Enter("put_Handling", index, value);
  // Handling accepts only the indexes 0 and 1; the range check follows the log entry, so a bad
  // index is still counted as a call.
  CheckIndex("Handling", index, 1);
  StoreIndexed("Handling", index, Variant::Boolean(value));
}

void VariableNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

Ptr<dd::IDDItem> VariableNode::get_AsItem() { return AsItem(); }

Variant VariableNode::get_Value() {
  Enter("get_Value");
  const auto ref = RefNode();
  // The value is looked up by the reference's name in the shared value store; without a reference
  // or a stored value the answer is an empty Variant.
  if (!ref) return Variant();
  const auto& values = HostState().values;
  const auto it = values.find(ref->Name());
  return it == values.end() ? Variant() : it->second;
}

// ---- IDDVariableType

VariableTypeNode::VariableTypeNode(std::shared_ptr<ModelState> s) : Node(s, "IDDVariableType") {
  // The entry lists exist from creation, so AddEntry and EnumValue find them through Child; they
  // render only once they hold content.
  Preset("EnumValues", std::make_shared<ListNode>(s, "EnumValues"));
  Preset("BitEnumValues", std::make_shared<ListNode>(s, "BitEnumValues"));
}

void VariableTypeNode::put_Kind(std::int32_t code) { Put("Kind", Variant::Long(code)); }

void VariableTypeNode::put_Size(std::int16_t size) { Put("Size", Variant::Integer(size)); }

void VariableTypeNode::put_NumericOption(std::int16_t option) { Put("NumericOption", Variant::Integer(option)); }

void VariableTypeNode::put_MinValue(std::int32_t index, const Variant& value) {
  Enter("put_MinValue", index, value);
  // Min and max values are Variant-typed and take indexes 0 to 15; variantTyped makes the JSON
  // show their type as well as their value.
  CheckIndex("MinValue", index, 15);
  StoreIndexed("MinValue", index, value, true);
}

void VariableTypeNode::put_MaxValue(std::int32_t index, const Variant& value) {
  Enter("put_MaxValue", index, value);
  CheckIndex("MaxValue", index, 15);
  StoreIndexed("MaxValue", index, value, true);
}

void VariableTypeNode::put_ScalingFactor(const Variant& factor) { PutVariant("ScalingFactor", factor); }

void VariableTypeNode::put_DisplayFormat(std::string_view format) {
  Put("DisplayFormat", Variant::String(std::string(format)));
}

void VariableTypeNode::put_EditFormat(std::string_view format) {
  Put("EditFormat", Variant::String(std::string(format)));
}

void VariableTypeNode::put_MaxEnumValue(std::int32_t value) { Put("MaxEnumValue", Variant::Long(value)); }

void VariableTypeNode::put_MaxBitValue(std::int32_t value) { Put("MaxBitValue", Variant::Long(value)); }

Ptr<dd::IDDEnumValue> VariableTypeNode::EnumValue(std::int32_t value) {
  Enter("EnumValue", value);
  // Entries are found by the value they were added under.
  const auto at = std::find(enumKeys_.begin(), enumKeys_.end(), value);
  // An unknown value answers Nothing.
  if (at == enumKeys_.end()) return nullptr;
  // The entry sits at the same position in the list as its value in enumKeys_: after
  // AddEnumValue(5, a) and AddEnumValue(2, b), EnumValue(2) finds key 2 at position 1 and answers
  // b.
  const auto& items = std::dynamic_pointer_cast<ListNode>(Child("EnumValues"))->Items();
  return std::dynamic_pointer_cast<dd::IDDEnumValue>(
      items[static_cast<std::size_t>(at - enumKeys_.begin())].AsObject());
}

void VariableTypeNode::AddEntry(std::string_view list, std::string_view member, std::int32_t value,
                                const Ptr<dd::HostObject>& entry) {
  Enter(member, value);
  // A null entry fails after the call was logged and counted; Own then refuses objects not made by
  // this host, before either list changes.
  if (!entry) throw dd::Error(dd::hresult::kPointer, "IDDVariableType." + std::string(member), "no entry given");
  Variant held = Own(entry, member);
  // Any list name other than EnumValues uses bitKeys_; the two callers below pass EnumValues or
  // BitEnumValues.
  auto& keys = list == "EnumValues" ? enumKeys_ : bitKeys_;
  auto& items = std::dynamic_pointer_cast<ListNode>(Child(list))->Items();
  const auto same = std::find(keys.begin(), keys.end(), value);
  // A repeated value replaces the entry at its old position and leaves the key vector as it was,
  // so keys and items keep the same length: adding 5 twice leaves one entry for 5.
  if (same != keys.end()) {
    items[static_cast<std::size_t>(same - keys.begin())] = std::move(held);
    return;
  }
  keys.push_back(value);
  items.push_back(std::move(held));
}

void VariableTypeNode::AddEnumValue(std::int32_t value, const Ptr<dd::IDDEnumValue>& entry) {
  AddEntry("EnumValues", "AddEnumValue", value, entry);
}

void VariableTypeNode::AddBitEnumValue(std::int32_t value, const Ptr<dd::IDDBitEnumValue>& entry) {
  AddEntry("BitEnumValues", "AddBitEnumValue", value, entry);
}

Ptr<dd::IDDItemArray> VariableTypeNode::get_IndexedArray() { return GetRef<dd::IDDItemArray>("IndexedArray"); }

void VariableTypeNode::putref_IndexedArray(const Ptr<dd::IDDItemArray>& array) { PutRef("IndexedArray", array); }

Ptr<dd::IDDValueList> VariableTypeNode::get_IndexValues() { return GetRef<dd::IDDValueList>("IndexValues"); }

void VariableTypeNode::putref_IndexValues(const Ptr<dd::IDDValueList>& values) { PutRef("IndexValues", values); }

// ---- entries, status and classes

void EnumValueNode::put_Value(std::int32_t value) { Put("Value", Variant::Long(value)); }

std::string EnumValueNode::get_Description() {
  Enter("get_Description");
  const Slot* slot = Find("Description");
  // An unset description answers the empty string.
  return slot ? std::string(slot->value.AsString()) : std::string();
}

void EnumValueNode::put_Description(std::string_view text) { Put("Description", Variant::String(std::string(text))); }

void EnumValueNode::put_Help(std::string_view text) { Put("Help", Variant::String(std::string(text))); }

void BitEnumValueNode::put_Value(std::int32_t mask) { Put("Value", Variant::Long(mask)); }

void BitEnumValueNode::put_Description(std::string_view text) {
  Put("Description", Variant::String(std::string(text)));
}

void BitEnumValueNode::put_Help(std::string_view text) { Put("Help", Variant::String(std::string(text))); }

void BitEnumValueNode::putref_FunctionalClass(const Ptr<dd::IDDVariableClassFlags>& flags) {
  PutRef("FunctionalClass", flags);
}

Ptr<dd::IDDBitEnumStatus> BitEnumValueNode::get_Status() { return GetRef<dd::IDDBitEnumStatus>("Status"); }

void BitEnumValueNode::putref_Status(const Ptr<dd::IDDBitEnumStatus>& status) { PutRef("Status", status); }

void BitEnumValueNode::putref_Actions(const Ptr<dd::IDDItemRef>& actions) { PutRef("Actions", actions); }

Ptr<dd::IDDOutputClassList> BitEnumStatusNode::get_OutputClasses() {
  return GetRef<dd::IDDOutputClassList>("OutputClasses");
}

void BitEnumStatusNode::putref_OutputClasses(const Ptr<dd::IDDOutputClassList>& list) { PutRef("OutputClasses", list); }

void BitEnumStatusNode::put_StatusClass(std::int32_t index, bool value) {
  Enter("put_StatusClass", index, value);
  // Status classes take indexes 0 to 15.
  CheckIndex("StatusClass", index, 15);
  StoreIndexed("StatusClass", index, Variant::Boolean(value));
}

void OutputClassListNode::Add(const Ptr<dd::IDDOutputClass>& outputClass) {
  Enter("Add");
  if (!outputClass) throw dd::Error(dd::hresult::kPointer, "IDDOutputClassList.Add", "no output class given");
  Append(Own(outputClass, "Add"));
}

void OutputClassNode::put_Flag(std::int32_t index, bool value) {
  Enter("put_Flag", index, value);
  // Output class flags take only the indexes 0 and 1.
  CheckIndex("Flag", index, 1);
  StoreIndexed("Flag", index, Variant::Boolean(value));
}

void OutputClassNode::put_Kind(std::int32_t kind) { Put("Kind", Variant::Long(kind)); }

void ClassFlagsNode::put_Flag(std::int32_t index, bool value) {
  Enter("put_Flag", index, value);
  // The last index comes from the constructor, which is 12 on a variable's flags.
  CheckIndex("Flag", index, last_);
  StoreIndexed("Flag", index, Variant::Boolean(value));
}

void ValueListNode::Add(const Variant& value) {
  Enter("Add", value);
  // Values of any kind are appended as given, without the Own check that the object lists apply.
  Append(value);
}

}  // namespace refhost
