// One entry of a menu, in the forms a menu names its targets: a variable, menu or
// method by name; a member of a dynamic variable (dynamic_variables[n].MEMBER),
// found during the call; a member of a collection named directly
// (DTMData.MEMBER). Any entry may be present only while a condition on current
// values holds, and entries on values carry the flags DisplayValue and ReadOnly.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalog/diagnostics.hpp"
#include "catalog/variables/condition.hpp"
#include "host/item_kind.hpp"

namespace dd::catalog::menus {

using variables::Condition;
using variables::V;

enum class Form : std::uint8_t { Item, DynamicMember, CollectionMember };

// The condition of an entry that is always present: it reads no value.
inline constexpr Condition kAlways{};

struct Entry {
  Form form;
  ItemKind kind = ItemKind::Variable;  // of a plain item
  std::string_view name{};             // the item, or the member
  std::int16_t element = 0;            // the element of dynamic_variables
  std::string_view collection{};       // the collection holding the member
  SourcePosition at{};                 // where a dynamic member stands in the source
  bool displayValue = false;
  bool readOnly = false;
  const Condition* only = &kAlways;  // present only while this holds
};

constexpr Entry Var(std::string_view name) { return {.form = Form::Item, .kind = ItemKind::Variable, .name = name}; }
constexpr Entry SubMenu(std::string_view name) { return {.form = Form::Item, .kind = ItemKind::Menu, .name = name}; }
constexpr Entry Method(std::string_view name) { return {.form = Form::Item, .kind = ItemKind::Method, .name = name}; }

constexpr Entry Dynamic(std::int16_t element, std::string_view member, SourcePosition at) {
  return {.form = Form::DynamicMember, .name = member, .element = element, .at = at};
}

constexpr Entry MemberOf(std::string_view collection, std::string_view member) {
  return {.form = Form::CollectionMember, .name = member, .collection = collection};
}

// The entry shows the variable's current value beside its label.
constexpr Entry DisplayValue(Entry entry) {
  entry.displayValue = true;
  return entry;
}

// The value may not be edited from this entry.
constexpr Entry ReadOnly(Entry entry) {
  entry.readOnly = true;
  return entry;
}

constexpr Entry OnlyIf(const Condition& condition, Entry entry) {
  entry.only = &condition;
  return entry;
}

}  // namespace dd::catalog::menus
