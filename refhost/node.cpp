/*
 * Implements the shared base of the host objects: each Node keeps a vector of named properties,
 * each with an optional scalar slot and a map of indexed slots. The put helpers call Enter first,
 * so HostCall counts, logs and may fail the call before Store changes anything. Readers such as
 * Find, Written, Child and HasContent then tell what the component wrote from what the host
 * preset. Property order is the order of first write or preset, since PropertyNamed appends each
 * new name at the end.
 */
#include "refhost/node.hpp"

#include <algorithm>

namespace refhost {

Node::Node(std::shared_ptr<ModelState> state, std::string_view interfaceName)
    : state_(std::move(state)), interface_(interfaceName) {}

const Node::Slot* Node::Find(std::string_view name) const {
  for (const auto& p : properties_) {
    // A property that only has indexed slots answers null here, as does an unknown name.
    if (p.name == name) return p.scalar ? &*p.scalar : nullptr;
  }
  return nullptr;
}

const Node::Slot* Node::FindIndexed(std::string_view name, std::int32_t index) const {
  for (const auto& p : properties_) {
    if (p.name != name) continue;
    const auto it = p.indexed.find(index);
    return it == p.indexed.end() ? nullptr : &it->second;
  }
  return nullptr;
}

bool Node::Written(std::string_view name) const {
  for (const auto& p : properties_) {
    if (p.name != name) continue;
    // A preset object counts as unwritten until the component replaces it through Store, which
    // clears the flag.
    if (p.scalar) return !p.scalar->preset;
    return !p.indexed.empty();
  }
  return false;
}

Ptr<Node> Node::Child(std::string_view name) const {
  const Slot* slot = Find(name);
  if (!slot || slot->value.Kind() != dd::VariantKind::Object) return nullptr;
  return AsNode(slot->value.AsObject());
}

bool Node::HasContent() const {
  if (const auto* items = ListItems(); items && !items->empty()) return true;
  for (const auto& p : properties_) {
    if (!p.indexed.empty()) return true;
    if (!p.scalar) continue;
    // A preset child counts only when something was written into it, checked recursively, so a
    // fresh preset object adds nothing.
    if (!p.scalar->preset) return true;
    if (const auto child = Child(p.name); child && child->HasContent()) return true;
  }
  return false;
}

Node::Property& Node::PropertyNamed(std::string_view name) {
  for (auto& p : properties_) {
    if (p.name == name) return p;
  }
  properties_.push_back(Property{std::string(name), std::nullopt, {}});
  return properties_.back();
}

void Node::Store(std::string_view name, Variant value, bool variantTyped) {
  PropertyNamed(name).scalar = Slot{std::move(value), variantTyped, false};
}

void Node::StoreIndexed(std::string_view name, std::int32_t index, Variant value, bool variantTyped) {
  PropertyNamed(name).indexed[index] = Slot{std::move(value), variantTyped, false};
}

void Node::Put(std::string_view name, Variant value) {
  // Texts can be long; the log shows the other values.
  if (value.Kind() == dd::VariantKind::String) {
    Enter(Member("put_", name));
  } else {
    Enter(Member("put_", name), value);
  }
  Store(name, std::move(value));
}

void Node::PutVariant(std::string_view name, const Variant& value) {
  Enter(Member("put_", name), value);
  Store(name, value, true);
}

void Node::PutRef(std::string_view name, const Ptr<dd::HostObject>& object) {
  const Member member("putref_", name);
  Enter(member);
  // Own runs after the call was entered and counted, so a rejected foreign object still shows in
  // the log and uses up a call number.
  Store(name, Own(object, member.Full()));
}

void Node::Preset(std::string_view name, Ptr<dd::HostObject> object) {
  PropertyNamed(name).scalar = Slot{Variant::Object(std::move(object)), false, true};
}

// last is inclusive: with last 1 the indexes 0 and 1 pass and 2 throws.
void Node::CheckIndex(std::string_view member, std::int32_t index, std::int32_t last) const {
  if (index < 0 || index > last) {
    throw dd::Error(dd::hresult::kBadIndex, interface_ + "." + std::string(member),
                    "index " + std::to_string(index) + " is outside 0 to " + std::to_string(last));
  }
}

Variant Node::Own(const Ptr<dd::HostObject>& object, std::string_view member) const {
  if (object && !AsNode(object)) {
    throw dd::Error(dd::hresult::kInvalidArg, interface_ + "." + std::string(member),
                    "the object passed in does not belong to this host");
  }
  return Variant::Object(object);
}

void HostCall(ModelState& s, std::string_view interfaceName, const Member& member, std::string_view arguments) {
  ++s.calls;
  if (s.observe) s.observe(s.calls);
  if (s.logging) {
    std::string line;
    line.append(interfaceName).append(".").append(member.prefix).append(member.name);
    if (!arguments.empty()) line.append("(").append(arguments).append(")");
    s.log.push_back(std::move(line));
  }
  // The counter rises before the check, so failAt 3 fails the third call, after observe saw its
  // number and the log took its line.
  if (s.failAt != 0 && s.calls == s.failAt) {
    throw dd::Error(dd::hresult::kFail, std::string(interfaceName) + "." + member.Full(),
                    "injected failure at host call " + std::to_string(s.calls));
  }
}

Ptr<Node> AsNode(const Ptr<dd::HostObject>& object) { return std::dynamic_pointer_cast<Node>(object); }

}  // namespace refhost
