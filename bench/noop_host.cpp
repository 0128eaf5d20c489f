/*
 * Builds a host whose interface members do nothing, seeded from a connected reference host, so
 * that benchmarks of the component measure little beyond the component. The constructor makes a
 * fixed ring of objects for each host class. It then turns each registered item of the reference
 * host into a local Item that carries its reference and, for arrays and collections, a copy of
 * their elements or members, and sorts these into a Registry. KernelLookups and ItemList resolve
 * the component's references through that Registry by binary search on kind and name, and Create
 * hands out ring objects in turn without allocating.
 */
#include "bench/noop_host.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "methods/host.hpp"
#include "refhost/array_objects.hpp"
#include "shell/dd_data_model.hpp"

namespace ddbench {
namespace {

using dd::Variant;

// A registered item hands out views of itself (AsItem, AsVariable, ...); the
// other objects are plain implementations of their interfaces.
class Object : public virtual dd::HostObject, public std::enable_shared_from_this<Object> {
 protected:
  // Uses the aliasing shared_ptr constructor: the result shares ownership of the whole object but
  // points at the view, so holding the view keeps the item alive. A null view yields null, which
  // is how an item answers for a view it does not offer. The object must already be owned by a
  // shared_ptr, as Make ensures.
  template <class I>
  Ptr<I> View(I* view) {
    return view ? Ptr<I>(shared_from_this(), view) : nullptr;
  }
};

// One of this host's own objects of class T behind an interface pointer, found
// without a cast through the virtual base.
template <class T, class I>
T* Own(I* object) {
  // typeid compares exact dynamic types, so a derived class or another host's object gives null.
  // The null check comes first because typeid on a dereferenced null polymorphic pointer throws
  // bad_typeid.
  return object && typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
}

template <class T, class... Args>
Ptr<T> Make(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

// Every member of every host interface, doing nothing: a write is dropped, a
// read answers an empty value. The objects below override the reads they answer.
#define DD_NOOP_Void
// return {} value-initialises the result: an empty string, zero, false or a null pointer.
#define DD_NOOP_ANSWER return {};
#define DD_NOOP_Text DD_NOOP_ANSWER
#define DD_NOOP_Long DD_NOOP_ANSWER
#define DD_NOOP_Short DD_NOOP_ANSWER
#define DD_NOOP_Bool DD_NOOP_ANSWER
#define DD_NOOP_Obj(X) DD_NOOP_ANSWER
// Each interface entry in host_members.def opens a class named after it with a Noop suffix. Its
// member entries expand inside that class until DD_HOST_INTERFACE_END closes it.
#define DD_HOST_INTERFACE(I, Uuid) \
  class I##Noop : public dd::I {   \
   public:
#define DD_HOST_INTERFACE_END(I) \
  }                              \
  ;
#define DD_HOST_PUT(I, M, T) DD_PORT_PUT(M, T, override{})
#define DD_HOST_PUT_INDEXED(I, M, T) DD_PORT_PUT_INDEXED(M, T, override{})
#define DD_HOST_PUTREF(I, M, X) DD_PORT_PUTREF(M, X, override{})
#define DD_HOST_GET(I, M, T) DD_PORT_GET(M, T, override{DD_NOOP_ANSWER})
#define DD_HOST_GET_INDEXED(I, M, T) DD_PORT_GET_INDEXED(M, T, override{DD_NOOP_ANSWER})
// The return type tag is pasted onto DD_NOOP_, so a Void method gets an empty body and every other
// tag returns an empty value.
#define DD_HOST_METHOD0(I, R, M) DD_PORT_METHOD0(R, M, override{DD_NOOP_##R})
#define DD_HOST_METHOD1(I, R, M, T1, N1) DD_PORT_METHOD1(R, M, T1, override{DD_NOOP_##R})
#define DD_HOST_METHOD2(I, R, M, T1, N1, T2, N2) DD_PORT_METHOD2(R, M, T1, T2, override{DD_NOOP_##R})
#define DD_HOST_METHOD3(I, R, M, T1, N1, T2, N2, T3, N3) DD_PORT_METHOD3(R, M, T1, T2, T3, override{DD_NOOP_##R})
#include "host/host_members.def"
#undef DD_NOOP_Void
#undef DD_NOOP_ANSWER
#undef DD_NOOP_Text
#undef DD_NOOP_Long
#undef DD_NOOP_Short
#undef DD_NOOP_Bool
#undef DD_NOOP_Obj

// A reference keeps its name in place, so that defining one allocates nothing.
class ItemRef final : public IDDItemRefNoop {
 public:
  // Copies into the fixed buffer without a terminator and keeps the length, so redefining a
  // reference never allocates. A name longer than 64 bytes throws kInvalidArg. For example,
  // "units_code" sets size_ to 10 and leaves any earlier bytes past it untouched.
  void Define(std::string_view name, std::int32_t kind) override {
    if (name.size() > name_.size()) {
      throw dd::Error(dd::hresult::kInvalidArg, "IDDItemRef.Define",
                      "the no-op host keeps names of up to " + std::to_string(kCapacity) + " bytes");
    }
    size_ = name.copy(name_.data(), name.size());
    kind_ = kind;
  }
  // Builds a new string on each call. Name gives the same text without allocating and is what the
  // look-ups here use.
  std::string get_Name() override { return std::string(Name()); }
  std::int32_t get_Kind() override { return kind_; }
  std::string_view Name() const { return {name_.data(), size_}; }
  std::int32_t Kind() const { return kind_; }

