// Proxies of commands, menus, relations, item arrays and collections.
#include "server/host_proxy_macros.hpp"

namespace dd::com {

DD_PROXY_BEGIN(IDDHartCommand)
DD_PROXY_PUT_LONG(Number)
DD_PROXY_GET_OBJ(Transactions, IDDTransactionList)
DD_PROXY_GET_OBJ(ResponseCodes, IDDResponseCodeList)
DD_PROXY_PUTREF(ResponseCodes, IDDResponseCodeList)
DD_PROXY_PUTREF(Ref, IDDItemRef)
DD_PROXY_PUT_LONG(Operation)
DD_PROXY_GET_OBJ(AsItem, IDDItem)
DD_PROXY_END(IDDHartCommand)

DD_PROXY_BEGIN(IDDTransactionList)
DD_PROXY_ADD1(IDDTransaction)
DD_PROXY_END(IDDTransactionList)

DD_PROXY_BEGIN(IDDTransaction)
DD_PROXY_PUT_LONG(Number)
DD_PROXY_GET_OBJ(Request, IDDDataItemList)
DD_PROXY_PUTREF(Request, IDDDataItemList)
DD_PROXY_GET_OBJ(Reply, IDDDataItemList)
DD_PROXY_PUTREF(Reply, IDDDataItemList)
DD_PROXY_END(IDDTransaction)

DD_PROXY_BEGIN(IDDDataItemList)
DD_PROXY_ADD3(IDDDataItem)
DD_PROXY_END(IDDDataItemList)

DD_PROXY_BEGIN(IDDDataItem)
DD_PROXY_PUT_LONG(Mask)
DD_PROXY_PUT_BOOL(IsIndex)
DD_PROXY_PUT_BOOL(IsInfo)
DD_PROXY_PUT_LONG(DataKind)
DD_PROXY_PUT_VARIANT(Value)
DD_PROXY_PUTREF(Ref, IDDItemRef)
DD_PROXY_END(IDDDataItem)

DD_PROXY_BEGIN(IDDResponseCodeList)
DD_PROXY_ADD1(IDDResponseCode)
DD_PROXY_END(IDDResponseCodeList)

DD_PROXY_BEGIN(IDDResponseCode)
DD_PROXY_PUT_LONG(Code)
DD_PROXY_PUT_TEXT(Description)
DD_PROXY_PUT_TEXT(Help)
DD_PROXY_PUT_LONG(Type)
DD_PROXY_END(IDDResponseCode)

DD_PROXY_BEGIN(IDDMenu)
DD_PROXY_GET_OBJ(Items, IDDMenuItemList)
DD_PROXY_PUTREF(Items, IDDMenuItemList)
DD_PROXY_PUT_TEXT(Label)
DD_PROXY_REF_AND_ITEM()
DD_PROXY_END(IDDMenu)

DD_PROXY_BEGIN(IDDMenuItemList)
DD_PROXY_ADD3(IDDMenuItem)
DD_PROXY_END(IDDMenuItemList)

DD_PROXY_BEGIN(IDDMenuItem)
DD_PROXY_PUTREF(Ref, IDDItemRef)
DD_PROXY_PUT_INDEXED_BOOL(Flag)
DD_PROXY_END(IDDMenuItem)

DD_PROXY_BEGIN(IDDRefCollection)
DD_PROXY_ADD1(IDDItemRef)
DD_PROXY_END(IDDRefCollection)

DD_PROXY_BEGIN(IDDRefreshRelation)
DD_PROXY_GET_OBJ(UpdateList, IDDRefCollection)
DD_PROXY_PUTREF(UpdateList, IDDRefCollection)
DD_PROXY_GET_OBJ(WatchList, IDDRefCollection)
DD_PROXY_PUTREF(WatchList, IDDRefCollection)
DD_PROXY_REF_AND_ITEM()
DD_PROXY_END(IDDRefreshRelation)

DD_PROXY_BEGIN(IDDUnitRelation)
DD_PROXY_PUTREF(UnitVariable, IDDItemRef)
DD_PROXY_GET_OBJ(Dependents, IDDRefCollection)
DD_PROXY_PUTREF(Dependents, IDDRefCollection)
DD_PROXY_REF_AND_ITEM()
DD_PROXY_END(IDDUnitRelation)

DD_PROXY_BEGIN(IDDItemArray)
DD_PROXY_PUT_TEXT(Help)
DD_PROXY_GET_OBJ(Elements, IDDArrayElementList)
DD_PROXY_PUTREF(Elements, IDDArrayElementList)
DD_PROXY_REF_AND_ITEM()
DD_PROXY_END(IDDItemArray)

DD_PROXY_BEGIN(IDDArrayElementList)
DD_PROXY_ADD3(IDDArrayElement)
DD_PROXY_GET_VALUE(Count, std::int32_t)
Ptr<dd::IDDArrayElement> Item(std::int32_t position) override {
  return Take(Result<::IDDArrayElement*>(&::IDDArrayElementList::Item, "Item", Arg(position)));
}
DD_PROXY_END(IDDArrayElementList)

DD_PROXY_BEGIN(IDDArrayElement)
DD_PROXY_GET_VALUE(Index, std::int16_t)
DD_PROXY_PUT_SHORT(Index)
DD_PROXY_PUTREF(Ref, IDDItemRef)
DD_PROXY_PUT_TEXT(Description)
DD_PROXY_PUT_TEXT(Help)
DD_PROXY_END(IDDArrayElement)

DD_PROXY_BEGIN(IDDHartCollection)
DD_PROXY_PUT_TEXT(Label)
DD_PROXY_GET_OBJ(Members, IDDHartCollectionMemberList)
DD_PROXY_PUTREF(Members, IDDHartCollectionMemberList)
DD_PROXY_REF_AND_ITEM()
DD_PROXY_END(IDDHartCollection)

DD_PROXY_BEGIN(IDDHartCollectionMemberList)
DD_PROXY_ADD1(IDDHartCollectionMember)
DD_PROXY_END(IDDHartCollectionMemberList)

DD_PROXY_BEGIN(IDDHartCollectionMember)
DD_PROXY_PUT_TEXT(Name)
DD_PROXY_PUTREF(Ref, IDDItemRef)
DD_PROXY_PUT_TEXT(Description)
DD_PROXY_PUT_TEXT(Help)
DD_PROXY_END(IDDHartCollectionMember)

}  // namespace dd::com
