/*
 * Builds and drives a host whose objects all share one State. The constructor creates the
 * component model and keeps its item list, then creates a kernel and two reference lists, which
 * InitAll hands to each data-model operation. Before that, InitAll installs the command and
 * variable callbacks on the state. Create is the factory for every host class and logs each
 * request through HostCall. Fill, Connect and FillArraysAndCollections ask the data model to
 * compute attributes of registered items. AttachDevice or AttachLink choose how the state reaches
 * a device, ReadDevice copies a simulated device's parameters into the state's values, and Value
 * reads them back.
 */
#include "refhost/host.hpp"

#include "catalog/registration/init_operations.hpp"
#include "host/item_kind.hpp"
#include "refhost/array_objects.hpp"
#include "refhost/command_objects.hpp"
#include "refhost/menu_objects.hpp"
#include "refhost/method_objects.hpp"
#include "refhost/relation_objects.hpp"
#include "refhost/simulated_device.hpp"
#include "refhost/variable_objects.hpp"
#include "refhost/wire_device.hpp"
#include "shell/dd_data_model.hpp"

namespace refhost {

// Every node made here or by Create receives this same state, so item lists, values, links and
// callbacks are shared by all of them.
RefHost::RefHost() : state_(std::make_shared<State>()) {
  auto model = std::make_shared<ComponentModelNode>(state_);
  // The state holds the item list only weakly (KernelNode::Items locks it), so the list is kept
  // alive here and by the model.
  items_ = model->ItemList();
  model_ = model;
  kernel_ = std::make_shared<KernelNode>(state_);
  commandList_ = std::make_shared<RefListNode>(state_);
  relationList_ = std::make_shared<RefListNode>(state_);
}

Ptr<dd::HostObject> RefHost::Create(dd::HostClass cls) {
  using dd::HostClass;
  const auto& s = state_;
  // The call is logged before the switch, so a class with no case is still recorded before the
  // throw below.
  HostCall(*s, "Host", "Create", dd::InfoOf(cls).interfaceName);
  switch (cls) {
    case HostClass::ItemRef: return std::make_shared<ItemRefNode>(s);
    case HostClass::RefList: return std::make_shared<RefListNode>(s);
    case HostClass::Variable: return std::make_shared<VariableNode>(s);
    case HostClass::VariableType: return std::make_shared<VariableTypeNode>(s);
    case HostClass::EnumValue: return std::make_shared<EnumValueNode>(s);
    case HostClass::BitEnumValue: return std::make_shared<BitEnumValueNode>(s);
    case HostClass::BitEnumStatus: return std::make_shared<BitEnumStatusNode>(s);
    case HostClass::OutputClassList: return std::make_shared<OutputClassListNode>(s);
    case HostClass::OutputClass: return std::make_shared<OutputClassNode>(s);
    case HostClass::ValueList: return std::make_shared<ValueListNode>(s);
    case HostClass::HartCommand: return std::make_shared<HartCommandNode>(s);
    case HostClass::Transaction: return std::make_shared<TransactionNode>(s);
    case HostClass::DataItemList: return std::make_shared<DataItemListNode>(s);
    case HostClass::DataItem: return std::make_shared<DataItemNode>(s);
    case HostClass::ResponseCodeList: return std::make_shared<ResponseCodeListNode>(s);
    case HostClass::ResponseCode: return std::make_shared<ResponseCodeNode>(s);
    case HostClass::Menu: return std::make_shared<MenuNode>(s);
    case HostClass::MenuItemList: return std::make_shared<MenuItemListNode>(s);
    case HostClass::MenuItem: return std::make_shared<MenuItemNode>(s);
    case HostClass::Method: return std::make_shared<MethodNode>(s);
    case HostClass::RefreshRelation: return std::make_shared<RefreshRelationNode>(s);
    case HostClass::UnitRelation: return std::make_shared<UnitRelationNode>(s);
    case HostClass::RefCollection: return std::make_shared<RefCollectionNode>(s);
    case HostClass::ItemArray: return std::make_shared<ItemArrayNode>(s);
    case HostClass::ArrayElementList: return std::make_shared<ArrayElementListNode>(s);
    case HostClass::ArrayElement: return std::make_shared<ArrayElementNode>(s);
    case HostClass::HartCollection: return std::make_shared<HartCollectionNode>(s);
    case HostClass::HartCollectionMemberList: return std::make_shared<HartCollectionMemberListNode>(s);
    case HostClass::HartCollectionMember: return std::make_shared<HartCollectionMemberNode>(s);
    case HostClass::LocalCharArray: return std::make_shared<LocalCharArrayNode>(s);
    case HostClass::KeyedCollection: return std::make_shared<KeyedCollectionNode>(s);
  }
  // Reached only when cls matches no case, for example a value outside the enumerators.
  throw dd::Error(dd::hresult::kInvalidArg, "Host.Create", "no such host class");
}

void RefHost::InitAll(dd::DDDataModel& dataModel) {
  // A plain pointer: the state must not own the host that owns it.
  state_->describeCommand = [this, &dataModel](const std::string& name, Ptr<dd::IDDHartCommand>& obj) {
    dataModel.ComputeCmdAttrs(kernel_, model_, name, obj);
  };
  state_->describeVariable = [this, &dataModel](const std::string& name, Ptr<dd::IDDVariable>& obj) {
    dataModel.ComputeVarAttrs(kernel_, model_, name, obj);
  };
// Each operation named by DD_INIT_OPERATIONS becomes one call with the model and both reference
// lists, in the order of that list.
#define DD_INIT(Operation) dataModel.Operation(model_, commandList_, relationList_);
  DD_INIT_OPERATIONS(DD_INIT)
#undef DD_INIT
}

namespace {

// True when the item offers the item-array view or the collection view.
bool IsArrayOrCollection(const Ptr<ItemNode>& item) {
  return std::dynamic_pointer_cast<dd::IDDItemArray>(item) || std::dynamic_pointer_cast<dd::IDDHartCollection>(item);
}

}  // namespace

// The first matching view decides the call, so an item offering both array and variable views is
// treated as an array; methods, menus and other items are left untouched.
void RefHost::Fill(dd::DDDataModel& dataModel, const Ptr<ItemNode>& item) {
  // ItemListNode::Add refuses items without a reference, so each registered item has a RefNode
  // here.
  const auto name = item->RefNode()->Name();
  if (auto array = std::dynamic_pointer_cast<dd::IDDItemArray>(item)) {
    dataModel.ComputeArrayAttrs(kernel_, model_, name, array);
  } else if (auto collection = std::dynamic_pointer_cast<dd::IDDHartCollection>(item)) {
    dataModel.ComputeCollectionAttrs(kernel_, model_, name, collection);
  } else if (auto variable = std::dynamic_pointer_cast<dd::IDDVariable>(item)) {
    dataModel.ComputeVarAttrs(kernel_, model_, name, variable);
  }
}

// Computes attributes for arrays and collections only, in registration order; variables are
// skipped.
void RefHost::FillArraysAndCollections(dd::DDDataModel& dataModel) {
  for (const auto& item : items_->All()) {
    if (IsArrayOrCollection(item)) Fill(dataModel, item);
  }
}

// Arrays and collections come first in registration order, then variables in registration order,
// and every other item is dropped; registrations v1, a1, m1, c1, v2 give a1, c1, v1, v2.
std::vector<Ptr<ItemNode>> RefHost::ConnectOrder() const {
  std::vector<Ptr<ItemNode>> order;
  std::vector<Ptr<ItemNode>> variables;
  for (const auto& item : items_->All()) {
    if (IsArrayOrCollection(item)) {
      order.push_back(item);
    } else if (std::dynamic_pointer_cast<dd::IDDVariable>(item)) {
      variables.push_back(item);
    }
  }
  order.insert(order.end(), variables.begin(), variables.end());
  return order;
}

void RefHost::Connect(dd::DDDataModel& dataModel) {
  // Fill runs once per item, in ConnectOrder's order.
  for (const auto& item : ConnectOrder()) Fill(dataModel, item);
}

Ptr<ItemNode> RefHost::FindItem(std::string_view name) const {
  const auto all = items_->All();
  // Scanning from the end makes the latest registration with this name win, whatever its kind;
  // nullptr when no item has the name.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it)->RefNode()->Name() == name) return *it;
  }
  return nullptr;
}