 private:
  static constexpr std::size_t kCapacity = 64;
  std::array<char, kCapacity> name_{};
  std::size_t size_ = 0;
  std::int32_t kind_ = -1;
};

class Flags final : public IDDVariableClassFlagsNoop, public IDDMethodClassFlagsNoop {};

class ValueList final : public IDDValueListNoop {};

class EnumValue final : public IDDEnumValueNoop {};

class OutputClass final : public IDDOutputClassNoop {};

class OutputClassList final : public IDDOutputClassListNoop {};

class BitEnumStatus final : public IDDBitEnumStatusNoop {
 public:
  Ptr<dd::IDDOutputClassList> get_OutputClasses() override { return outputs_; }

 private:
  // Made once with the object, so each get hands back the same instance instead of allocating.
  Ptr<dd::IDDOutputClassList> outputs_ = Make<OutputClassList>();
};

class BitEnumValue final : public IDDBitEnumValueNoop {
 public:
  Ptr<dd::IDDBitEnumStatus> get_Status() override { return status_; }

 private:
  Ptr<dd::IDDBitEnumStatus> status_ = Make<BitEnumStatus>();
};

// The one write a type keeps is the array it indexes: its elements are read
// back through it in the same request.
class VariableType final : public IDDVariableTypeNoop {
 public:
  // Every value index answers the same empty entry.
  Ptr<dd::IDDEnumValue> EnumValue(std::int32_t) override { return entry_; }
  Ptr<dd::IDDItemArray> get_IndexedArray() override { return indexed_; }
  // Kept so that a later get_IndexedArray on this type returns what the component stored.
  void putref_IndexedArray(const Ptr<dd::IDDItemArray>& array) override { indexed_ = array; }
  Ptr<dd::IDDValueList> get_IndexValues() override { return values_; }

 private:
  Ptr<dd::IDDEnumValue> entry_ = Make<class EnumValue>();
  Ptr<dd::IDDValueList> values_ = Make<ValueList>();
  Ptr<dd::IDDItemArray> indexed_;
};

// The generic view of a registered item and its reference. Each kind names the
// typed view it offers when it is made.
class Item : public Object, public virtual dd::IDDItem {
 public:
  // Ref and the typed views come from the same object, and a view the subclass never offered
  // answers null.
  Ptr<dd::IDDItemRef> get_Ref() override { return ref_; }
  Ptr<dd::IDDVariable> get_AsVariable() override { return View(variable_); }
  Ptr<dd::IDDMethod> get_AsMethod() override { return View(method_); }
  Ptr<dd::IDDItemArray> get_AsItemArray() override { return View(array_); }
  Ptr<dd::IDDHartCollection> get_AsCollection() override { return View(collection_); }

  // Defines the reference with the kind's numeric code, the same code the Registry is keyed by.
  void Name(std::string_view name, dd::ItemKind kind) { ref_->Define(name, dd::Code(kind)); }

