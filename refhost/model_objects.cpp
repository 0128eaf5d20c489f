/*
 * Implements item references, registered items, the item list, reference lists, diagnostics, the
 * component model and the kernel. A reference is defined once its Name slot is written; DefinedRef
 * checks each reference passed in from outside before use. ItemListNode keeps every registration
 * in order and also a map from (kind, name) to the latest item. The component model creates that
 * list and publishes it into the shared state, where KernelNode finds it through a weak pointer to
 * resolve references, array elements and collection members to items.
 */
#include "refhost/model_objects.hpp"

#include "host/item_kind.hpp"
#include "refhost/array_objects.hpp"
#include "refhost/method_objects.hpp"

namespace refhost {
namespace {

[[noreturn]] void Fail(std::int32_t code, std::string source, std::string message) {
  throw dd::Error(code, std::move(source), std::move(message));
}

// Checks in order: a null reference gives kPointer, one of another implementation or one never
// defined gives kInvalidArg.
Ptr<ItemRefNode> DefinedRef(const Ptr<dd::IDDItemRef>& ref, const std::string& where) {
  if (!ref) Fail(dd::hresult::kPointer, where, "no item reference given");
  auto node = std::dynamic_pointer_cast<ItemRefNode>(ref);
  if (!node) Fail(dd::hresult::kInvalidArg, where, "the item reference does not belong to this host");
  if (!node->Defined()) Fail(dd::hresult::kInvalidArg, where, "the item reference was never defined");
  return node;
}

}  // namespace

// ---- IDDItemRef

void ItemRefNode::Define(std::string_view nameView, std::int32_t kind) {
  const std::string name(nameView);
  Enter("Define", Quoted{name}, kind);
  // The kind is checked before anything is stored, so a failed Define leaves the reference as it
  // was.
  if (!dd::IsItemKindCode(kind)) {
    Fail(dd::hresult::kInvalidArg, "IDDItemRef.Define", "item kind " + std::to_string(kind) + " does not exist");
  }
  Store("Name", Variant::String(name));
  Store("Kind", Variant::Long(kind));
}

// Writes the slots directly, so no call is logged and the kind code is not checked.
Ptr<ItemRefNode> ItemRefNode::Make(std::shared_ptr<ModelState> s, const std::string& name, std::int32_t kind) {
  auto ref = std::make_shared<ItemRefNode>(std::move(s));
  ref->Store("Name", Variant::String(name));
  ref->Store("Kind", Variant::Long(kind));
  return ref;
}

std::string ItemRefNode::get_Name() {
  Enter("get_Name");
  // An undefined reference throws kFail instead of returning an empty name.
  if (!Defined()) Fail(dd::hresult::kFail, "IDDItemRef.Name", "the reference was never defined");
  return Name();
}

std::int32_t ItemRefNode::get_Kind() {
  Enter("get_Kind");
  if (!Defined()) Fail(dd::hresult::kFail, "IDDItemRef.Kind", "the reference was never defined");
  return Kind();
}

std::string ItemRefNode::Name() const {
  const Slot* slot = Find("Name");
  // An empty string when no name was ever written.
  return slot ? std::string(slot->value.AsString()) : std::string();
}

std::int32_t ItemRefNode::Kind() const {
  const Slot* slot = Find("Kind");
  // -1 when no kind was ever written.
  return slot ? slot->value.AsLong() : -1;
}

// ---- IDDItem

Ptr<dd::IDDItemRef> ItemNode::get_Ref() {
  EnterAs("IDDItem", "get_Ref");
  return RefNode();
}

Ptr<dd::IDDVariable> ItemNode::get_AsVariable() {
  EnterAs("IDDItem", "get_AsVariable");
  // nullptr when this item does not offer the variable view.
  return std::dynamic_pointer_cast<dd::IDDVariable>(Self());
}

Ptr<dd::IDDMethod> ItemNode::get_AsMethod() {
  EnterAs("IDDItem", "get_AsMethod");
  return std::dynamic_pointer_cast<dd::IDDMethod>(Self());
}

Ptr<dd::IDDItemArray> ItemNode::get_AsItemArray() {
  EnterAs("IDDItem", "get_AsItemArray");
  return std::dynamic_pointer_cast<dd::IDDItemArray>(Self());
}

Ptr<dd::IDDHartCollection> ItemNode::get_AsCollection() {
  EnterAs("IDDItem", "get_AsCollection");
  return std::dynamic_pointer_cast<dd::IDDHartCollection>(Self());
}

void ItemNode::SetRef(const Ptr<dd::IDDItemRef>& ref) {
  Enter("putref_Ref");
  // Only a defined reference of this host is stored; the error source names the interface, for
  // example "IDDMenu.Ref".
  Store("Ref", Variant::Object(DefinedRef(ref, InterfaceName() + ".Ref")));
}

Ptr<dd::IDDItem> ItemNode::AsItem() {
  Enter("get_AsItem");
  return std::dynamic_pointer_cast<dd::IDDItem>(Self());
}

// ---- IDDItemList

void ItemListNode::Add(const Ptr<dd::IDDItem>& item) {
  Enter("Add");
  auto node = std::dynamic_pointer_cast<ItemNode>(item);
  if (!node) Fail(dd::hresult::kInvalidArg, "IDDItemList.Add", "not an item of this host");
  // RefNode is null until a reference is set, so items without one are refused.
  if (!node->RefNode()) Fail(dd::hresult::kInvalidArg, "IDDItemList.Add", "the item carries no reference");
  const auto ref = node->RefNode();
  // A later item with the same kind and name replaces the earlier one here, while Append keeps
  // both in the list, so All shows both but Find returns only the latest.
  live_[{ref->Kind(), ref->Name()}] = node;
  Append(Variant::Object(node));
}

Ptr<dd::IDDItem> ItemListNode::Item(const Ptr<dd::IDDItemRef>& ref) {
  Enter("Item");
  return Find(ref, "IDDItemList.Item");
}

Ptr<ItemNode> ItemListNode::Find(std::string_view name, std::int32_t kind) const {
  // The transparent comparator compares this pair of views with the stored keys, so no name is
  // copied.
  const auto it = live_.find(std::pair<std::int32_t, std::string_view>{kind, name});
  return it == live_.end() ? nullptr : it->second;
}

Ptr<ItemNode> ItemListNode::Find(const Ptr<dd::IDDItemRef>& ref, std::string_view member) const {
  // Throws for a null, foreign or undefined reference, before any look-up.
  const auto node = DefinedRef(ref, std::string(member));
  return Find(node->Name(), node->Kind());
}

std::vector<Ptr<ItemNode>> ItemListNode::All() const {
  std::vector<Ptr<ItemNode>> out;
  for (const auto& item : *ListItems()) out.push_back(std::dynamic_pointer_cast<ItemNode>(item.AsObject()));
  return out;
}

// ---- IDDRefList

void RefListNode::Add(const Ptr<dd::IDDItemRef>& ref, std::int32_t before, std::int32_t after) {
  Enter("Add", before, after);
  // Only defined references of this host enter a reference list.
  Insert(Variant::Object(DefinedRef(ref, "IDDRefList.Add")), before, after, "Add");
}

// ---- IDDDiagnostics

void DiagnosticsNode::ReportError(std::string_view messageView) {
  const std::string message(messageView);
  Enter("ReportError");
  // Messages are kept in the order they are reported.
  HostState().diagnostics.push_back(message);
}

// ---- IDDHostComponentModel

ComponentModelNode::ComponentModelNode(std::shared_ptr<ModelState> s)
    : Node(s, "IDDHostComponentModel"),
      items_(std::make_shared<ItemListNode>(s)),
      diagnostics_(std::make_shared<DiagnosticsNode>(s)) {
  // Publishes the item list into the shared state, where KernelNode reaches it.
  s->items = items_;
}

Ptr<dd::IDDItemList> ComponentModelNode::get_Items() {
  Enter("get_Items");
  return items_;
}

Ptr<dd::IDDDiagnostics> ComponentModelNode::get_Diagnostics() {
  Enter("get_Diagnostics");
  return diagnostics_;
}

Ptr<dd::IDDBuiltins> ComponentModelNode::GetBuiltins(const Ptr<dd::HostObject>&, std::string_view methodNameView) {
  const std::string methodName(methodNameView);
  Enter("GetBuiltins", Quoted{methodName});
  const auto& make = HostState().makeBuiltins;
  // nullptr when the host installed no makeBuiltins; the object argument is not used.
  return make ? make(SharedState(), methodName) : nullptr;
}

// ---- IDDKernel

Ptr<ItemListNode> KernelNode::Items(std::string_view member) const {
  auto items = HostState().items.lock();
  // The lock fails once the item list is gone, and then every kernel look-up throws kFail.
  if (!items) Fail(dd::hresult::kFail, "IDDKernel." + std::string(member), "the host has no component model");
  return items;
}

template <class I>
Ptr<I> KernelNode::Lookup(const Ptr<dd::IDDItemRef>& ref, std::string_view member) {
  Enter(member);
  // nullptr both when no item has that kind and name and when the item found does not offer view
  // I.
  return std::dynamic_pointer_cast<I>(Items(member)->Find(ref, "IDDKernel." + std::string(member)));
}

Ptr<dd::IDDVariable> KernelNode::GetVariable(const Ptr<dd::IDDItemRef>& ref) {
  return Lookup<dd::IDDVariable>(ref, "GetVariable");
}

Ptr<dd::IDDItemArray> KernelNode::GetItemArray(const Ptr<dd::IDDItemRef>& ref) {
  return Lookup<dd::IDDItemArray>(ref, "GetItemArray");
}

Ptr<dd::IDDHartCollection> KernelNode::GetCollection(const Ptr<dd::IDDItemRef>& ref) {
  return Lookup<dd::IDDHartCollection>(ref, "GetCollection");
}

Ptr<dd::IDDMethod> KernelNode::GetMethod(const Ptr<dd::IDDItemRef>& ref) {
  return Lookup<dd::IDDMethod>(ref, "GetMethod");
}

Ptr<dd::IDDItem> KernelNode::GetArrayElement(const Ptr<dd::IDDItemArray>& array, const Variant& index) {
  Enter("GetArrayElement", index);
  auto node = std::dynamic_pointer_cast<ItemArrayNode>(array);
  if (!node) Fail(dd::hresult::kPointer, "IDDKernel.GetArrayElement", "no item array of this host given");
  const auto ref = node->ElementRef(index);
  // A null element reference gives a null result; otherwise the element is resolved by its kind
  // and name in the item list.
  return ref ? Items("GetArrayElement")->Find(ref->Name(), ref->Kind()) : nullptr;
}

Ptr<dd::IDDItem> KernelNode::GetCollectionMember(const Ptr<dd::IDDHartCollection>& collection,
                                                 const Variant& memberName) {
  Enter("GetCollectionMember", memberName);
  auto node = std::dynamic_pointer_cast<HartCollectionNode>(collection);
  if (!node) Fail(dd::hresult::kPointer, "IDDKernel.GetCollectionMember", "no collection of this host given");
  // A member name that is not a string throws before any look-up.
  if (memberName.Kind() != dd::VariantKind::String) {
    Fail(dd::hresult::kTypeMismatch, "IDDKernel.GetCollectionMember", "the member name is not a string");
  }
  const auto ref = node->MemberRef(memberName.AsString());
  return ref ? Items("GetCollectionMember")->Find(ref->Name(), ref->Kind()) : nullptr;
}

}  // namespace refhost
