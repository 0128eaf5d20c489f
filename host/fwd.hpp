// Forward declarations of the host interfaces, so that headers can name each other.
#pragma once

#include "host/object.hpp"

namespace dd {

// These names are only declared here, not defined, so member_types.hpp can spell Ptr<X> in
// DD_PORT_IN_Obj and DD_PORT_OUT_Obj for any of them before the class itself is complete.
class IDDItemRef;
class IDDItem;
class IDDItemList;
class IDDRefList;
class IDDDiagnostics;
class IDDHostComponentModel;
class IDDKernel;
class IDDVariable;
class IDDVariableType;
class IDDEnumValue;
class IDDBitEnumValue;
class IDDBitEnumStatus;
class IDDOutputClassList;
class IDDOutputClass;
class IDDVariableClassFlags;
class IDDValueList;
class IDDHartCommand;
class IDDTransactionList;
class IDDTransaction;
class IDDDataItemList;
class IDDDataItem;
class IDDResponseCodeList;
class IDDResponseCode;
class IDDMenu;
class IDDMenuItemList;
class IDDMenuItem;
class IDDMethod;
class IDDMethodClassFlags;
class IDDRefreshRelation;
class IDDUnitRelation;
class IDDRefCollection;
class IDDItemArray;
class IDDArrayElementList;
class IDDArrayElement;
class IDDHartCollection;
class IDDHartCollectionMemberList;
class IDDHartCollectionMember;
class IDDBuiltins;
class IDDBuiltinsExtension;
class IDDLocalCharArray;
// A Ptr of an incomplete type can be held, copied and passed, but Query's dynamic_pointer_cast and
// any member call need the full class where they are used.
class IKeyedCollection;

}  // namespace dd