 protected:
  Ptr<dd::IDDItem> AsItem() { return View<dd::IDDItem>(this); }
  void Offers(dd::IDDVariable* view) { variable_ = view; }
  void Offers(dd::IDDMethod* view) { method_ = view; }
  void Offers(dd::IDDItemArray* view) { array_ = view; }
  void Offers(dd::IDDHartCollection* view) { collection_ = view; }
  void Offers(dd::HostObject*) {}

 private:
  Ptr<ItemRef> ref_ = Make<ItemRef>();
  // Raw pointers into this very object, set by the subclass constructor through Offers. View wraps
  // them afresh on each request.
  dd::IDDVariable* variable_ = nullptr;
  dd::IDDMethod* method_ = nullptr;
  dd::IDDItemArray* array_ = nullptr;
  dd::IDDHartCollection* collection_ = nullptr;
};

class Variable final : public Item, public IDDVariableNoop {
 public:
  // Only Variable, Method, ItemArray and HartCollection register a typed view. For commands, menus
  // and relations, every As getter therefore answers null.
  Variable() { Offers(static_cast<dd::IDDVariable*>(this)); }
  Ptr<dd::IDDVariableClassFlags> get_ClassFlags() override { return flags_; }
  Ptr<dd::IDDVariableType> get_TypeInfo() override { return type_; }
  // Answers valid whatever the request.
  bool get_Valid() override { return true; }
  Ptr<dd::IDDItem> get_AsItem() override { return AsItem(); }

 private:
  Ptr<dd::IDDVariableClassFlags> flags_ = Make<Flags>();
  Ptr<dd::IDDVariableType> type_ = Make<VariableType>();
};

class DataItem final : public IDDDataItemNoop {};

class DataItemList final : public IDDDataItemListNoop {};

class Transaction final : public IDDTransactionNoop {
 public:
  Ptr<dd::IDDDataItemList> get_Request() override { return request_; }
  Ptr<dd::IDDDataItemList> get_Reply() override { return reply_; }

 private:
  Ptr<dd::IDDDataItemList> request_ = Make<DataItemList>();
  Ptr<dd::IDDDataItemList> reply_ = Make<DataItemList>();
};

class TransactionList final : public IDDTransactionListNoop {};

class ResponseCode final : public IDDResponseCodeNoop {};

class ResponseCodeList final : public IDDResponseCodeListNoop {};

class HartCommand final : public Item, public IDDHartCommandNoop {
 public:
  Ptr<dd::IDDTransactionList> get_Transactions() override { return transactions_; }
  Ptr<dd::IDDResponseCodeList> get_ResponseCodes() override { return codes_; }
  Ptr<dd::IDDItem> get_AsItem() override { return AsItem(); }

 private:
  Ptr<dd::IDDTransactionList> transactions_ = Make<TransactionList>();
  Ptr<dd::IDDResponseCodeList> codes_ = Make<ResponseCodeList>();
};

class MenuItem final : public IDDMenuItemNoop {};

class MenuItemList final : public IDDMenuItemListNoop {};

class Menu final : public Item, public IDDMenuNoop {
 public:
  Ptr<dd::IDDMenuItemList> get_Items() override { return items_; }
  Ptr<dd::IDDItem> get_AsItem() override { return AsItem(); }

 private:
  Ptr<dd::IDDMenuItemList> items_ = Make<MenuItemList>();
};

class Method final : public Item, public IDDMethodNoop {
 public:
  Method() { Offers(static_cast<dd::IDDMethod*>(this)); }
  Ptr<dd::IDDMethodClassFlags> get_ClassFlags() override { return flags_; }
  bool get_Valid() override { return true; }
  Ptr<dd::IDDItem> get_AsItem() override { return AsItem(); }

 private:
  Ptr<dd::IDDMethodClassFlags> flags_ = Make<Flags>();
};

class RefCollection final : public IDDRefCollectionNoop {};

class RefreshRelation final : public Item, public IDDRefreshRelationNoop {
 public:
  Ptr<dd::IDDRefCollection> get_UpdateList() override { return update_; }
  Ptr<dd::IDDRefCollection> get_WatchList() override { return watch_; }
  Ptr<dd::IDDItem> get_AsItem() override { return AsItem(); }

