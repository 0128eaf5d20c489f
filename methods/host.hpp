// The reference host: a complete in-process host for the component. It creates
// the host objects (the builtins of a method run among them), holds the component model, the kernel and the value
// store, and lets tests and ddhost read back everything the component wrote.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_objects.hpp"
#include "methods/state.hpp"
#include "refhost/model_objects.hpp"

namespace dd {
class DDDataModel;
}

namespace refhost {

class RefHost : public dd::IHostObjects {
 public:
  RefHost();

  Ptr<dd::HostObject> Create(dd::HostClass cls) override;

  // The objects the host hands to the component.
  const Ptr<dd::IDDHostComponentModel>& Model() const { return model_; }
  const Ptr<dd::IDDKernel>& Kernel() const { return kernel_; }
  const Ptr<dd::IDDRefList>& CommandList() const { return commandList_; }
  const Ptr<dd::IDDRefList>& RelationList() const { return relationList_; }

  // Runs the eight initialisation operations, in the order a host calls them.
  // The host keeps asking this data model for command descriptions while methods
  // run, so it must outlive every method execution.
  void InitAll(dd::DDDataModel& dataModel);
  // Asks for every item array and collection, as a host does before it resolves
  // command fields or menu entries through them.
  void FillArraysAndCollections(dd::DDDataModel& dataModel);
  // What a host asks for on connect, in this order: every item array and
  // collection (command fields and index variables resolve through them), then
  // every variable once (enumerations that copy a code table's texts find the
  // table filled). Any data-model face walks this list.
  std::vector<Ptr<ItemNode>> ConnectOrder() const;
  // Asks for every item of ConnectOrder through the data model.
  void Connect(dd::DDDataModel& dataModel);

  // Read-back.
  ItemListNode& Items() const { return *items_; }
  std::vector<Ptr<ItemNode>> RegisteredItems() const { return items_->All(); }
  // The latest registration of that name, of any kind; Nothing if none.
  Ptr<ItemNode> FindItem(std::string_view name) const;
  const ListNode& CommandListNode() const;
  const ListNode& RelationListNode() const;

  // The value store.
  void SetValue(const std::string& variable, dd::Variant value) { state_->values[variable] = std::move(value); }
  dd::Variant Value(std::string_view variable) const;

  // The device that command exchanges reach (none: no device answers): a device
  // at the other end of a link (in process, HART-IP, a serial modem). The long
  // address is learnt anew from the next identity reply.
  void AttachLink(std::shared_ptr<hart::Link> link);

  State& HostState() { return *state_; }
  const std::shared_ptr<State>& SharedState() const { return state_; }
  const std::vector<std::string>& Diagnostics() const { return state_->diagnostics; }

 private:
  // The computing operation of the item's kind, for arrays, collections and variables.
  void Fill(dd::DDDataModel& dataModel, const Ptr<ItemNode>& item);
  std::shared_ptr<State> state_;
  Ptr<dd::IDDHostComponentModel> model_;
  Ptr<ItemListNode> items_;
  Ptr<dd::IDDKernel> kernel_;
  Ptr<dd::IDDRefList> commandList_;
  Ptr<dd::IDDRefList> relationList_;
};

}  // namespace refhost
