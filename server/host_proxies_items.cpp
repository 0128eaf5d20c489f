// Proxies of commands, menus, relations, item arrays and collections.
#include <type_traits>

#include "server/host_proxy_macros.hpp"

namespace dd::com {
namespace {

// Host list insertion: the two positions go by reference.
template <class C, class E>
void AddAt(HRESULT (STDMETHODCALLTYPE C::*m)(E*, long*, long*), C* list, std::type_identity_t<E>* entry,
           std::int32_t before, std::int32_t after, std::string_view interfaceName) {
  long b = before;
  long a = after;
  Check((list->*m)(entry, &b, &a), interfaceName, "Add");
}

}  // namespace

DD_PROXY_BEGIN(IDDHartCommand)
void put_Number(std::int32_t number) override { Call(&::IDDHartCommand::put_Number, "Number", Arg(number)); }
Ptr<dd::IDDTransactionList> get_Transactions() override {
  return Get(&::IDDHartCommand::get_Transactions, "Transactions");
}
Ptr<dd::IDDResponseCodeList> get_ResponseCodes() override {
  return Get(&::IDDHartCommand::get_ResponseCodes, "ResponseCodes");
}
void putref_ResponseCodes(const Ptr<dd::IDDResponseCodeList>& list) override {
  Call(&::IDDHartCommand::putref_ResponseCodes, "ResponseCodes", Arg(list));
}
void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override { Call(&::IDDHartCommand::putref_Ref, "Ref", Arg(ref)); }
void put_Operation(std::int32_t operation) override {
  Call(&::IDDHartCommand::put_Operation, "Operation", Arg(operation));
}
Ptr<dd::IDDItem> get_AsItem() override { return Get(&::IDDHartCommand::get_AsItem, "AsItem"); }
DD_PROXY_END(IDDHartCommand)

DD_PROXY_BEGIN(IDDTransactionList)
void Add(const Ptr<dd::IDDTransaction>& transaction) override {
  Call(&::IDDTransactionList::Add, "Add", Arg(transaction));
}
DD_PROXY_END(IDDTransactionList)

DD_PROXY_BEGIN(IDDTransaction)
void put_Number(std::int32_t number) override { Call(&::IDDTransaction::put_Number, "Number", Arg(number)); }
Ptr<dd::IDDDataItemList> get_Request() override { return Get(&::IDDTransaction::get_Request, "Request"); }
void putref_Request(const Ptr<dd::IDDDataItemList>& list) override {
  Call(&::IDDTransaction::putref_Request, "Request", Arg(list));
}
Ptr<dd::IDDDataItemList> get_Reply() override { return Get(&::IDDTransaction::get_Reply, "Reply"); }
void putref_Reply(const Ptr<dd::IDDDataItemList>& list) override {
  Call(&::IDDTransaction::putref_Reply, "Reply", Arg(list));
}
DD_PROXY_END(IDDTransaction)

DD_PROXY_BEGIN(IDDDataItemList)
void Add(const Ptr<dd::IDDDataItem>& item, std::int32_t before, std::int32_t after) override {
  AddAt(&::IDDDataItemList::Add, com(), Arg(item), before, after, "IDDDataItemList");
}
DD_PROXY_END(IDDDataItemList)

DD_PROXY_BEGIN(IDDDataItem)
void put_Mask(std::int32_t mask) override { Call(&::IDDDataItem::put_Mask, "Mask", Arg(mask)); }
void put_IsIndex(bool value) override { Call(&::IDDDataItem::put_IsIndex, "IsIndex", ArgBool(value)); }
void put_IsInfo(bool value) override { Call(&::IDDDataItem::put_IsInfo, "IsInfo", ArgBool(value)); }
void put_DataKind(std::int32_t kind) override { Call(&::IDDDataItem::put_DataKind, "DataKind", Arg(kind)); }
void put_Value(const Variant& value) override { Call(&::IDDDataItem::put_Value, "Value", ArgVariant(value)); }
void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override { Call(&::IDDDataItem::putref_Ref, "Ref", Arg(ref)); }
DD_PROXY_END(IDDDataItem)

DD_PROXY_BEGIN(IDDResponseCodeList)
void Add(const Ptr<dd::IDDResponseCode>& code) override { Call(&::IDDResponseCodeList::Add, "Add", Arg(code)); }
DD_PROXY_END(IDDResponseCodeList)

DD_PROXY_BEGIN(IDDResponseCode)
void put_Code(std::int32_t code) override { Call(&::IDDResponseCode::put_Code, "Code", Arg(code)); }
void put_Description(const std::string& text) override {
  Call(&::IDDResponseCode::put_Description, "Description", Arg(text));
}
void put_Help(const std::string& text) override { Call(&::IDDResponseCode::put_Help, "Help", Arg(text)); }
void put_Type(std::int32_t type) override { Call(&::IDDResponseCode::put_Type, "Type", Arg(type)); }
DD_PROXY_END(IDDResponseCode)

DD_PROXY_BEGIN(IDDMenu)
Ptr<dd::IDDMenuItemList> get_Items() override { return Get(&::IDDMenu::get_Items, "Items"); }
void putref_Items(const Ptr<dd::IDDMenuItemList>& list) override { Call(&::IDDMenu::putref_Items, "Items", Arg(list)); }
void put_Label(const std::string& text) override { Call(&::IDDMenu::put_Label, "Label", Arg(text)); }
void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override { Call(&::IDDMenu::putref_Ref, "Ref", Arg(ref)); }
Ptr<dd::IDDItem> get_AsItem() override { return Get(&::IDDMenu::get_AsItem, "AsItem"); }
DD_PROXY_END(IDDMenu)

DD_PROXY_BEGIN(IDDMenuItemList)
void Add(const Ptr<dd::IDDMenuItem>& entry, std::int32_t before, std::int32_t after) override {
  AddAt(&::IDDMenuItemList::Add, com(), Arg(entry), before, after, "IDDMenuItemList");
}
DD_PROXY_END(IDDMenuItemList)

DD_PROXY_BEGIN(IDDMenuItem)
void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override { Call(&::IDDMenuItem::putref_Ref, "Ref", Arg(ref)); }
void put_Flag(std::int32_t index, bool value) override {
  Call(&::IDDMenuItem::put_Flag, "Flag", Arg(index), ArgBool(value));
}
DD_PROXY_END(IDDMenuItem)

DD_PROXY_BEGIN(IDDRefCollection)
void Add(const Ptr<dd::IDDItemRef>& ref) override { Call(&::IDDRefCollection::Add, "Add", Arg(ref)); }
DD_PROXY_END(IDDRefCollection)

DD_PROXY_BEGIN(IDDRefreshRelation)
Ptr<dd::IDDRefCollection> get_UpdateList() override { return Get(&::IDDRefreshRelation::get_UpdateList, "UpdateList"); }
void putref_UpdateList(const Ptr<dd::IDDRefCollection>& list) override {
  Call(&::IDDRefreshRelation::putref_UpdateList, "UpdateList", Arg(list));
}
Ptr<dd::IDDRefCollection> get_WatchList() override { return Get(&::IDDRefreshRelation::get_WatchList, "WatchList"); }
void putref_WatchList(const Ptr<dd::IDDRefCollection>& list) override {
  Call(&::IDDRefreshRelation::putref_WatchList, "WatchList", Arg(list));
}
void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override { Call(&::IDDRefreshRelation::putref_Ref, "Ref", Arg(ref)); }
Ptr<dd::IDDItem> get_AsItem() override { return Get(&::IDDRefreshRelation::get_AsItem, "AsItem"); }
DD_PROXY_END(IDDRefreshRelation)

DD_PROXY_BEGIN(IDDUnitRelation)
void putref_UnitVariable(const Ptr<dd::IDDItemRef>& ref) override {
  Call(&::IDDUnitRelation::putref_UnitVariable, "UnitVariable", Arg(ref));
}
Ptr<dd::IDDRefCollection> get_Dependents() override { return Get(&::IDDUnitRelation::get_Dependents, "Dependents"); }
void putref_Dependents(const Ptr<dd::IDDRefCollection>& list) override {
  Call(&::IDDUnitRelation::putref_Dependents, "Dependents", Arg(list));
}
void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override { Call(&::IDDUnitRelation::putref_Ref, "Ref", Arg(ref)); }
Ptr<dd::IDDItem> get_AsItem() override { return Get(&::IDDUnitRelation::get_AsItem, "AsItem"); }
DD_PROXY_END(IDDUnitRelation)

DD_PROXY_BEGIN(IDDItemArray)
void put_Help(const std::string& text) override { Call(&::IDDItemArray::put_Help, "Help", Arg(text)); }
Ptr<dd::IDDArrayElementList> get_Elements() override { return Get(&::IDDItemArray::get_Elements, "Elements"); }
void putref_Elements(const Ptr<dd::IDDArrayElementList>& list) override {
  Call(&::IDDItemArray::putref_Elements, "Elements", Arg(list));
}
void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override { Call(&::IDDItemArray::putref_Ref, "Ref", Arg(ref)); }
Ptr<dd::IDDItem> get_AsItem() override { return Get(&::IDDItemArray::get_AsItem, "AsItem"); }
DD_PROXY_END(IDDItemArray)

DD_PROXY_BEGIN(IDDArrayElementList)
void Add(const Ptr<dd::IDDArrayElement>& element, std::int32_t before, std::int32_t after) override {
  AddAt(&::IDDArrayElementList::Add, com(), Arg(element), before, after, "IDDArrayElementList");
}
std::int32_t get_Count() override { return Get(&::IDDArrayElementList::get_Count, "Count"); }
Ptr<dd::IDDArrayElement> Item(std::int32_t position) override {
  ::IDDArrayElement* raw = nullptr;
  Call(&::IDDArrayElementList::Item, "Item", Arg(position), &raw);
  return Take(raw);
}
DD_PROXY_END(IDDArrayElementList)

DD_PROXY_BEGIN(IDDArrayElement)
std::int16_t get_Index() override { return Get(&::IDDArrayElement::get_Index, "Index"); }
void put_Index(std::int16_t index) override { Call(&::IDDArrayElement::put_Index, "Index", Arg(index)); }
void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override { Call(&::IDDArrayElement::putref_Ref, "Ref", Arg(ref)); }
void put_Description(const std::string& text) override {
  Call(&::IDDArrayElement::put_Description, "Description", Arg(text));
}
void put_Help(const std::string& text) override { Call(&::IDDArrayElement::put_Help, "Help", Arg(text)); }
DD_PROXY_END(IDDArrayElement)

DD_PROXY_BEGIN(IDDHartCollection)
void put_Label(const std::string& text) override { Call(&::IDDHartCollection::put_Label, "Label", Arg(text)); }
Ptr<dd::IDDHartCollectionMemberList> get_Members() override {
  return Get(&::IDDHartCollection::get_Members, "Members");
}
void putref_Members(const Ptr<dd::IDDHartCollectionMemberList>& list) override {
  Call(&::IDDHartCollection::putref_Members, "Members", Arg(list));
}
void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override { Call(&::IDDHartCollection::putref_Ref, "Ref", Arg(ref)); }
Ptr<dd::IDDItem> get_AsItem() override { return Get(&::IDDHartCollection::get_AsItem, "AsItem"); }
DD_PROXY_END(IDDHartCollection)

DD_PROXY_BEGIN(IDDHartCollectionMemberList)
void Add(const Ptr<dd::IDDHartCollectionMember>& member) override {
  Call(&::IDDHartCollectionMemberList::Add, "Add", Arg(member));
}
DD_PROXY_END(IDDHartCollectionMemberList)

DD_PROXY_BEGIN(IDDHartCollectionMember)
void put_Name(const std::string& name) override { Call(&::IDDHartCollectionMember::put_Name, "Name", Arg(name)); }
void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override {
  Call(&::IDDHartCollectionMember::putref_Ref, "Ref", Arg(ref));
}
void put_Description(const std::string& text) override {
  Call(&::IDDHartCollectionMember::put_Description, "Description", Arg(text));
}
void put_Help(const std::string& text) override { Call(&::IDDHartCollectionMember::put_Help, "Help", Arg(text)); }
DD_PROXY_END(IDDHartCollectionMember)

}  // namespace dd::com