 private:
  Ptr<dd::IDDRefCollection> update_ = Make<RefCollection>();
  Ptr<dd::IDDRefCollection> watch_ = Make<RefCollection>();
};

class UnitRelation final : public Item, public IDDUnitRelationNoop {
 public:
  Ptr<dd::IDDRefCollection> get_Dependents() override { return dependents_; }
  Ptr<dd::IDDItem> get_AsItem() override { return AsItem(); }

 private:
  Ptr<dd::IDDRefCollection> dependents_ = Make<RefCollection>();
};

// An element answers its index and the item it stands for.
class ArrayElement final : public IDDArrayElementNoop {
 public:
  ArrayElement() = default;
  // The target reference holds the name and kind of the item this element stands for.
  // GetArrayElement resolves it through the Registry.
  ArrayElement(std::int16_t index, std::string_view name, std::int32_t kind) : index_(index), target_(Make<ItemRef>()) {
    target_->Define(name, kind);
  }
  std::int16_t get_Index() override { return index_; }
  const ItemRef* Target() const { return target_.get(); }

 private:
  std::int16_t index_ = 0;
  Ptr<ItemRef> target_;
};

class ArrayElementList final : public IDDArrayElementListNoop {
 public:
  std::int32_t get_Count() override { return static_cast<std::int32_t>(elements_.size()); }
  // Positions are 1-based: with three elements, Item(3) answers elements_[2], while Item(0) and
  // Item(4) answer null.
  Ptr<dd::IDDArrayElement> Item(std::int32_t position) override {
    if (position < 1 || position > get_Count()) return nullptr;
    return elements_[static_cast<std::size_t>(position - 1)];
  }
  std::vector<Ptr<ArrayElement>>& Elements() { return elements_; }

 private:
  std::vector<Ptr<ArrayElement>> elements_;
};

class ItemArray final : public Item, public IDDItemArrayNoop {
 public:
  ItemArray() { Offers(static_cast<dd::IDDItemArray*>(this)); }
  Ptr<dd::IDDArrayElementList> get_Elements() override { return elements_; }
  Ptr<dd::IDDItem> get_AsItem() override { return AsItem(); }
  ArrayElementList& List() { return *elements_; }

 private:
  Ptr<ArrayElementList> elements_ = Make<ArrayElementList>();
};

class HartCollectionMember final : public IDDHartCollectionMemberNoop {};

class HartCollectionMemberList final : public IDDHartCollectionMemberListNoop {};

class HartCollection final : public Item, public IDDHartCollectionNoop {
 public:
  HartCollection() { Offers(static_cast<dd::IDDHartCollection*>(this)); }
  struct Member {
    std::string name;
    Ptr<ItemRef> target;
  };
  Ptr<dd::IDDHartCollectionMemberList> get_Members() override { return list_; }
  Ptr<dd::IDDItem> get_AsItem() override { return AsItem(); }
  std::vector<Member>& Members() { return members_; }

 private:
  Ptr<dd::IDDHartCollectionMemberList> list_ = Make<HartCollectionMemberList>();
  std::vector<Member> members_;
};

class LocalCharArray final : public IDDLocalCharArrayNoop {};

class KeyedCollection final : public IKeyedCollectionNoop {};

// Answers every dialogue and exchange with success at once.
class Builtins final : public IDDBuiltinsNoop, public IDDBuiltinsExtensionNoop {
 public:
  bool AddAbortMethod(std::string_view) override { return true; }
  bool AssignFloat(std::string_view, float) override { return true; }
  bool AssignInt(std::string_view, std::int32_t) override { return true; }
  bool AssignLong(std::string_view, std::int32_t) override { return true; }
  bool RemoveAbortMethod(std::string_view) override { return true; }
};

class RefList final : public IDDRefListNoop {};

class DiagnosticsSink final : public IDDDiagnosticsNoop {
 public:
  void ReportError(std::string_view) override { ++count_; }
  std::size_t Count() const { return count_; }

 private:
  std::size_t count_ = 0;
};

// The registered items by kind and name, found by reference, with their views.
class Registry {
 public:
  struct Entry {
    std::string name;
    std::int32_t kind;
    Ptr<dd::IDDItem> item;
    Ptr<dd::IDDVariable> variable;
    Ptr<dd::IDDMethod> method;
    Ptr<dd::IDDItemArray> array;
    Ptr<dd::IDDHartCollection> collection;
  };

