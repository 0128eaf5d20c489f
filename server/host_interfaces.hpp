// Every host interface the component calls, by name: the list both sides of COM
// generate their per-interface pieces from.
#pragma once

// clang-format off
#define DD_HOST_INTERFACES(X)                                                                       \
  X(IDDItemRef) X(IDDItem) X(IDDItemList) X(IDDRefList) X(IDDDiagnostics) X(IDDHostComponentModel)  \
  X(IDDKernel) X(IDDVariable) X(IDDVariableType) X(IDDEnumValue) X(IDDBitEnumValue)                 \
  X(IDDBitEnumStatus) X(IDDOutputClassList) X(IDDOutputClass) X(IDDVariableClassFlags)              \
  X(IDDValueList) X(IDDHartCommand) X(IDDTransactionList) X(IDDTransaction) X(IDDDataItemList)      \
  X(IDDDataItem) X(IDDResponseCodeList) X(IDDResponseCode) X(IDDMenu) X(IDDMenuItemList)            \
  X(IDDMenuItem) X(IDDMethod) X(IDDMethodClassFlags) X(IDDRefreshRelation) X(IDDUnitRelation)       \
  X(IDDRefCollection) X(IDDItemArray) X(IDDArrayElementList) X(IDDArrayElement)                     \
  X(IDDHartCollection) X(IDDHartCollectionMemberList) X(IDDHartCollectionMember) X(IDDBuiltins)     \
  X(IDDLocalCharArray) X(IKeyedCollection)
// clang-format on
