/*
 * Implements menus, menu entry lists and menu entries by storing their values in named slots of
 * the underlying node. Menus are items whose reference must be defined, entry lists insert by
 * position, and an entry's flags are stored by index.
 */
#include "refhost/menu_objects.hpp"

namespace refhost {

Ptr<dd::IDDMenuItemList> MenuNode::get_Items() { return GetRef<dd::IDDMenuItemList>("Items"); }

void MenuNode::putref_Items(const Ptr<dd::IDDMenuItemList>& list) { PutRef("Items", list); }

void MenuNode::put_Label(std::string_view text) { Put("Label", Variant::String(std::string(text))); }

void MenuNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

Ptr<dd::IDDItem> MenuNode::get_AsItem() { return AsItem(); }

void MenuItemListNode::Add(const Ptr<dd::IDDMenuItem>& entry, std::int32_t before, std::int32_t after) {
  // The call is logged before any check, so rejected calls are recorded too.
  Enter("Add", before, after);
  // A null entry is refused before it reaches Own or the list.
  if (!entry) throw dd::Error(dd::hresult::kPointer, "IDDMenuItemList.Add", "no menu entry given");
  Insert(Own(entry, "Add"), before, after, "Add");
}

void MenuItemNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { PutRef("Ref", ref); }

void MenuItemNode::put_Flag(std::int32_t index, bool value) {
  Enter("put_Flag", index, value);
  // Indexes above 1 fail the check, so only flags up to index 1 are stored.
  CheckIndex("Flag", index, 1);
  StoreIndexed("Flag", index, Variant::Boolean(value));
}

}  // namespace refhost