  // Each typed view is taken once here, so a look-up only copies a stored pointer.
  void Add(std::string_view name, std::int32_t kind, const Ptr<Item>& item) {
    entries_.push_back({std::string(name), kind, item, item->get_AsVariable(), item->get_AsMethod(),
                        item->get_AsItemArray(), item->get_AsCollection()});
  }
  // Must run after the last Add and before any Find, since Find binary-searches in kind-then-name
  // order.
  void Sort() { std::sort(entries_.begin(), entries_.end(), Less{}); }
  // lower_bound lands on the first entry not less than the key, which is a hit only if kind and
  // name both match. With duplicates, the first one wins.
  const Entry* Find(std::string_view name, std::int32_t kind) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), Key{kind, name}, Less{});
    return it != entries_.end() && it->kind == kind && it->name == name ? &*it : nullptr;
  }
  // Only this host's own ItemRef objects resolve. A null reference, or one of another type,
  // answers null.
  const Entry* Find(const Ptr<dd::IDDItemRef>& ref) const {
    const auto* own = Own<ItemRef>(ref.get());
    return own ? Find(*own) : nullptr;
  }
  const Entry* Find(const ItemRef& ref) const { return Find(ref.Name(), ref.Kind()); }

 private:
  struct Key {
    std::int32_t kind;
    std::string_view name;
  };
  // Compares Entry with Key in either order, as lower_bound needs, by kind first and then by name.
  // For example, any kind 3 entry sorts before any kind 4 entry, whatever the names.
  struct Less {
    static Key KeyOf(const Entry& e) { return {e.kind, e.name}; }
    static Key KeyOf(const Key& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const Key x = KeyOf(a), y = KeyOf(b);
      return x.kind != y.kind ? x.kind < y.kind : x.name < y.name;
    }
  };
  std::vector<Entry> entries_;
};

class KernelLookups final : public IDDKernelNoop {
 public:
  explicit KernelLookups(const Registry& registry) : registry_(registry) {}
  Ptr<dd::IDDVariable> GetVariable(const Ptr<dd::IDDItemRef>& ref) override {
    return Look(ref, &Registry::Entry::variable);
  }
  Ptr<dd::IDDItemArray> GetItemArray(const Ptr<dd::IDDItemRef>& ref) override {
    return Look(ref, &Registry::Entry::array);
  }
  Ptr<dd::IDDHartCollection> GetCollection(const Ptr<dd::IDDItemRef>& ref) override {
    return Look(ref, &Registry::Entry::collection);
  }
  Ptr<dd::IDDMethod> GetMethod(const Ptr<dd::IDDItemRef>& ref) override { return Look(ref, &Registry::Entry::method); }
  // Matches each element's stored Index, not its position in the list, and scans in copy order. A
  // non-numeric index, a foreign array or an index no element has gives null, as does a target
  // that is not in the Registry.
  Ptr<dd::IDDItem> GetArrayElement(const Ptr<dd::IDDItemArray>& array, const Variant& index) override {
    auto* own = Own<ItemArray>(array.get());
    const auto wanted = index.Number();
    if (!own || !wanted) return nullptr;
    for (const auto& element : own->List().Elements()) {
      if (element->get_Index() == *wanted) return Target(*element->Target());
    }
    return nullptr;
  }
  // The member name must be a string Variant and must equal a copied member name exactly. The
  // first match's target is resolved through the Registry.
  Ptr<dd::IDDItem> GetCollectionMember(const Ptr<dd::IDDHartCollection>& collection,
                                       const Variant& memberName) override {
    auto* own = Own<HartCollection>(collection.get());
    if (!own || memberName.Kind() != dd::VariantKind::String) return nullptr;
    for (const auto& member : own->Members()) {
      if (member.name == memberName.AsString()) return Target(*member.target);
    }
    return nullptr;
  }

 private:
  // The pointer to member picks which view to return, so an item whose kind offers no such view
  // answers null even when it is registered.
  template <class I>
  Ptr<I> Look(const Ptr<dd::IDDItemRef>& ref, Ptr<I> Registry::Entry::*view) {
    const auto* entry = registry_.Find(ref);
    return entry ? entry->*view : nullptr;
  }
  Ptr<dd::IDDItem> Target(const ItemRef& ref) {
    const auto* entry = registry_.Find(ref);
    return entry ? entry->item : nullptr;
  }
  const Registry& registry_;
};

