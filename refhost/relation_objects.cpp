#include "refhost/relation_objects.hpp"

namespace refhost {

void RefCollectionNode::Add(const Ptr<dd::IDDItemRef>& ref) {
  Enter("Add");
  if (!ref) throw dd::Error(dd::hresult::kPointer, "IDDRefCollection.Add", "no reference given");
  Append(Own(ref, "Add"));
}

Ptr<dd::IDDRefCollection> RefreshRelationNode::get_UpdateList() {
  Enter("get_UpdateList");
  return ObjectOf<dd::IDDRefCollection>("UpdateList");
}

void RefreshRelationNode::putref_UpdateList(const Ptr<dd::IDDRefCollection>& list) {
  Enter("putref_UpdateList");
  Store("UpdateList", Own(list, "putref_UpdateList"));
}

Ptr<dd::IDDRefCollection> RefreshRelationNode::get_WatchList() {
  Enter("get_WatchList");
  return ObjectOf<dd::IDDRefCollection>("WatchList");
}

void RefreshRelationNode::putref_WatchList(const Ptr<dd::IDDRefCollection>& list) {
  Enter("putref_WatchList");
  Store("WatchList", Own(list, "putref_WatchList"));
}

void RefreshRelationNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

Ptr<dd::IDDItem> RefreshRelationNode::get_AsItem() { return AsItem(); }

void UnitRelationNode::putref_UnitVariable(const Ptr<dd::IDDItemRef>& ref) {
  Enter("putref_UnitVariable");
  Store("UnitVariable", Own(ref, "putref_UnitVariable"));
}

Ptr<dd::IDDRefCollection> UnitRelationNode::get_Dependents() {
  Enter("get_Dependents");
  return ObjectOf<dd::IDDRefCollection>("Dependents");
}

void UnitRelationNode::putref_Dependents(const Ptr<dd::IDDRefCollection>& list) {
  Enter("putref_Dependents");
  Store("Dependents", Own(list, "putref_Dependents"));
}

void UnitRelationNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

Ptr<dd::IDDItem> UnitRelationNode::get_AsItem() { return AsItem(); }

}  // namespace refhost
