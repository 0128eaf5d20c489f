// Variables and their type descriptors, entries, status and class objects.
#pragma once

#include "host/variables.hpp"
#include "refhost/model_objects.hpp"

namespace refhost {

// A registered variable whose class flags and type descriptor exist from creation as preset
// children; the component may still replace the type descriptor through putref_TypeInfo.
class VariableNode : public ItemNode, public dd::IDDVariable {
 public:
  explicit VariableNode(std::shared_ptr<ModelState> s);
  Ptr<dd::IDDVariableClassFlags> get_ClassFlags() override;
  void put_ConstantUnit(std::string_view text) override;
  void put_Help(std::string_view text) override;
  void put_Label(std::string_view text) override;
  void putref_PostEditActions(const Ptr<dd::IDDRefList>& actions) override;
  Ptr<dd::IDDVariableType> get_TypeInfo() override;
  void putref_TypeInfo(const Ptr<dd::IDDVariableType>& type) override;
  bool get_Valid() override;
  void put_Valid(bool valid) override;
  // Two flags, at indexes 0 and 1.
  void put_Handling(std::int32_t index, bool value) override;
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDItem> get_AsItem() override;
  // Reads the host's value store, not anything the component wrote into this object.
  Variant get_Value() override;

  // What get_Valid answers before anything was written: a fresh variable is valid.
  static constexpr bool kDefaultValid = true;
};

// The type descriptor of a variable: its enum and bit-enum entry lists are preset lists, and its
// minimum and maximum values are indexed Variant slots 0 to 15.
class VariableTypeNode : public Node, public dd::IDDVariableType {
 public:
  explicit VariableTypeNode(std::shared_ptr<ModelState> s);
  void put_Kind(std::int32_t code) override;
  void put_Size(std::int16_t size) override;
  void put_NumericOption(std::int16_t option) override;
  // The index runs from 0 to 15, and the value keeps its Variant type in the JSON.
  void put_MinValue(std::int32_t index, const Variant& value) override;
  void put_MaxValue(std::int32_t index, const Variant& value) override;
  void put_ScalingFactor(const Variant& factor) override;
  void put_DisplayFormat(std::string_view format) override;
  void put_EditFormat(std::string_view format) override;
  void put_MaxEnumValue(std::int32_t value) override;
  void put_MaxBitValue(std::int32_t value) override;
  // Answers the entry added under value, or Nothing when none was.
  Ptr<dd::IDDEnumValue> EnumValue(std::int32_t value) override;
  void AddEnumValue(std::int32_t value, const Ptr<dd::IDDEnumValue>& entry) override;
  void AddBitEnumValue(std::int32_t value, const Ptr<dd::IDDBitEnumValue>& entry) override;
  Ptr<dd::IDDItemArray> get_IndexedArray() override;
  void putref_IndexedArray(const Ptr<dd::IDDItemArray>& array) override;
  Ptr<dd::IDDValueList> get_IndexValues() override;
  void putref_IndexValues(const Ptr<dd::IDDValueList>& values) override;

 private:
  // Entries by value: adding a value already present replaces that entry in place.
  void AddEntry(std::string_view list, std::string_view member, std::int32_t value, const Ptr<dd::HostObject>& entry);
  // The values the entries were added under, parallel to the entry lists.
  std::vector<std::int32_t> enumKeys_;
  std::vector<std::int32_t> bitKeys_;
};

// One enumeration entry; get_Description is its only getter and answers an empty text when unset.
class EnumValueNode : public Node, public dd::IDDEnumValue {
 public:
  explicit EnumValueNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDEnumValue") {}
  void put_Value(std::int32_t value) override;
  std::string get_Description() override;
  void put_Description(std::string_view text) override;
  void put_Help(std::string_view text) override;
};

// One bit-enumeration entry whose Value is a mask; its status, functional class and actions are
// object properties set by reference.
class BitEnumValueNode : public Node, public dd::IDDBitEnumValue {
 public:
  explicit BitEnumValueNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDBitEnumValue") {}
  void put_Value(std::int32_t mask) override;
  void put_Description(std::string_view text) override;
  void put_Help(std::string_view text) override;
  void putref_FunctionalClass(const Ptr<dd::IDDVariableClassFlags>& flags) override;
  Ptr<dd::IDDBitEnumStatus> get_Status() override;
  void putref_Status(const Ptr<dd::IDDBitEnumStatus>& status) override;
  void putref_Actions(const Ptr<dd::IDDItemRef>& actions) override;
};

// The status of a bit entry: a list of output classes plus sixteen indexed status flags.
class BitEnumStatusNode : public Node, public dd::IDDBitEnumStatus {
 public:
  explicit BitEnumStatusNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDBitEnumStatus") {}
  Ptr<dd::IDDOutputClassList> get_OutputClasses() override;
  void putref_OutputClasses(const Ptr<dd::IDDOutputClassList>& list) override;
  void put_StatusClass(std::int32_t index, bool value) override;
};

// Accepts only non-null output classes made by this host.
class OutputClassListNode : public ListNode, public dd::IDDOutputClassList {
 public:
  explicit OutputClassListNode(std::shared_ptr<ModelState> s) : ListNode(std::move(s), "IDDOutputClassList") {}
  void Add(const Ptr<dd::IDDOutputClass>& outputClass) override;
};

// An output class: a kind and two indexed flags, 0 and 1.
class OutputClassNode : public Node, public dd::IDDOutputClass {
 public:
  explicit OutputClassNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDOutputClass") {}
  void put_Flag(std::int32_t index, bool value) override;
  void put_Kind(std::int32_t kind) override;
};

// Thirteen flags on variables, eleven on methods.
class ClassFlagsNode : public Node, public dd::IDDVariableClassFlags, public dd::IDDMethodClassFlags {
 public:
  // lastIndex is the highest index put_Flag accepts; VariableNode passes 12, which gives thirteen
  // flags.
  ClassFlagsNode(std::shared_ptr<ModelState> s, std::string_view interfaceName, std::int32_t lastIndex)
      : Node(std::move(s), interfaceName), last_(lastIndex) {}
  void put_Flag(std::int32_t index, bool value) override;

 private:
  // The inclusive upper bound for the index of put_Flag.
  std::int32_t last_;
};

// A list of Variants, appended as given with no ownership check.
class ValueListNode : public ListNode, public dd::IDDValueList {
 public:
  explicit ValueListNode(std::shared_ptr<ModelState> s) : ListNode(std::move(s), "IDDValueList") {}
  void Add(const Variant& value) override;
};

}  // namespace refhost
