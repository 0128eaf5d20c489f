// The host's object-creation service on Windows.
#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

#include "server/host_class_ids.hpp"
#include "server/host_proxies.hpp"

namespace dd::com {
namespace {

// Through the class object rather than CoCreateInstance, so that the error info of
// a failed creation is taken only where the class object says it gives it.
template <class Port>
Ptr<HostObject> CreateAs(const CLSID& classId) {
  using C = typename ComOf<Port>::type;
  const auto name = InfoOf(ClassOf<Port>::value).interfaceName;
  ComPtr<IClassFactory> factory;
  Check(CoGetClassObject(classId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                         reinterpret_cast<void**>(factory.put())),
        "CreateObject", name);
  ComPtr<C> object;
  Check(factory->CreateInstance(nullptr, __uuidof(C), reinterpret_cast<void**>(object.put())), factory.get(),
        IID_IClassFactory, "CreateObject", name);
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
