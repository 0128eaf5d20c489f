// Item references, the component model with its item list and diagnostics, and
// the kernel's look-ups of live items.
//
// Members are named after the host's members; get_/put_/putref_ mark property
// access (read, write a value, set an object) as the COM binding will call them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.hpp"
#include "host/variant.hpp"

namespace dd {

class IDDItemRef : public virtual HostObject {
 public:
  virtual void Define(std::string_view name, std::int32_t kind) = 0;
  virtual std::string get_Name() = 0;
  virtual std::int32_t get_Kind() = 0;
};

// Generic view of a registered item, with its typed views (Nothing where the item
// is of another kind).
class IDDItem : public virtual HostObject {
 public:
  virtual Ptr<IDDItemRef> get_Ref() = 0;
  virtual Ptr<IDDVariable> get_AsVariable() = 0;
  virtual Ptr<IDDMethod> get_AsMethod() = 0;
  virtual Ptr<IDDItemArray> get_AsItemArray() = 0;
  virtual Ptr<IDDHartCollection> get_AsCollection() = 0;
};

class IDDItemList : public virtual HostObject {
 public:
  virtual void Add(const Ptr<IDDItem>& item) = 0;
  virtual Ptr<IDDItem> Item(const Ptr<IDDItemRef>& ref) = 0;
};

// Reference list with host list insertion: positions are 1-based, 0 = not given;
// (0, 0) appends, (1, 0) inserts in front.
class IDDRefList : public virtual HostObject {
 public:
  virtual void Add(const Ptr<IDDItemRef>& ref, std::int32_t before, std::int32_t after) = 0;
};

class IDDDiagnostics : public virtual HostObject {
 public:
  virtual void ReportError(std::string_view message) = 0;
};

class IDDHostComponentModel : public virtual HostObject {
 public:
  virtual Ptr<IDDItemList> get_Items() = 0;
  virtual Ptr<IDDDiagnostics> get_Diagnostics() = 0;
  // The builtins of one method execution; obj is the host's object for that run.
  virtual Ptr<IDDBuiltins> GetBuiltins(const Ptr<HostObject>& obj, std::string_view methodName) = 0;
};

// The live model. The Get* look-ups answer Nothing for a reference that names no
// registered item; GetArrayElement and GetCollectionMember answer Nothing when the
// array has no element of that index or the collection no member of that name.
class IDDKernel : public virtual HostObject {
 public:
  virtual Ptr<IDDVariable> GetVariable(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDItemArray> GetItemArray(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDHartCollection> GetCollection(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDMethod> GetMethod(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDItem> GetArrayElement(const Ptr<IDDItemArray>& array, const Variant& index) = 0;
  virtual Ptr<IDDItem> GetCollectionMember(const Ptr<IDDHartCollection>& collection, const Variant& memberName) = 0;
};

}  // namespace dd
