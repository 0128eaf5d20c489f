// The base of every reference-host object: it records every property the
// component writes (so that tests and ddhost can read it back and tell "never
// written" from "written"), and routes every host call through one place for the
// call log and the failure seam.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/variant.hpp"
#include "refhost/state.hpp"

namespace refhost {

using dd::Ptr;
using dd::Variant;

// A host member's name, as a prefix and a name ("put_" "Label"), so that a
// member name is built only when the log or an error needs it.
struct Member {
  // A plain name converts, so that Enter("Add") reads as it is.
  Member(std::string_view name) : prefix(), name(name) {}
  Member(const char* name) : prefix(), name(name) {}
  Member(std::string_view prefix, std::string_view name) : prefix(prefix), name(name) {}
  std::string Full() const { return std::string(prefix).append(name); }
  std::string_view prefix;
  std::string_view name;
};

// An argument the call log shows in double quotes.
struct Quoted {
  std::string_view text;
};

// One argument as the call log shows it: True/False, numbers, Variants, texts.
template <class T>
void AppendArg(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "True" : "False";
  } else if constexpr (std::is_integral_v<T>) {
    out += std::to_string(value);
  } else if constexpr (std::is_same_v<T, Variant>) {
    out += value.ToString();
  } else if constexpr (std::is_same_v<T, Quoted>) {
    out.append("\"").append(value.text).append("\"");
  } else {
    out += std::string_view(value);
  }
}

struct ModelState;
// Every host call of the component counts here: the call log and the failure seam.
void HostCall(ModelState& state, std::string_view interfaceName, const Member& member, std::string_view arguments);

class Node : public virtual dd::HostObject, public std::enable_shared_from_this<Node> {
 public:
  struct Slot {
    Variant value;
    bool variantTyped = false;  // the member is a Variant (limits, constants), not a typed property
    bool preset = false;        // put there by the host at creation, not written by the component
  };
  struct Property {
    std::string name;
    std::optional<Slot> scalar;
    std::map<std::int32_t, Slot> indexed;
  };

  Node(std::shared_ptr<ModelState> state, std::string_view interfaceName);

  const std::string& InterfaceName() const { return interface_; }
  const std::vector<Property>& Properties() const { return properties_; }
  const Slot* Find(std::string_view name) const;
  const Slot* FindIndexed(std::string_view name, std::int32_t index) const;
  // Written by the component (a preset object does not count).
  bool Written(std::string_view name) const;
  // The object held by an object property (written or preset), as node.
  Ptr<Node> Child(std::string_view name) const;

  // Lists answer their content; other objects none.
  virtual const std::vector<Variant>* ListItems() const { return nullptr; }
  // True when the component wrote anything into this object or what it holds.
  bool HasContent() const;

  ModelState& HostState() const { return *state_; }
  const std::shared_ptr<ModelState>& SharedState() const { return state_; }

 protected:
  // Every host call of the component passes here first. The arguments are
  // formatted only while the call log is on.
  template <class... Args>
  void Enter(const Member& member, const Args&... args) const {
    EnterAs(interface_, member, args...);
  }
  template <class... Args>
  void EnterAs(std::string_view interfaceName, const Member& member, const Args&... args) const {
    std::string shown;
    if (state_->logging) {
      bool first = true;
      ((shown += first ? "" : ", ", AppendArg(shown, args), first = false), ...);
    }
    HostCall(*state_, interfaceName, member, shown);
  }

  void Store(std::string_view name, Variant value, bool variantTyped = false);
  void StoreIndexed(std::string_view name, std::int32_t index, Variant value, bool variantTyped = false);
  void Preset(std::string_view name, Ptr<dd::HostObject> object);
  void CheckIndex(std::string_view member, std::int32_t index, std::int32_t last) const;

  // One host member each: put_Name, put_Name of a Variant member, putref_Name, get_Name of an object.
  void Put(std::string_view name, Variant value);
  void PutVariant(std::string_view name, const Variant& value);
  void PutRef(std::string_view name, const Ptr<dd::HostObject>& object);
  template <class I>
  Ptr<I> GetRef(std::string_view name) const {
    Enter(Member("get_", name));
    return ObjectOf<I>(name);
  }

  // A typed object property: Nothing when never set or set to Nothing.
  template <class I>
  Ptr<I> ObjectOf(std::string_view name) const {
    const Slot* slot = Find(name);
    if (!slot || slot->value.Kind() != dd::VariantKind::Object) return nullptr;
    return std::dynamic_pointer_cast<I>(slot->value.AsObject());
  }

  // Accepts an object the component passes in: Nothing, or one of this host's.
  Variant Own(const Ptr<dd::HostObject>& object, std::string_view member) const;

  Ptr<Node> Self() { return shared_from_this(); }

 private:
  Property& PropertyNamed(std::string_view name);

  std::shared_ptr<ModelState> state_;
  std::string interface_;
  std::vector<Property> properties_;
};

// A node of this host behind a port pointer, or Nothing.
Ptr<Node> AsNode(const Ptr<dd::HostObject>& object);

}  // namespace refhost