class ItemList final : public IDDItemListNoop {
 public:
  explicit ItemList(const Registry& registry) : registry_(registry) {}
  Ptr<dd::IDDItem> Item(const Ptr<dd::IDDItemRef>& ref) override {
    const auto* entry = registry_.Find(ref);
    return entry ? entry->item : nullptr;
  }

 private:
  const Registry& registry_;
};

class ComponentModel final : public IDDHostComponentModelNoop {
 public:
  ComponentModel(Ptr<dd::IDDItemList> items, Ptr<DiagnosticsSink> diagnostics)
      : items_(std::move(items)), diagnostics_(std::move(diagnostics)) {}
  Ptr<dd::IDDItemList> get_Items() override { return items_; }
  Ptr<dd::IDDDiagnostics> get_Diagnostics() override { return diagnostics_; }
  // Ignores both arguments and hands back the one Builtins, whose overrides answer true at once.
  Ptr<dd::IDDBuiltins> GetBuiltins(const Ptr<dd::HostObject>&, std::string_view) override { return builtins_; }

 private:
  Ptr<dd::IDDItemList> items_;
  Ptr<DiagnosticsSink> diagnostics_;
  Ptr<dd::IDDBuiltins> builtins_ = Make<Builtins>();
};

// clang-format off
#define DD_HOST_CLASS(Name, Interface, ClassId, StandInId) case HostClass::Name: return Make<Name>();
// clang-format on
Ptr<dd::HostObject> MakeOf(dd::HostClass cls) {
  using dd::HostClass;
  // One case per entry in host_classes.def; a class with no entry gives null.
  switch (cls) {
#include "host/host_classes.def"
  }
  return nullptr;
}

// The registered object of an item of that kind.
Ptr<Item> MakeItem(dd::ItemKind kind) {
  // EditDisplay and WriteAsOneRelation get no object, and the constructor skips items of those
  // kinds.
  switch (kind) {
    case dd::ItemKind::Variable: return Make<Variable>();
    case dd::ItemKind::Command: return Make<HartCommand>();
    case dd::ItemKind::Menu: return Make<Menu>();
    case dd::ItemKind::Method: return Make<Method>();
    case dd::ItemKind::RefreshRelation: return Make<RefreshRelation>();
    case dd::ItemKind::UnitRelation: return Make<UnitRelation>();
    case dd::ItemKind::ItemArray: return Make<ItemArray>();
    case dd::ItemKind::Collection: return Make<HartCollection>();
    case dd::ItemKind::EditDisplay:
    case dd::ItemKind::WriteAsOneRelation: break;
  }
  return nullptr;
}

// Empty when the property is absent or is not a string.
std::string TextOf(const refhost::Node& node, std::string_view property) {
  const auto* slot = node.Find(property);
  return slot && slot->value.Kind() == dd::VariantKind::String ? std::string(slot->value.AsString()) : std::string();
}

// What the connected host's array or collection holds, copied into the no-op one.
void CopyContent(const refhost::ItemNode& from, Item& to) {
  // Only arrays and collections have content to copy. An absent list copies nothing, and an entry
  // lacking its Index or Ref is skipped.
  const auto refOf = [](const refhost::Node& node) {
    return std::dynamic_pointer_cast<refhost::ItemRefNode>(node.Child("Ref"));
  };
  if (auto* array = dynamic_cast<ItemArray*>(&to)) {
    const auto list = std::dynamic_pointer_cast<refhost::ListNode>(from.Child("Elements"));
    for (const auto& element : list ? list->Nodes() : std::vector<Ptr<refhost::Node>>{}) {
      const auto* index = element->Find("Index");
      const auto ref = refOf(*element);
      if (!index || !ref) continue;
      array->List().Elements().push_back(Make<ArrayElement>(index->value.AsInteger(), ref->Name(), ref->Kind()));
    }
  } else if (auto* collection = dynamic_cast<HartCollection*>(&to)) {
    const auto list = std::dynamic_pointer_cast<refhost::ListNode>(from.Child("Members"));
    for (const auto& member : list ? list->Nodes() : std::vector<Ptr<refhost::Node>>{}) {
      const auto ref = refOf(*member);
      if (!ref) continue;
      auto target = Make<ItemRef>();
      target->Define(ref->Name(), ref->Kind());
      collection->Members().push_back({TextOf(*member, "Name"), std::move(target)});
    }
  }
}

