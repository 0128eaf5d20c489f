// Refresh and unit relations with their reference collections.
#pragma once

#include "host/fwd.hpp"

namespace dd {

class IDDRefCollection : public virtual HostObject {
 public:
  virtual void Add(const Ptr<IDDItemRef>& ref) = 0;
};

class IDDRefreshRelation : public virtual HostObject {
 public:
  virtual Ptr<IDDRefCollection> get_UpdateList() = 0;
  virtual void putref_UpdateList(const Ptr<IDDRefCollection>& list) = 0;
  virtual Ptr<IDDRefCollection> get_WatchList() = 0;
  virtual void putref_WatchList(const Ptr<IDDRefCollection>& list) = 0;
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDItem> get_AsItem() = 0;
};

class IDDUnitRelation : public virtual HostObject {
 public:
  virtual void putref_UnitVariable(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDRefCollection> get_Dependents() = 0;
  virtual void putref_Dependents(const Ptr<IDDRefCollection>& list) = 0;
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDItem> get_AsItem() = 0;
};

}  // namespace dd
