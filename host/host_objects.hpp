// The object-creation service: every host object the component creates comes from
// here. On Windows it is CoCreateInstance with the class identifiers below; the
// reference host creates its own objects.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "host/arrays.hpp"
#include "host/commands.hpp"
#include "host/item_kind.hpp"
#include "host/menus.hpp"
#include "host/methods.hpp"
#include "host/model.hpp"
#include "host/relations.hpp"
#include "host/variables.hpp"

namespace dd {

enum class HostClass {
  ItemRef,
  RefList,
  Variable,
  VariableType,
  EnumValue,
  BitEnumValue,
  BitEnumStatus,
  OutputClassList,
  OutputClass,
  ValueList,
  HartCommand,
  Transaction,
  DataItemList,
  DataItem,
  ResponseCodeList,
  ResponseCode,
  Menu,
  MenuItemList,
  MenuItem,
  Method,
  RefreshRelation,
  UnitRelation,
  RefCollection,
  ItemArray,
  ArrayElementList,
  ArrayElement,
  HartCollection,
  HartCollectionMemberList,
  HartCollectionMember,
  LocalCharArray,
  KeyedCollection,
};

struct HostClassInfo {
  HostClass cls;
  std::string_view interfaceName;
  // Class identifier of the host library, where the description names one; the
  // others are the host library's own choice.
  std::string_view classId;
};

inline constexpr std::array<HostClassInfo, 31> kHostClasses = {{
    {HostClass::ItemRef, "IDDItemRef", "{65488EEC-01BE-11D5-8151-00E0291221F9}"},
    {HostClass::RefList, "IDDRefList", "{EC22478D-7E13-42C3-88D6-1C2F7F7BD7D6}"},
    {HostClass::Variable, "IDDVariable", "{9439C1CD-5332-4AA2-B705-0C7CE8D76C5C}"},
    {HostClass::VariableType, "IDDVariableType", ""},
    {HostClass::EnumValue, "IDDEnumValue", ""},
    {HostClass::BitEnumValue, "IDDBitEnumValue", ""},
    {HostClass::BitEnumStatus, "IDDBitEnumStatus", ""},
    {HostClass::OutputClassList, "IDDOutputClassList", ""},
    {HostClass::OutputClass, "IDDOutputClass", ""},
    {HostClass::ValueList, "IDDValueList", ""},
    {HostClass::HartCommand, "IDDHartCommand", "{7FE08CD9-8894-42E4-A37C-0BBC3F9039AC}"},
    {HostClass::Transaction, "IDDTransaction", "{00E086B6-4473-4BF2-8709-F2CDDFCBDDBA}"},
    {HostClass::DataItemList, "IDDDataItemList", "{E05427C9-9DB2-42D8-A784-1BE6D95F746F}"},
    {HostClass::DataItem, "IDDDataItem", "{1C8B6558-86FF-40F5-B6ED-249E01C8CC95}"},
    {HostClass::ResponseCodeList, "IDDResponseCodeList", "{D8318A64-A02D-4328-9B32-BD0C4CD7FB81}"},
    {HostClass::ResponseCode, "IDDResponseCode", "{6F93FF7B-373A-4C35-B3FA-921B4192D48F}"},
    {HostClass::Menu, "IDDMenu", "{895D9BBF-60CF-43B4-99AC-1D859886F197}"},
    {HostClass::MenuItemList, "IDDMenuItemList", "{A9551AD8-4A7E-4A6A-B399-08494AA883EE}"},
    {HostClass::MenuItem, "IDDMenuItem", "{23EB8919-16AC-49A2-AE17-820700CDBBAE}"},
    {HostClass::Method, "IDDMethod", "{8FF1A18B-9D0C-4492-ABCD-C386B04BE0D0}"},
    {HostClass::RefreshRelation, "IDDRefreshRelation", "{96B5A483-EC4D-49DD-930F-7C717C321345}"},
    {HostClass::UnitRelation, "IDDUnitRelation", "{774D5FC1-422A-4C3B-B535-29AEDE3560E5}"},
    {HostClass::RefCollection, "IDDRefCollection", "{783E1629-A8B3-47BD-8EB0-2741B691899A}"},
    {HostClass::ItemArray, "IDDItemArray", "{BE1E614C-0FA8-4638-B34B-10CA56119801}"},
    {HostClass::ArrayElementList, "IDDArrayElementList", "{5C38D006-B8E9-47C6-92D7-6BD6A02ABB1B}"},
    {HostClass::ArrayElement, "IDDArrayElement", "{A735CAD4-A5E8-4EDA-BEC2-BF8784B4EF7C}"},
    {HostClass::HartCollection, "IDDHartCollection", "{C39E2F1C-0733-40A0-BE6F-4AAFCD6ED4A4}"},
    {HostClass::HartCollectionMemberList, "IDDHartCollectionMemberList", "{4469DF0B-86F4-46C4-9268-AA6B98007E1D}"},
    {HostClass::HartCollectionMember, "IDDHartCollectionMember", "{0D421E5D-A704-4336-A2A0-46954B691A64}"},
    {HostClass::LocalCharArray, "IDDLocalCharArray", "{C9D4A58F-145C-48BC-86C2-70F89035F427}"},
    {HostClass::KeyedCollection, "IKeyedCollection", ""},
}};

constexpr const HostClassInfo& InfoOf(HostClass cls) { return kHostClasses[static_cast<std::size_t>(cls)]; }

class IHostObjects {
 public:
  virtual ~IHostObjects() = default;
  virtual Ptr<HostObject> Create(HostClass cls) = 0;
};

// The host class that creating an interface I means.
template <class I>
struct ClassOf;
#define DD_CLASS_OF(I, C)                            \
  template <>                                        \
  struct ClassOf<I> {                                \
    static constexpr HostClass value = HostClass::C; \
  }
DD_CLASS_OF(IDDItemRef, ItemRef);
DD_CLASS_OF(IDDRefList, RefList);
DD_CLASS_OF(IDDVariable, Variable);
DD_CLASS_OF(IDDVariableType, VariableType);
DD_CLASS_OF(IDDEnumValue, EnumValue);
DD_CLASS_OF(IDDBitEnumValue, BitEnumValue);
DD_CLASS_OF(IDDBitEnumStatus, BitEnumStatus);
DD_CLASS_OF(IDDOutputClassList, OutputClassList);
DD_CLASS_OF(IDDOutputClass, OutputClass);
DD_CLASS_OF(IDDValueList, ValueList);
DD_CLASS_OF(IDDHartCommand, HartCommand);
DD_CLASS_OF(IDDTransaction, Transaction);
DD_CLASS_OF(IDDDataItemList, DataItemList);
DD_CLASS_OF(IDDDataItem, DataItem);
DD_CLASS_OF(IDDResponseCodeList, ResponseCodeList);
DD_CLASS_OF(IDDResponseCode, ResponseCode);
DD_CLASS_OF(IDDMenu, Menu);
DD_CLASS_OF(IDDMenuItemList, MenuItemList);
DD_CLASS_OF(IDDMenuItem, MenuItem);
DD_CLASS_OF(IDDMethod, Method);
DD_CLASS_OF(IDDRefreshRelation, RefreshRelation);
DD_CLASS_OF(IDDUnitRelation, UnitRelation);
DD_CLASS_OF(IDDRefCollection, RefCollection);
DD_CLASS_OF(IDDItemArray, ItemArray);
DD_CLASS_OF(IDDArrayElementList, ArrayElementList);
DD_CLASS_OF(IDDArrayElement, ArrayElement);
DD_CLASS_OF(IDDHartCollection, HartCollection);
DD_CLASS_OF(IDDHartCollectionMemberList, HartCollectionMemberList);
DD_CLASS_OF(IDDHartCollectionMember, HartCollectionMember);
DD_CLASS_OF(IDDLocalCharArray, LocalCharArray);
DD_CLASS_OF(IKeyedCollection, KeyedCollection);
#undef DD_CLASS_OF

// Creates a new host object and asks it for interface I. A host that cannot
// create it, or hands back an object without I, fails the operation.
template <class I>
Ptr<I> New(IHostObjects& objects) {
  constexpr auto& info = InfoOf(ClassOf<I>::value);
  auto object = objects.Create(ClassOf<I>::value);
  if (!object) {
    throw Error(hresult::kPointer, "CreateObject",
                std::string("the host created no ") + std::string(info.interfaceName) + " object");
  }
  return Query<I>(object, "CreateObject",
                  [&] { return std::string("the new ") + std::string(info.interfaceName) + " object"; });
}

// A new item reference, already defined.
Ptr<IDDItemRef> NewRef(IHostObjects& objects, std::string_view name, ItemKind kind);

}  // namespace dd
