/*
 * Builds the reference host's objects around one shared State and drives a data model over them.
 * The constructor makes the component model first and takes its item list from it, then makes the
 * kernel and the two reference lists on the same state. It also installs the factory the state
 * uses to make builtins for a named method. InitAll wires the state's command and variable
 * description hooks to a data model and runs the facade operations. Connect and
 * FillArraysAndCollections walk the registered items and ask the data model for each one's
 * attributes, by kind.
 */
#include "methods/host.hpp"

#include "host/item_kind.hpp"
#include "methods/builtins.hpp"
#include "refhost/array_objects.hpp"
#include "refhost/command_objects.hpp"
#include "refhost/menu_objects.hpp"
#include "refhost/method_objects.hpp"
#include "refhost/relation_objects.hpp"
#include "refhost/variable_objects.hpp"
#include "shell/dd_data_model.hpp"

namespace refhost {

RefHost::RefHost() : state_(std::make_shared<State>()) {
  auto model = std::make_shared<ComponentModelNode>(state_);
  items_ = model->ItemList();
  model_ = model;
  kernel_ = std::make_shared<KernelNode>(state_);
  commandList_ = std::make_shared<RefListNode>(state_);
  relationList_ = std::make_shared<RefListNode>(state_);
  // The factory receives the state as its base type; if that is not a full State the cast fails
  // and no builtins are made (nullptr).
  state_->makeBuiltins = [](std::shared_ptr<ModelState> s, std::string methodName) -> Ptr<dd::IDDBuiltins> {
    auto whole = std::dynamic_pointer_cast<State>(std::move(s));
    if (!whole) return nullptr;
    return std::make_shared<BuiltinsNode>(std::move(whole), std::move(methodName));
  };
}

// clang-format off
#define DD_HOST_CLASS(Name, Interface, ClassId, StandInId) case HostClass::Name: return std::make_shared<Name##Node>(s);
// clang-format on
Ptr<dd::HostObject> RefHost::Create(dd::HostClass cls) {
  using dd::HostClass;
  const auto& s = state_;
  // HostCall is made before the switch, so it also runs for a class that has no case.
  HostCall(*s, "Host", "Create", dd::InfoOf(cls).interfaceName);
  // The included table expands each host class row through DD_HOST_CLASS into a case that makes
  // its Name##Node on the shared state; any value without a row falls out of the switch to the
  // throw below.
  switch (cls) {
#include "host/host_classes.def"
  }
  throw dd::Error(dd::hresult::kInvalidArg, "Host.Create", "no such host class");
}

void RefHost::InitAll(dd::DDDataModel& dataModel) {
  // A plain pointer: the state must not own the host that owns it.
  state_->describeCommand = [this, &dataModel](const std::string& name, Ptr<dd::IDDHartCommand>& obj) {
    dataModel.ComputeCmdAttrs(kernel_, model_, name, obj);
  };
  // Both hooks capture dataModel by reference, so they hold only while it lives, and the state
  // keeps calling them while methods run.
  state_->describeVariable = [this, &dataModel](const std::string& name, Ptr<dd::IDDVariable>& obj) {
    dataModel.ComputeVarAttrs(kernel_, model_, name, obj);
  };
// Each row of the included table expands to one data-model call taking the model and both
// reference lists, made in table order.
#define DD_FACADE_INIT(Name) dataModel.Name(model_, commandList_, relationList_);
#include "shell/facade_operations.def"
}

namespace {

// True for an item array or a HART collection; variables and every other kind give false.
bool IsArrayOrCollection(const Ptr<ItemNode>& item) {
  return std::dynamic_pointer_cast<dd::IDDItemArray>(item) || std::dynamic_pointer_cast<dd::IDDHartCollection>(item);
}

}  // namespace

// Kinds are tested in the order array, collection, variable, so an item matching more than one is
// handled as the first; an item of any other kind is left alone.
void RefHost::Fill(dd::DDDataModel& dataModel, const Ptr<ItemNode>& item) {
  const auto name = item->RefNode()->Name();
  if (auto array = std::dynamic_pointer_cast<dd::IDDItemArray>(item)) {
    dataModel.ComputeArrayAttrs(kernel_, model_, name, array);
  } else if (auto collection = std::dynamic_pointer_cast<dd::IDDHartCollection>(item)) {
    dataModel.ComputeCollectionAttrs(kernel_, model_, name, collection);
  } else if (auto variable = std::dynamic_pointer_cast<dd::IDDVariable>(item)) {
    dataModel.ComputeVarAttrs(kernel_, model_, name, variable);
  }
}

void RefHost::FillArraysAndCollections(dd::DDDataModel& dataModel) {
  for (const auto& item : items_->All()) {
    if (IsArrayOrCollection(item)) Fill(dataModel, item);
  }
}

// One pass fills two lists in registration order, then appends the variables after the arrays and
// collections; other kinds are dropped. E.g. items [var A, array B, collection C, var D] give [B,
// C, A, D].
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
  for (const auto& item : ConnectOrder()) Fill(dataModel, item);
}

// Scans from the end, so the last registration of a name wins over earlier ones; nullptr when no
// name matches.
Ptr<ItemNode> RefHost::FindItem(std::string_view name) const {
  const auto all = items_->All();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it)->RefNode()->Name() == name) return *it;
  }
  return nullptr;
}

const ListNode& RefHost::CommandListNode() const { return *std::dynamic_pointer_cast<ListNode>(commandList_); }
const ListNode& RefHost::RelationListNode() const { return *std::dynamic_pointer_cast<ListNode>(relationList_); }

// Replaces any earlier link, and the address learnt from the old device is dropped with it.
void RefHost::AttachLink(std::shared_ptr<hart::Link> link) {
  state_->link = std::move(link);
  state_->deviceAddress = {};
}

// A variable never set reads as a default-constructed Variant rather than an error.
dd::Variant RefHost::Value(std::string_view variable) const {
  const auto it = state_->values.find(variable);
  return it == state_->values.end() ? dd::Variant() : it->second;
}

}  // namespace refhost
