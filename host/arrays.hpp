// Item arrays and collections with their elements and members.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.hpp"

namespace dd {

class IDDItemArray : public virtual HostObject {
 public:
  virtual void put_Help(std::string_view text) = 0;
  virtual Ptr<IDDArrayElementList> get_Elements() = 0;
  virtual void putref_Elements(const Ptr<IDDArrayElementList>& list) = 0;
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDItem> get_AsItem() = 0;
};

class IDDArrayElementList : public virtual HostObject {
 public:
  virtual void Add(const Ptr<IDDArrayElement>& element, std::int32_t before, std::int32_t after) = 0;
  // The elements in list order (index variables offer exactly these indices).
  virtual std::int32_t get_Count() = 0;
  virtual Ptr<IDDArrayElement> Item(std::int32_t position) = 0;  // 1-based
};

class IDDArrayElement : public virtual HostObject {
 public:
  virtual std::int16_t get_Index() = 0;
  virtual void put_Index(std::int16_t index) = 0;
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
  virtual void put_Description(std::string_view text) = 0;
  virtual void put_Help(std::string_view text) = 0;
};

class IDDHartCollection : public virtual HostObject {
 public:
  virtual void put_Label(std::string_view text) = 0;
  virtual Ptr<IDDHartCollectionMemberList> get_Members() = 0;
  virtual void putref_Members(const Ptr<IDDHartCollectionMemberList>& list) = 0;
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDItem> get_AsItem() = 0;
};

class IDDHartCollectionMemberList : public virtual HostObject {
 public:
  virtual void Add(const Ptr<IDDHartCollectionMember>& member) = 0;
};

class IDDHartCollectionMember : public virtual HostObject {
 public:
  virtual void put_Name(std::string_view name) = 0;
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
  virtual void put_Description(std::string_view text) = 0;
  virtual void put_Help(std::string_view text) = 0;
};

}  // namespace dd
