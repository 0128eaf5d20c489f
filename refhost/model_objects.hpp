// Item references, registered items, the item list, reference lists, the
// diagnostics sink, the component model and the kernel.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/host_objects.hpp"
#include "refhost/list_node.hpp"

namespace refhost {

class ItemRefNode : public Node, public dd::IDDItemRef {
 public:
  explicit ItemRefNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDItemRef") {}
  void Define(std::string_view name, std::int32_t kind) override;
  std::string get_Name() override;
  std::int32_t get_Kind() override;

  // A reference the host makes itself (abort lists), defined without a host call.
  static Ptr<ItemRefNode> Make(std::shared_ptr<ModelState> s, const std::string& name, std::int32_t kind);

  // Read by the host itself, without a host call.
  bool Defined() const { return Written("Name"); }
  std::string Name() const;
  std::int32_t Kind() const;
};

// A registered item: every item class also offers the generic item view.
class ItemNode : public Node, public virtual dd::IDDItem {
 public:
  using Node::Node;
  Ptr<dd::IDDItemRef> get_Ref() override;
  Ptr<dd::IDDVariable> get_AsVariable() override;
  Ptr<dd::IDDMethod> get_AsMethod() override;
  Ptr<dd::IDDItemArray> get_AsItemArray() override;
  Ptr<dd::IDDHartCollection> get_AsCollection() override;

  Ptr<ItemRefNode> RefNode() const { return ObjectOf<ItemRefNode>("Ref"); }

 protected:
  void SetRef(const Ptr<dd::IDDItemRef>& ref);
  Ptr<dd::IDDItem> AsItem();
};

class ItemListNode : public ListNode, public dd::IDDItemList {
 public:
  explicit ItemListNode(std::shared_ptr<ModelState> s) : ListNode(std::move(s), "IDDItemList") {}
  void Add(const Ptr<dd::IDDItem>& item) override;
  Ptr<dd::IDDItem> Item(const Ptr<dd::IDDItemRef>& ref) override;

  // The live item registered under (name, kind): the latest registration wins.
  Ptr<ItemNode> Find(std::string_view name, std::int32_t kind) const;
  Ptr<ItemNode> Find(const Ptr<dd::IDDItemRef>& ref, std::string_view member) const;
  // Every registered item in registration order.
  std::vector<Ptr<ItemNode>> All() const;

 private:
  // (kind, name) keys compared as views, so that a look-up copies no name.
  struct KindThenName {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::pair<std::int32_t, std::string_view>(a.first, a.second) <
             std::pair<std::int32_t, std::string_view>(b.first, b.second);
    }
  };
  // The live item per (kind, name), so that the kernel's look-ups do not scan the list.
  std::map<std::pair<std::int32_t, std::string>, Ptr<ItemNode>, KindThenName> live_;
};

class RefListNode : public ListNode, public dd::IDDRefList {
 public:
  explicit RefListNode(std::shared_ptr<ModelState> s) : ListNode(std::move(s), "IDDRefList") {}
  void Add(const Ptr<dd::IDDItemRef>& ref, std::int32_t before, std::int32_t after) override;
};

class DiagnosticsNode : public Node, public dd::IDDDiagnostics {
 public:
  explicit DiagnosticsNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDDiagnostics") {}
  void ReportError(std::string_view message) override;
};

class ComponentModelNode : public Node, public dd::IDDHostComponentModel {
 public:
  explicit ComponentModelNode(std::shared_ptr<ModelState> s);
  Ptr<dd::IDDItemList> get_Items() override;
  Ptr<dd::IDDDiagnostics> get_Diagnostics() override;
  Ptr<dd::IDDBuiltins> GetBuiltins(const Ptr<dd::HostObject>& obj, std::string_view methodName) override;

  Ptr<ItemListNode> ItemList() const { return items_; }

 private:
  Ptr<ItemListNode> items_;
  Ptr<DiagnosticsNode> diagnostics_;
};

class KernelNode : public Node, public dd::IDDKernel {
 public:
  explicit KernelNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDKernel") {}
  Ptr<dd::IDDVariable> GetVariable(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDItemArray> GetItemArray(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDHartCollection> GetCollection(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDMethod> GetMethod(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDItem> GetArrayElement(const Ptr<dd::IDDItemArray>& array, const Variant& index) override;
  Ptr<dd::IDDItem> GetCollectionMember(const Ptr<dd::IDDHartCollection>& collection,
                                       const Variant& memberName) override;

 private:
  template <class I>
  Ptr<I> Lookup(const Ptr<dd::IDDItemRef>& ref, std::string_view member);
  Ptr<ItemListNode> Items(std::string_view member) const;
};

}  // namespace refhost