// Ready-made objects per class, handed out in turn: enough that a reference
// defined for a look-up is not redefined before the look-up has read it.
constexpr std::size_t kRing = 8;
// Masking next + 1 with kRing - 1 equals the remainder by kRing only for a power of two. With 8, 7
// + 1 = 8 masks to 0.
static_assert((kRing & (kRing - 1)) == 0, "the ring wraps with a mask");

}  // namespace

// registry is declared first because ItemList and KernelLookups keep references to it. Members are
// built in declaration order, so it exists before they are made.
struct NoopHost::Objects {
  Registry registry;
  Ptr<DiagnosticsSink> diagnostics = Make<DiagnosticsSink>();
  Ptr<dd::IDDHostComponentModel> model = Make<ComponentModel>(Make<ItemList>(registry), diagnostics);
  Ptr<dd::IDDKernel> kernel = Make<KernelLookups>(registry);
  Ptr<dd::IDDRefList> commandList = Make<RefList>();
  Ptr<dd::IDDRefList> relationList = Make<RefList>();
  // Indexed by the host class's numeric value, with one row of kRing objects per class. next
  // starts at 0 for every class.
  std::array<std::array<Ptr<dd::HostObject>, kRing>, dd::kHostClasses.size()> ring;
  std::array<std::size_t, dd::kHostClasses.size()> next{};
};

NoopHost::NoopHost(const refhost::RefHost& connected) : objects_(std::make_unique<Objects>()) {
  for (const auto& info : dd::kHostClasses) {
    // Every ring object is made here, up front, so Create never constructs one.
    for (auto& object : objects_->ring[static_cast<std::size_t>(info.cls)]) object = MakeOf(info.cls);
  }
  for (const auto& node : connected.RegisteredItems()) {
    const auto ref = node->RefNode();
    auto item = MakeItem(static_cast<dd::ItemKind>(ref->Kind()));
    // Kinds that MakeItem has no object for are left out of the Registry.
    if (!item) continue;
    item->Name(ref->Name(), static_cast<dd::ItemKind>(ref->Kind()));
    CopyContent(*node, *item);
    objects_->registry.Add(ref->Name(), ref->Kind(), item);
  }
  objects_->registry.Sort();
}

NoopHost::~NoopHost() = default;

Ptr<dd::HostObject> NoopHost::Create(dd::HostClass cls) {
  const auto at = static_cast<std::size_t>(cls);
  auto& next = objects_->next[at];
  // Advances before reading, so the first call returns slot 1 and slot 0 comes eighth. An object
  // is handed out again only after seven others of its class.
  next = (next + 1) & (kRing - 1);
  return objects_->ring[at][next];
}

const Ptr<dd::IDDHostComponentModel>& NoopHost::Model() const { return objects_->model; }
const Ptr<dd::IDDKernel>& NoopHost::Kernel() const { return objects_->kernel; }
const Ptr<dd::IDDRefList>& NoopHost::CommandList() const { return objects_->commandList; }
const Ptr<dd::IDDRefList>& NoopHost::RelationList() const { return objects_->relationList; }

// Null when no item of that name and kind was registered.
Ptr<dd::IDDItem> NoopHost::Registered(std::string_view name, dd::ItemKind kind) const {
  const auto* entry = objects_->registry.Find(name, dd::Code(kind));
  return entry ? entry->item : nullptr;
}

// Counts every ReportError since construction and is never reset, so a per-pass figure is the
// difference of two readings.
std::size_t NoopHost::Diagnostics() const { return objects_->diagnostics->Count(); }

// The constructor copies names and contents and keeps no reference to connected, so the local
// reference host and model may end with this function.
std::unique_ptr<NoopHost> ConnectedNoopHost() {
  refhost::RefHost connected;
  dd::DDDataModel model(connected);
  connected.InitAll(model);
  // Fills the reference host's arrays and collections first, so their elements and members exist
  // to be copied.
  connected.FillArraysAndCollections(model);
  return std::make_unique<NoopHost>(connected);
}

}  // namespace ddbench
