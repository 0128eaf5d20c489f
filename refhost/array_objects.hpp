// Item arrays and collections with their elements and members.
#pragma once

#include "host/arrays.hpp"
#include "refhost/model_objects.hpp"

namespace refhost {

// Stores array elements placed by before and after positions and serves reads by 1-based position.
class ArrayElementListNode : public ListNode, public dd::IDDArrayElementList {
 public:
  explicit ArrayElementListNode(std::shared_ptr<ModelState> s) : ListNode(std::move(s), "IDDArrayElementList") {}
  void Add(const Ptr<dd::IDDArrayElement>& element, std::int32_t before, std::int32_t after) override;
  std::int32_t get_Count() override;
  Ptr<dd::IDDArrayElement> Item(std::int32_t position) override;
};

// Index, Ref, Description and Help are kept in slots; only Index is read back through this
// interface.
class ArrayElementNode : public Node, public dd::IDDArrayElement {
 public:
  explicit ArrayElementNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDArrayElement") {}
  std::int16_t get_Index() override;
  void put_Index(std::int16_t index) override;
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
  void put_Description(std::string_view text) override;
  void put_Help(std::string_view text) override;
};

// Its Elements list is made with it, so get_Elements returns a list before any putref_Elements.
class ItemArrayNode : public ItemNode, public dd::IDDItemArray {
 public:
  explicit ItemArrayNode(std::shared_ptr<ModelState> s);
  void put_Help(std::string_view text) override;
  Ptr<dd::IDDArrayElementList> get_Elements() override;
  void putref_Elements(const Ptr<dd::IDDArrayElementList>& list) override;
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDItem> get_AsItem() override;

  // The element reference of that index, for the kernel's look-up.
  Ptr<ItemRefNode> ElementRef(const Variant& index) const;
};

// Offers only Add; members are kept in the order they were added.
class HartCollectionMemberListNode : public ListNode, public dd::IDDHartCollectionMemberList {
 public:
  explicit HartCollectionMemberListNode(std::shared_ptr<ModelState> s)
      : ListNode(std::move(s), "IDDHartCollectionMemberList") {}
  void Add(const Ptr<dd::IDDHartCollectionMember>& member) override;
};

// The Name slot written here is what HartCollectionNode::MemberRef matches on.
class HartCollectionMemberNode : public Node, public dd::IDDHartCollectionMember {
 public:
  explicit HartCollectionMemberNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDHartCollectionMember") {}
  void put_Name(std::string_view name) override;
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
  void put_Description(std::string_view text) override;
  void put_Help(std::string_view text) override;
};

// Its Members list is made with it, so get_Members returns a list before any putref_Members.
class HartCollectionNode : public ItemNode, public dd::IDDHartCollection {
 public:
  explicit HartCollectionNode(std::shared_ptr<ModelState> s);
  void put_Label(std::string_view text) override;
  Ptr<dd::IDDHartCollectionMemberList> get_Members() override;
  void putref_Members(const Ptr<dd::IDDHartCollectionMemberList>& list) override;
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDItem> get_AsItem() override;

  // The reference stored with the member of that exact name, or nullptr.
  Ptr<ItemRefNode> MemberRef(std::string_view name) const;
};

}  // namespace refhost
