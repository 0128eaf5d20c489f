// One face kind per host interface (defined in the faces_*.cpp files).
#pragma once

#include "refhost/com/node_object.hpp"

namespace refhost::com {

#define DD_FACE_KINDS(X)                                                                                              \
  X(IDDItemRef)                                                                                                       \
  X(IDDItem)                                                                                                          \
  X(IDDItemList)                                                                                                      \
  X(IDDRefList)                                                                                                       \
  X(IDDDiagnostics) X(IDDHostComponentModel) X(IDDKernel) X(IDDVariable) X(IDDVariableType) X(IDDEnumValue)           \
      X(IDDBitEnumValue) X(IDDBitEnumStatus) X(IDDOutputClassList) X(IDDOutputClass) X(IDDVariableClassFlags)         \
          X(IDDValueList) X(IDDHartCommand) X(IDDTransactionList) X(IDDTransaction) X(IDDDataItemList) X(IDDDataItem) \
              X(IDDResponseCodeList) X(IDDResponseCode) X(IDDMenu) X(IDDMenuItemList) X(IDDMenuItem) X(IDDMethod)     \
                  X(IDDMethodClassFlags) X(IDDRefreshRelation) X(IDDUnitRelation) X(IDDRefCollection) X(IDDItemArray) \
                      X(IDDArrayElementList) X(IDDArrayElement) X(IDDHartCollection) X(IDDHartCollectionMemberList)   \
                          X(IDDHartCollectionMember) X(IDDBuiltins) X(IDDBuiltinsExtension) X(IDDLocalCharArray)      \
                              X(IKeyedCollection)
#define DD_DECLARE_KIND(I) FaceKind I##Kind();
DD_FACE_KINDS(DD_DECLARE_KIND)
#undef DD_DECLARE_KIND

}  // namespace refhost::com
