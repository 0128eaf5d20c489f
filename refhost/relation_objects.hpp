// Refresh and unit relations and their reference collections.
#pragma once

#include "host/relations.hpp"
#include "refhost/model_objects.hpp"

namespace refhost {

// Holds the item references the component adds through Add; Add refuses null and any object not
// made by this host.
class RefCollectionNode : public ListNode, public dd::IDDRefCollection {
 public:
  explicit RefCollectionNode(std::shared_ptr<ModelState> s) : ListNode(std::move(s), "IDDRefCollection") {}
  void Add(const Ptr<dd::IDDItemRef>& ref) override;
};

// A refresh relation: its update and watch lists are reference collections stored as object
// properties, and each getter answers Nothing until the matching putref stored one.
class RefreshRelationNode : public ItemNode, public dd::IDDRefreshRelation {
 public:
  explicit RefreshRelationNode(std::shared_ptr<ModelState> s) : ItemNode(std::move(s), "IDDRefreshRelation") {}
  Ptr<dd::IDDRefCollection> get_UpdateList() override;
  void putref_UpdateList(const Ptr<dd::IDDRefCollection>& list) override;
  Ptr<dd::IDDRefCollection> get_WatchList() override;
  void putref_WatchList(const Ptr<dd::IDDRefCollection>& list) override;
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDItem> get_AsItem() override;
};

// A unit relation: a reference to the unit variable plus a collection of dependents, and
// get_Dependents answers Nothing until putref_Dependents stored one.
class UnitRelationNode : public ItemNode, public dd::IDDUnitRelation {
 public:
  explicit UnitRelationNode(std::shared_ptr<ModelState> s) : ItemNode(std::move(s), "IDDUnitRelation") {}
  void putref_UnitVariable(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDRefCollection> get_Dependents() override;
  void putref_Dependents(const Ptr<dd::IDDRefCollection>& list) override;
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDItem> get_AsItem() override;
};

}  // namespace refhost
