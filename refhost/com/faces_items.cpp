// Faces of commands, menus, relations, item arrays and collections.
#include "refhost/com/face_macros.hpp"
#include "refhost/com/faces.hpp"

namespace refhost::com {

// Members here match HartCommandNode's port members by name; Transactions has a getter but no
// putref because the node presets that list in its constructor.
DD_FACE_BEGIN(IDDHartCommand)
DD_PUT_LONG(Number)
DD_GET_OBJ(Transactions, IDDTransactionList)
DD_GET_OBJ(ResponseCodes, IDDResponseCodeList)
DD_PUTREF(ResponseCodes, IDDResponseCodeList)
DD_PUTREF(Ref, IDDItemRef)
DD_PUT_LONG(Operation)
DD_GET_OBJ(AsItem, IDDItem)
DD_FACE_END(IDDHartCommand)

DD_FACE_BEGIN(IDDTransactionList)
// The host's own member before Add; the component never calls it.
HRESULT STDMETHODCALLTYPE get_Count(LONG* out) override {
  // A null out pointer fails with E_POINTER and error info before anything is written.
  if (!out) return Missing();
  *out = 0;
  // The count is set to 0 first, so a caller that ignores the failure still reads a defined value.
  return E_NOTIMPL;
}
// One-argument Add, matching TransactionListNode::Add; the data-item list uses the three-argument
// form with before and after positions, as DataItemListNode::Add does.
DD_ADD1(IDDTransaction)
DD_FACE_END(IDDTransactionList)

DD_FACE_BEGIN(IDDTransaction)
DD_PUT_LONG(Number)
DD_GET_OBJ(Request, IDDDataItemList)
DD_PUTREF(Request, IDDDataItemList)
DD_GET_OBJ(Reply, IDDDataItemList)
DD_PUTREF(Reply, IDDDataItemList)
DD_FACE_END(IDDTransaction)

DD_FACE_BEGIN(IDDDataItemList)
DD_ADD3(IDDDataItem)
DD_FACE_END(IDDDataItemList)

DD_FACE_BEGIN(IDDDataItem)
DD_PUT_LONG(Mask)
DD_PUT_BOOL(IsIndex)
DD_PUT_BOOL(IsInfo)
DD_PUT_LONG(DataKind)
DD_PUT_VARIANT(Value)
DD_PUTREF(Ref, IDDItemRef)
DD_FACE_END(IDDDataItem)

DD_FACE_BEGIN(IDDResponseCodeList)
DD_ADD1(IDDResponseCode)
DD_FACE_END(IDDResponseCodeList)

DD_FACE_BEGIN(IDDResponseCode)
DD_PUT_LONG(Code)
DD_PUT_TEXT(Description)
DD_PUT_TEXT(Help)
DD_PUT_LONG(Type)
DD_FACE_END(IDDResponseCode)

DD_FACE_BEGIN(IDDMenu)
DD_GET_OBJ(Items, IDDMenuItemList)
DD_PUTREF(Items, IDDMenuItemList)
DD_PUT_TEXT(Label)
DD_REF_AND_ITEM()
DD_FACE_END(IDDMenu)

DD_FACE_BEGIN(IDDMenuItemList)
DD_ADD3(IDDMenuItem)
DD_FACE_END(IDDMenuItemList)

DD_FACE_BEGIN(IDDMenuItem)
DD_PUTREF(Ref, IDDItemRef)
DD_PUT_INDEXED_BOOL(Flag)
DD_FACE_END(IDDMenuItem)

DD_FACE_BEGIN(IDDRefCollection)
DD_ADD1(IDDItemRef)
DD_FACE_END(IDDRefCollection)

DD_FACE_BEGIN(IDDRefreshRelation)
DD_GET_OBJ(UpdateList, IDDRefCollection)
DD_PUTREF(UpdateList, IDDRefCollection)
DD_GET_OBJ(WatchList, IDDRefCollection)
DD_PUTREF(WatchList, IDDRefCollection)
DD_REF_AND_ITEM()
DD_FACE_END(IDDRefreshRelation)

DD_FACE_BEGIN(IDDUnitRelation)
DD_PUTREF(UnitVariable, IDDItemRef)
DD_GET_OBJ(Dependents, IDDRefCollection)
DD_PUTREF(Dependents, IDDRefCollection)
DD_REF_AND_ITEM()
DD_FACE_END(IDDUnitRelation)

DD_FACE_BEGIN(IDDItemArray)
DD_PUT_TEXT(Help)
DD_GET_OBJ(Elements, IDDArrayElementList)
DD_PUTREF(Elements, IDDArrayElementList)
DD_REF_AND_ITEM()
DD_FACE_END(IDDItemArray)

DD_FACE_BEGIN(IDDArrayElementList)
DD_ADD3(IDDArrayElement)
DD_GET_VALUE(Count, LONG, static_cast<LONG>)
HRESULT STDMETHODCALLTYPE Item(LONG position, ::IDDArrayElement** out) override {
  // Null out is refused; otherwise it is cleared so that a throw from the port call inside Do
  // leaves the caller holding null.
  if (!out) return Missing();
  *out = nullptr;
  // Do maps any exception to an HRESULT through Boundary; Out gives the element a fresh COM
  // identity queried for IDDArrayElement, or null if the port returned none.
  return Do([&] { Out(port().Item(position), out); });
}
DD_FACE_END(IDDArrayElementList)

DD_FACE_BEGIN(IDDArrayElement)
DD_GET_VALUE(Index, SHORT, static_cast<SHORT>)
DD_PUT_SHORT(Index)
DD_PUTREF(Ref, IDDItemRef)
DD_PUT_TEXT(Description)
DD_PUT_TEXT(Help)
DD_FACE_END(IDDArrayElement)

DD_FACE_BEGIN(IDDHartCollection)
DD_PUT_TEXT(Label)
DD_GET_OBJ(Members, IDDHartCollectionMemberList)
DD_PUTREF(Members, IDDHartCollectionMemberList)
DD_REF_AND_ITEM()
DD_FACE_END(IDDHartCollection)

DD_FACE_BEGIN(IDDHartCollectionMemberList)
DD_ADD1(IDDHartCollectionMember)
DD_FACE_END(IDDHartCollectionMemberList)

DD_FACE_BEGIN(IDDHartCollectionMember)
DD_PUT_TEXT(Name)
DD_PUTREF(Ref, IDDItemRef)
DD_PUT_TEXT(Description)
DD_PUT_TEXT(Help)
DD_FACE_END(IDDHartCollectionMember)

}  // namespace refhost::com
