// What a host shows of a variable and what it accepts for it, from what the
// component wrote into the variable (its JSON rendition): labels, enumeration
// texts, display formats, units and limits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/variant.hpp"
#include "refhost/render_json.hpp"

namespace refhost {

// The label in that language; the name where the component gives none.
std::string LabelOf(const Json& variable, std::string_view name, std::string_view language);
// The constant unit in that language, "" for none.
std::string UnitOf(const Json& variable, std::string_view language);
// The value as the component's type shows it: an enumeration's text, the set
// bits' texts, a number in the display format. The access code never.
std::string ShowValue(std::string_view name, const Json& variable, const dd::Variant& value, std::string_view language);

// The value a user typed, in the variable's type: an enumeration takes an
// entry's value or its text, numbers must be numbers, texts fit their size.
// Checks the limits and entries the component gives; an error says why.
struct Parsed {
  std::optional<dd::Variant> value;
  std::string refusal;
};
Parsed ParseValue(const Json& variable, std::string_view text, std::string_view language);
// The same checks for a value already typed (a file's raw value).
std::string CheckValue(const Json& variable, const dd::Variant& value, std::string_view language);

}  // namespace refhost
