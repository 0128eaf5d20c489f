/*
 * Implements item arrays and HART collections with their element and member lists on top of the
 * slot-based node. Setters store plain values with Put and object references with PutRef under
 * fixed slot names such as "Index", "Ref", "Name", "Elements" and "Members". Each container
 * presets its list child when it is constructed. ElementRef and MemberRef read those same slots
 * back to resolve an index or a name to the stored item reference for the kernel.
 */
#include "refhost/array_objects.hpp"

namespace refhost {

// Enter runs before the null check, so a refused call still passes through it; Own and Insert then
// place the element by the before and after positions.
void ArrayElementListNode::Add(const Ptr<dd::IDDArrayElement>& element, std::int32_t before, std::int32_t after) {
  Enter("Add", before, after);
  if (!element) throw dd::Error(dd::hresult::kPointer, "IDDArrayElementList.Add", "no element given");
  Insert(Own(element, "Add"), before, after, "Add");
}

std::int32_t ArrayElementListNode::get_Count() {
  Enter("get_Count");
  return static_cast<std::int32_t>(ListItems()->size());
}

// Positions are 1-based: with 3 elements, Item(3) returns items[2], while Item(0) or Item(4)
// throws a bad-index error. A stored object that is not an element casts to nullptr.
Ptr<dd::IDDArrayElement> ArrayElementListNode::Item(std::int32_t position) {
  Enter("Item", position);
  const auto& items = *ListItems();
  if (position < 1 || position > static_cast<std::int32_t>(items.size())) {
    throw dd::Error(dd::hresult::kBadIndex, "IDDArrayElementList.Item",
                    "no element at position " + std::to_string(position));
  }
  return std::dynamic_pointer_cast<dd::IDDArrayElement>(items[static_cast<std::size_t>(position - 1)].AsObject());
}

// An element whose index was never put reads as 0.
std::int16_t ArrayElementNode::get_Index() {
  Enter("get_Index");
  const Slot* slot = Find("Index");
  return slot ? slot->value.AsInteger() : std::int16_t{0};
}

void ArrayElementNode::put_Index(std::int16_t index) { Put("Index", Variant::Integer(index)); }

void ArrayElementNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { PutRef("Ref", ref); }

void ArrayElementNode::put_Description(std::string_view text) {
  Put("Description", Variant::String(std::string(text)));
}

void ArrayElementNode::put_Help(std::string_view text) { Put("Help", Variant::String(std::string(text))); }

ItemArrayNode::ItemArrayNode(std::shared_ptr<ModelState> s) : ItemNode(s, "IDDItemArray") {
  Preset("Elements", std::make_shared<ArrayElementListNode>(s));
}

void ItemArrayNode::put_Help(std::string_view text) { Put("Help", Variant::String(std::string(text))); }

Ptr<dd::IDDArrayElementList> ItemArrayNode::get_Elements() { return GetRef<dd::IDDArrayElementList>("Elements"); }

void ItemArrayNode::putref_Elements(const Ptr<dd::IDDArrayElementList>& list) { PutRef("Elements", list); }

void ItemArrayNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

Ptr<dd::IDDItem> ItemArrayNode::get_AsItem() { return AsItem(); }

// A non-numeric Variant throws a type mismatch naming its kind. The first element whose stored
// Index equals the number wins; no match gives nullptr.
Ptr<ItemRefNode> ItemArrayNode::ElementRef(const Variant& index) const {
  const auto wanted = index.Number();
  if (!wanted) {
    throw dd::Error(dd::hresult::kTypeMismatch, "IDDKernel.GetArrayElement",
                    "the index is a " + std::string(dd::VariantKindName(index.Kind())) + ", not a number");
  }
  const auto list = std::dynamic_pointer_cast<ListNode>(Child("Elements"));
  // putref_Elements may have replaced the preset list with one that is not a ListNode; then the
  // cast fails and nothing is found.
  if (!list) return nullptr;
  for (const auto& element : list->Nodes()) {
    const Slot* slot = element->Find("Index");
    if (slot && slot->value.AsInteger() == *wanted)
      return std::dynamic_pointer_cast<ItemRefNode>(element->Child("Ref"));
  }
  return nullptr;
}

HartCollectionNode::HartCollectionNode(std::shared_ptr<ModelState> s) : ItemNode(s, "IDDHartCollection") {
  Preset("Members", std::make_shared<HartCollectionMemberListNode>(s));
}

void HartCollectionNode::put_Label(std::string_view text) { Put("Label", Variant::String(std::string(text))); }

Ptr<dd::IDDHartCollectionMemberList> HartCollectionNode::get_Members() {
  return GetRef<dd::IDDHartCollectionMemberList>("Members");
}

void HartCollectionNode::putref_Members(const Ptr<dd::IDDHartCollectionMemberList>& list) { PutRef("Members", list); }

void HartCollectionNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

Ptr<dd::IDDItem> HartCollectionNode::get_AsItem() { return AsItem(); }

// The stored Name must match exactly; the first member with that name wins, and a missing list or
// no match gives nullptr.
Ptr<ItemRefNode> HartCollectionNode::MemberRef(std::string_view name) const {
  const auto list = std::dynamic_pointer_cast<ListNode>(Child("Members"));
  if (!list) return nullptr;
  for (const auto& member : list->Nodes()) {
    const Slot* slot = member->Find("Name");
    if (slot && slot->value.AsString() == name) return std::dynamic_pointer_cast<ItemRefNode>(member->Child("Ref"));
  }
  return nullptr;
}

// Unlike element lists, members take no position and are appended in call order.
void HartCollectionMemberListNode::Add(const Ptr<dd::IDDHartCollectionMember>& member) {
  Enter("Add");
  if (!member) throw dd::Error(dd::hresult::kPointer, "IDDHartCollectionMemberList.Add", "no member given");
  Append(Own(member, "Add"));
}

void HartCollectionMemberNode::put_Name(std::string_view name) { Put("Name", Variant::String(std::string(name))); }

void HartCollectionMemberNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { PutRef("Ref", ref); }

void HartCollectionMemberNode::put_Description(std::string_view text) {
  Put("Description", Variant::String(std::string(text)));
}

void HartCollectionMemberNode::put_Help(std::string_view text) { Put("Help", Variant::String(std::string(text))); }

}  // namespace refhost
