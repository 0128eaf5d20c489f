// Menus, their entry lists and entries.
#pragma once

#include "host/menus.hpp"
#include "refhost/model_objects.hpp"

namespace refhost {

// Being an ItemNode, a menu can be registered in the item list, and putref_Ref goes through
// SetRef, which accepts only a defined reference of this host.
class MenuNode : public ItemNode, public dd::IDDMenu {
 public:
  explicit MenuNode(std::shared_ptr<ModelState> s) : ItemNode(std::move(s), "IDDMenu") {}
  Ptr<dd::IDDMenuItemList> get_Items() override;
  void putref_Items(const Ptr<dd::IDDMenuItemList>& list) override;
  void put_Label(std::string_view text) override;
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDItem> get_AsItem() override;
};

// Add follows ListNode::Insert's positions: 1-based, with 0 meaning not given.
class MenuItemListNode : public ListNode, public dd::IDDMenuItemList {
 public:
  explicit MenuItemListNode(std::shared_ptr<ModelState> s) : ListNode(std::move(s), "IDDMenuItemList") {}
  void Add(const Ptr<dd::IDDMenuItem>& entry, std::int32_t before, std::int32_t after) override;
};

// A plain Node rather than an ItemNode, so ItemListNode::Add refuses a menu entry.
class MenuItemNode : public Node, public dd::IDDMenuItem {
 public:
  explicit MenuItemNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDMenuItem") {}
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
  void put_Flag(std::int32_t index, bool value) override;
};

}  // namespace refhost
