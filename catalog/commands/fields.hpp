// One field of a request or reply frame, in the four forms a command names its
// data: a constant, a variable, a member of a dynamic variable
// (dynamic_variables[n].MEMBER), and the element of an item array that an index
// variable's current value selects (array[index]).
#pragma once

#include <cstdint>
#include <string_view>

#include "catalog/diagnostics.hpp"

namespace dd::catalog::commands {

enum class Form : std::uint8_t { Constant, Variable, DynamicMember, ArrayElement };

struct Field {
  Form form;
  std::string_view name{};   // the variable, the member, or the item array
  std::int16_t number = 0;   // the constant, or the element of dynamic_variables
  std::string_view index{};  // the index variable of an item array
  std::int32_t mask = 0;     // the variable's bits in a byte it shares with its neighbour
  bool isInfo = false;
  bool isIndex = false;
  SourcePosition at{};  // where a resolved reference stands in the source
};

constexpr Field Constant(std::int16_t value) { return {.form = Form::Constant, .number = value}; }

constexpr Field Var(std::string_view name, std::int32_t mask = 0) {
  return {.form = Form::Variable, .name = name, .mask = mask};
}

constexpr Field Dynamic(std::int16_t element, std::string_view member, SourcePosition at) {
  return {.form = Form::DynamicMember, .name = member, .number = element, .at = at};
}

constexpr Field ElementOf(std::string_view array, std::string_view index, SourcePosition at) {
  return {.form = Form::ArrayElement, .name = array, .index = index, .at = at};
}

// Carried for information, not the value read or written.
constexpr Field Info(Field field) {
  field.isInfo = true;
  return field;
}

// Selects the elements that other fields of the transaction refer to.
constexpr Field Index(Field field) {
  field.isIndex = true;
  return field;
}

}  // namespace dd::catalog::commands
