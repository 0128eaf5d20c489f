// The host's object-creation service on Windows.
#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

#include "server/host_class_ids.hpp"
#include "server/host_proxies.hpp"

namespace dd::com {
namespace {

template <class Port>
Ptr<HostObject> CreateAs(const CLSID& classId) {
  ComPtr<typename ComOf<Port>::type> object;
  Check(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, __uuidof(typename ComOf<Port>::type),
                         reinterpret_cast<void**>(object.put())),
        "CreateObject", InfoOf(ClassOf<Port>::value).interfaceName);
  return Wrap(std::move(object));
}

}  // namespace

Ptr<HostObject> ComHostObjects::Create(HostClass cls) {
  const CLSID id = ClassIdOf(cls);
  switch (cls) {
#define DD_CREATE(C, I) \
  case HostClass::C: return CreateAs<dd::I>(id);
    DD_CREATE(ItemRef, IDDItemRef)
    DD_CREATE(RefList, IDDRefList)
    DD_CREATE(Variable, IDDVariable)
    DD_CREATE(VariableType, IDDVariableType)
    DD_CREATE(EnumValue, IDDEnumValue)
    DD_CREATE(BitEnumValue, IDDBitEnumValue)
    DD_CREATE(BitEnumStatus, IDDBitEnumStatus)
    DD_CREATE(OutputClassList, IDDOutputClassList)
    DD_CREATE(OutputClass, IDDOutputClass)
    DD_CREATE(ValueList, IDDValueList)
    DD_CREATE(HartCommand, IDDHartCommand)
    DD_CREATE(Transaction, IDDTransaction)
    DD_CREATE(DataItemList, IDDDataItemList)
    DD_CREATE(DataItem, IDDDataItem)
    DD_CREATE(ResponseCodeList, IDDResponseCodeList)
    DD_CREATE(ResponseCode, IDDResponseCode)
    DD_CREATE(Menu, IDDMenu)
    DD_CREATE(MenuItemList, IDDMenuItemList)
    DD_CREATE(MenuItem, IDDMenuItem)
    DD_CREATE(Method, IDDMethod)
    DD_CREATE(RefreshRelation, IDDRefreshRelation)
    DD_CREATE(UnitRelation, IDDUnitRelation)
    DD_CREATE(RefCollection, IDDRefCollection)
    DD_CREATE(ItemArray, IDDItemArray)
    DD_CREATE(ArrayElementList, IDDArrayElementList)
    DD_CREATE(ArrayElement, IDDArrayElement)
    DD_CREATE(HartCollection, IDDHartCollection)
    DD_CREATE(HartCollectionMemberList, IDDHartCollectionMemberList)
    DD_CREATE(HartCollectionMember, IDDHartCollectionMember)
    DD_CREATE(LocalCharArray, IDDLocalCharArray)
    DD_CREATE(KeyedCollection, IKeyedCollection)
#undef DD_CREATE
  }
  throw Error(hresult::kInvalidArg, "CreateObject", "no such host class");
}

}  // namespace dd::com
