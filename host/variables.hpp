// Variable objects: the variable, its type descriptor, enumeration and
// bit-enumeration entries with their status and output classes, class flags and
// the admissible values of index variables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.hpp"
#include "host/variant.hpp"

namespace dd {

class IDDVariable : public virtual HostObject {
 public:
  virtual Ptr<IDDVariableClassFlags> get_ClassFlags() = 0;
  virtual void put_ConstantUnit(std::string_view text) = 0;
  virtual void put_Help(std::string_view text) = 0;
  virtual void put_Label(std::string_view text) = 0;
  virtual void putref_PostEditActions(const Ptr<IDDRefList>& actions) = 0;
  virtual Ptr<IDDVariableType> get_TypeInfo() = 0;
  virtual void putref_TypeInfo(const Ptr<IDDVariableType>& type) = 0;
  virtual bool get_Valid() = 0;
  virtual void put_Valid(bool valid) = 0;
  virtual void put_Handling(std::int32_t index, bool value) = 0;
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDItem> get_AsItem() = 0;
  virtual Variant get_Value() = 0;
};

class IDDVariableType : public virtual HostObject {
 public:
  virtual void put_Kind(std::int32_t code) = 0;
  virtual void put_Size(std::int16_t size) = 0;
  virtual void put_NumericOption(std::int16_t option) = 0;
  virtual void put_MinValue(std::int32_t index, const Variant& value) = 0;
  virtual void put_MaxValue(std::int32_t index, const Variant& value) = 0;
  virtual void put_ScalingFactor(const Variant& factor) = 0;
  virtual void put_DisplayFormat(std::string_view format) = 0;
  virtual void put_EditFormat(std::string_view format) = 0;
  virtual void put_MaxEnumValue(std::int32_t value) = 0;
  virtual void put_MaxBitValue(std::int32_t value) = 0;
  virtual Ptr<IDDEnumValue> EnumValue(std::int32_t value) = 0;
  virtual void AddEnumValue(std::int32_t value, const Ptr<IDDEnumValue>& entry) = 0;
  virtual void AddBitEnumValue(std::int32_t value, const Ptr<IDDBitEnumValue>& entry) = 0;
  virtual Ptr<IDDItemArray> get_IndexedArray() = 0;
  virtual void putref_IndexedArray(const Ptr<IDDItemArray>& array) = 0;
  virtual Ptr<IDDValueList> get_IndexValues() = 0;
  virtual void putref_IndexValues(const Ptr<IDDValueList>& values) = 0;
};

class IDDEnumValue : public virtual HostObject {
 public:
  virtual void put_Value(std::int32_t value) = 0;
  virtual std::string get_Description() = 0;
  virtual void put_Description(std::string_view text) = 0;
  virtual void put_Help(std::string_view text) = 0;
};

class IDDBitEnumValue : public virtual HostObject {
 public:
  virtual void put_Value(std::int32_t mask) = 0;
  virtual void put_Description(std::string_view text) = 0;
  virtual void put_Help(std::string_view text) = 0;
  virtual void putref_FunctionalClass(const Ptr<IDDVariableClassFlags>& flags) = 0;
  virtual Ptr<IDDBitEnumStatus> get_Status() = 0;
  virtual void putref_Status(const Ptr<IDDBitEnumStatus>& status) = 0;
  virtual void putref_Actions(const Ptr<IDDItemRef>& actions) = 0;
};

class IDDBitEnumStatus : public virtual HostObject {
 public:
  virtual Ptr<IDDOutputClassList> get_OutputClasses() = 0;
  virtual void putref_OutputClasses(const Ptr<IDDOutputClassList>& list) = 0;
  virtual void put_StatusClass(std::int32_t index, bool value) = 0;
};

class IDDOutputClassList : public virtual HostObject {
 public:
  virtual void Add(const Ptr<IDDOutputClass>& outputClass) = 0;
};

class IDDOutputClass : public virtual HostObject {
 public:
  virtual void put_Flag(std::int32_t index, bool value) = 0;
  virtual void put_Kind(std::int32_t kind) = 0;
};

class IDDVariableClassFlags : public virtual HostObject {
 public:
  virtual void put_Flag(std::int32_t index, bool value) = 0;
};

class IDDValueList : public virtual HostObject {
 public:
  virtual void Add(const Variant& value) = 0;
};

}  // namespace dd
