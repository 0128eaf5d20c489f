/*
 * Implements the relation objects and their reference collections by forwarding each interface
 * member to the Node helpers. The list properties go through GetRef and PutRef, and the item's own
 * reference goes through SetRef. Add on a collection enters the call, refuses a null reference,
 * checks through Own that the reference belongs to this host, and appends it.
 */
#include "refhost/relation_objects.hpp"

namespace refhost {

void RefCollectionNode::Add(const Ptr<dd::IDDItemRef>& ref) {
  Enter("Add");
  // A null reference fails after the call was already counted and logged.
  if (!ref) throw dd::Error(dd::hresult::kPointer, "IDDRefCollection.Add", "no reference given");
  Append(Own(ref, "Add"));
}

Ptr<dd::IDDRefCollection> RefreshRelationNode::get_UpdateList() { return GetRef<dd::IDDRefCollection>("UpdateList"); }

void RefreshRelationNode::putref_UpdateList(const Ptr<dd::IDDRefCollection>& list) { PutRef("UpdateList", list); }

Ptr<dd::IDDRefCollection> RefreshRelationNode::get_WatchList() { return GetRef<dd::IDDRefCollection>("WatchList"); }

void RefreshRelationNode::putref_WatchList(const Ptr<dd::IDDRefCollection>& list) { PutRef("WatchList", list); }

void RefreshRelationNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

Ptr<dd::IDDItem> RefreshRelationNode::get_AsItem() { return AsItem(); }

void UnitRelationNode::putref_UnitVariable(const Ptr<dd::IDDItemRef>& ref) { PutRef("UnitVariable", ref); }

Ptr<dd::IDDRefCollection> UnitRelationNode::get_Dependents() { return GetRef<dd::IDDRefCollection>("Dependents"); }

void UnitRelationNode::putref_Dependents(const Ptr<dd::IDDRefCollection>& list) { PutRef("Dependents", list); }

void UnitRelationNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

Ptr<dd::IDDItem> UnitRelationNode::get_AsItem() { return AsItem(); }

}  // namespace refhost
