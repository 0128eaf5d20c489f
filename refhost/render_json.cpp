/*
 * Turns host objects into JSON. Render picks a form for each node: an item reference becomes its
 * Name and Kind, a registered item nested in another becomes its reference, a list becomes an
 * array, and any other node becomes an object of its properties. RenderSlot chooses between the
 * plain value and the {"type", "value"} Variant form by the slot's variantTyped flag.
 * RenderDescription wraps one rendered item with its kind, validity, new diagnostics and error.
 */
#include "refhost/render_json.hpp"

#include <cmath>

#include "host/item_kind.hpp"
#include "refhost/model_objects.hpp"

namespace refhost {
namespace {

Json Render(const Node& node, bool root);

// A non-finite double has no JSON number: it is shown as its name.
Json Number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return value;
}

Json RenderObjectValue(const Ptr<dd::HostObject>& object) {
  if (!object) return nullptr;
  const auto node = AsNode(object);
  // A non-null object that is not a Node cannot be walked, so it is shown as a marker text.
  return node ? Render(*node, false) : Json("<foreign object>");
}

// A typed property: the plain JSON value.
Json RenderTyped(const dd::Variant& value) {
  switch (value.Kind()) {
    case dd::VariantKind::Empty: return nullptr;
    case dd::VariantKind::Byte: return value.AsByte();
    case dd::VariantKind::Integer: return value.AsInteger();
    case dd::VariantKind::Long: return value.AsLong();
    case dd::VariantKind::Single: return Number(value.AsSingle());
    case dd::VariantKind::Double: return Number(value.AsDouble());
    case dd::VariantKind::Boolean: return value.AsBoolean();
    case dd::VariantKind::String: return std::string(value.AsString());
    case dd::VariantKind::Object: return RenderObjectValue(value.AsObject());
  }
  return nullptr;
}

Json RenderSlot(const Node::Slot& slot) {
  return slot.variantTyped ? RenderVariant(slot.value) : RenderTyped(slot.value);
}

Json RenderRef(const Node& ref) {
  Json out = Json::object();
  if (const auto* name = ref.Find("Name")) out["Name"] = std::string(name->value.AsString());
  if (const auto* kind = ref.Find("Kind")) out["Kind"] = kind->value.AsLong();
  return out;
}

Json Render(const Node& node, bool root) {
  if (dynamic_cast<const ItemRefNode*>(&node)) return RenderRef(node);
  // Another registered item inside this one is shown by its reference.
  if (const auto* item = dynamic_cast<const ItemNode*>(&node); item && !root) {
    const auto ref = item->RefNode();
    return ref ? RenderRef(*ref) : Json(nullptr);
  }
  if (const auto* items = node.ListItems()) {
    Json out = Json::array();
    for (const auto& item : *items) {
      out.push_back(item.Kind() == dd::VariantKind::Object ? RenderObjectValue(item.AsObject()) : RenderVariant(item));
    }
    return out;
  }
  Json out = Json::object();
  // The reference first: it names the object; then the rest in the order the host made or the component wrote them.
  if (const auto ref = node.Child("Ref"); ref && node.Written("Ref")) out["Ref"] = Render(*ref, false);
  for (const auto& property : node.Properties()) {
    // Skipped only when it was already put first; an unwritten Ref still goes through the usual
    // preset test below.
    if (property.name == "Ref" && out.contains("Ref")) continue;
    if (property.scalar) {
      const auto& slot = *property.scalar;
      if (slot.preset) {
        const auto child = node.Child(property.name);
        // A preset object with nothing written into it is left out, so a fresh item renders
        // without its empty defaults.
        if (!child || !child->HasContent()) continue;
      }
      out[property.name] = RenderSlot(slot);
    } else if (!property.indexed.empty()) {
      Json indexed = Json::object();
      // Indexes come out in ascending order because the slots sit in a std::map: slots 2 and 0
      // render as {"0": ..., "2": ...}.
      for (const auto& [index, slot] : property.indexed) indexed[std::to_string(index)] = RenderSlot(slot);
      out[property.name] = std::move(indexed);
    }
  }
  return out;
}

}  // namespace

Json RenderVariant(const dd::Variant& value) {
  Json out = Json::object();
  out["type"] = std::string(dd::VariantKindName(value.Kind()));
  if (!value.IsEmpty()) out["value"] = RenderTyped(value);
  return out;
}

Json RenderObject(const Node& node) { return Render(node, true); }

Json RenderDescription(const std::string& name, const ItemNode& item, std::optional<bool> valid,
                       const std::vector<std::string>& diagnostics, std::size_t firstMessage, Json error) {
  // The item must already hold its reference, since RefNode is dereferenced without a check.
  const auto kind = item.RefNode()->Kind();
  Json out = Json::object();
  out["name"] = name;
  out["kind"] = kind;
  out["object"] = RenderObject(item);
  // Only variables and methods carry a validity, and a missing one renders as null.
  if (kind == dd::Code(dd::ItemKind::Variable) || kind == dd::Code(dd::ItemKind::Method)) {
    out["valid"] = valid ? Json(*valid) : Json(nullptr);
  }
  Json messages = Json::array();
  // Messages before firstMessage are left out; a firstMessage at or past the end gives an empty
  // array.
  for (auto i = firstMessage; i < diagnostics.size(); ++i) messages.push_back(diagnostics[i]);
  out["diagnostics"] = std::move(messages);
  out["error"] = std::move(error);
  return out;
}

Json RenderError(std::int32_t code, const std::string& source, const std::string& message) {
  return {{"code", dd::FormatCode(code)}, {"source", source}, {"message", message}};
}

std::vector<std::string> RefNames(const Json& list) {
  std::vector<std::string> out;
  // Anything but an array yields no names, as does an entry that is not an object or lacks a
  // string Name.
  if (!list.is_array()) return out;
  for (const auto& ref : list) {
    if (!ref.is_object()) continue;
    const auto name = ref.find("Name");
    if (name != ref.end() && name->is_string()) out.push_back(name->get<std::string>());
  }
  return out;
}

}  // namespace refhost