const ListNode& RefHost::CommandListNode() const { return *std::dynamic_pointer_cast<ListNode>(commandList_); }
const ListNode& RefHost::RelationListNode() const { return *std::dynamic_pointer_cast<ListNode>(relationList_); }

// A non-null device is wrapped in a WireDevice behind an in-process link, while a null device
// clears the link; the device address is reset in both cases.
void RefHost::AttachDevice(std::shared_ptr<SimulatedDevice> device, std::shared_ptr<DeviceDescriptions> descriptions) {
  state_->link =
      device ? std::make_shared<InProcessLink>(std::make_shared<WireDevice>(device, std::move(descriptions))) : nullptr;
  state_->deviceAddress = {};
  state_->device = std::move(device);
}

void RefHost::AttachLink(std::shared_ptr<hart::Link> link) {
  state_->link = std::move(link);
  state_->deviceAddress = {};
  // Dropping the simulated device makes a later ReadDevice throw, because only a link remains.
  state_->device.reset();
}

// Before reading parameters, tells the device the name of each Variable-kind element reference
// found in any item array's Elements list; arrays without such a list and other reference kinds
// are skipped.
void RefHost::ReadDevice() {
  if (!state_->device) throw dd::Error(dd::hresult::kFail, "RefHost.ReadDevice", "no device is attached");
  auto& device = *state_->device;
  for (const auto& item : items_->All()) {
    if (!std::dynamic_pointer_cast<dd::IDDItemArray>(item)) continue;
    const auto elements = std::dynamic_pointer_cast<ListNode>(item->Child("Elements"));
    if (!elements) continue;
    for (const auto& element : elements->Nodes()) {
      const auto ref = std::dynamic_pointer_cast<ItemRefNode>(element->Child("Ref"));
      if (ref && ref->Kind() == dd::Code(dd::ItemKind::Variable)) device.Know(ref->Name());
    }
  }
  // try_emplace keeps any value already in the state, so only names not yet present are added.
  for (const auto& [name, value] : device.Parameters()) state_->values.try_emplace(name, value);
}

// Returns an empty Variant when the variable has no stored value.
dd::Variant RefHost::Value(std::string_view variable) const {
  const auto it = state_->values.find(variable);
  return it == state_->values.end() ? dd::Variant() : it->second;
}

}  // namespace refhost
