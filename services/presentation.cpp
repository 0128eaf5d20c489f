/*
 * Turns a variable's JSON rendition into what a user sees, and checks what a user types against
 * it. Every function reads TypeInfo through Field, which answers null for non-objects and missing
 * keys, so a partial rendition falls back to defaults instead of throwing. ShowValue formats by
 * wire kind. ParseValue converts typed text to a Variant and hands it to CheckValue, which applies
 * the entry, size, wholeness and limit rules that an already typed value must also meet.
 */
#include "services/presentation.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "exchange/command_exchange.hpp"
#include "exchange/secrets.hpp"
#include "exchange/wire_type.hpp"
#include "refhost/multilingual.hpp"

namespace refhost {
namespace {

const Json* Field(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(std::string(key));
  return it == object.end() ? nullptr : &*it;
}

std::optional<double> NumberOf(const Json& variant) {
  const auto* value = Field(variant, "value");
  if (!value || !value->is_number()) return std::nullopt;
  return value->get<double>();
}

// Only the limit stored under key "0" of MinValue or MaxValue is used. A missing list, a missing
// entry or a non-numeric value gives no limit.
std::optional<double> Limit(const Json& type, std::string_view which) {
  const auto* limits = Field(type, which);
  const auto* first = limits ? Field(*limits, "0") : nullptr;
  return first ? NumberOf(*first) : std::nullopt;
}

WireKind KindOf(const Json& type) {
  const auto* kind = Field(type, "Kind");
  // A missing or non-numeric Kind falls back to kind code 3.
  return static_cast<WireKind>(kind && kind->is_number() ? kind->get<int>() : 3);
}

// A display format the host passes to printf: one floating conversion and
// nothing else ("%.2f", ".1f" as the component sometimes writes it).
std::string SafeFormat(const Json& type) {
  const auto* format = Field(type, "DisplayFormat");
  // Without a DisplayFormat the value shows as %G. Example: ".1f" gains its percent sign and
  // matches, while "%d", "%s" or "%.2f V" fail the whole-string match and fall back to "%G". This
  // matters because snprintf receives exactly one double.
  std::string text = format && format->is_string() ? format->get<std::string>() : "%G";
  if (!text.empty() && text[0] != '%') text = "%" + text;
  static const std::regex kFloat(R"(%[-+ 0#]?[0-9]{0,2}(\.[0-9]{1,2})?[eEfgG])");
  return std::regex_match(text, kFloat) ? text : "%G";
}

std::string EntryText(const Json& type, std::string_view list, double value, std::string_view language) {
  const auto* entries = Field(type, list);
  if (!entries || !entries->is_array()) return {};
  for (const auto& entry : *entries) {
    const auto* v = Field(entry, "Value");
    const auto* d = Field(entry, "Description");
    // Values are compared as exact doubles and the first matching entry wins. No list, no match or
    // a non-string description gives "", which callers read as "not an entry".
    if (v && v->is_number() && v->get<double>() == value && d && d->is_string()) {
      return PickLanguage(d->get<std::string>(), language);
    }
  }
  return {};
}

}  // namespace

std::string LabelOf(const Json& variable, std::string_view name, std::string_view language) {
  const auto* label = Field(variable, "Label");
  const auto text = label && label->is_string() ? PickLanguage(label->get<std::string>(), language) : std::string();
  return text.empty() ? std::string(name) : text;
}

std::string UnitOf(const Json& variable, std::string_view language) {
  const auto* unit = Field(variable, "ConstantUnit");
  return unit && unit->is_string() ? PickLanguage(unit->get<std::string>(), language) : std::string();
}

std::string ShowValue(std::string_view name, const Json& variable, const dd::Variant& value,
                      std::string_view language) {
  // The access code is masked before anything else, even when it has no value.
  if (name == kAccessCodeParameter) return std::string(kMasked);
  if (value.IsEmpty()) return "(no value)";
  const auto* typePtr = Field(variable, "TypeInfo");
  const Json type = typePtr ? *typePtr : Json::object();
  const auto number = value.Kind() == dd::VariantKind::String ? std::nullopt : value.Number();
  if (!number) return value.Kind() == dd::VariantKind::String ? std::string(value.AsString()) : value.ToString();
  const double n = number.value_or(0.0);
  switch (KindOf(type)) {
    case WireKind::Float:
    case WireKind::Double: {
      char text[64];
      // The 64-byte buffer bounds the output, and snprintf truncates anything longer.
      std::snprintf(text, sizeof text, SafeFormat(type).c_str(), n);
      return text;
    }
    case WireKind::Enumerated: {
      const auto text = EntryText(type, "EnumValues", n, language);
      return text.empty() ? value.ToString() + " (not one of its entries)" : text;
    }
    case WireKind::BitEnumerated: {
      const auto bits = static_cast<std::uint32_t>(n);
      std::string out;
      // Walks single bits upward while they do not exceed the value; the loop also ends when the
      // bit shifts out to 0. Example: 5 gives bits 1 and 4, each shown by its BitEnumValues text
      // or as "bit 4" when unnamed, joined with "; ".
      for (std::uint32_t bit = 1; bit != 0 && bit <= bits; bit <<= 1) {
        if (!(bits & bit)) continue;
        auto text = EntryText(type, "BitEnumValues", bit, language);
        if (text.empty()) text = "bit " + std::to_string(bit);
        out += (out.empty() ? "" : "; ") + text;
      }
      return out.empty() ? "(none)" : out;
    }
    case WireKind::Date: {
      const auto raw = static_cast<std::uint32_t>(n);
      if (raw == 0) return "(no date)";
      char text[16];
      // The low byte is added to 1900 and printed first, the next byte is printed second, and the
      // bits from 16 up are printed third.
      std::snprintf(text, sizeof text, "%04u-%02u-%02u", 1900 + (raw & 0xFF), (raw >> 8) & 0xFF, raw >> 16);
      return text;
    }
    default: break;
  }
  if (value.Kind() == dd::VariantKind::String) return std::string(value.AsString());
  return value.ToString();
}

std::string CheckValue(const Json& variable, const dd::Variant& value, std::string_view language) {
  const auto* typePtr = Field(variable, "TypeInfo");
  const Json type = typePtr ? *typePtr : Json::object();
  const auto kind = KindOf(type);
  const bool text = kind == WireKind::Ascii || kind == WireKind::PackedAscii || kind == WireKind::Password;
  if (text) {
    // Text kinds accept only string variants. When TypeInfo has a numeric Size, they accept at
    // most that many bytes. No numeric limits apply to them.
    if (value.Kind() != dd::VariantKind::String) return "takes a text";
    const auto* size = Field(type, "Size");
    if (size && size->is_number() && value.AsString().size() > size->get<std::size_t>()) {
      return "takes at most " + std::to_string(size->get<int>()) + " characters";
    }
    return {};
  }
  const auto number = value.Kind() == dd::VariantKind::String ? std::nullopt : value.Number();
  if (!number) return "takes a number";
  if (kind == WireKind::Enumerated) {
    if (EntryText(type, "EnumValues", *number, language).empty())
      return value.ToString() + " is not one of its entries";
    return {};
  }
  if (kind == WireKind::BitEnumerated) {
    // A negative or fractional number cannot be a bit set, and every set bit needs a BitEnumValues
    // entry. Enumerated and bit-enumerated values return before the min and max limits are
    // checked.
    if (*number < 0 || std::floor(*number) != *number) return "takes a set of bits";
    const auto bits = static_cast<std::uint32_t>(*number);
    for (std::uint32_t bit = 1; bit != 0 && bit <= bits; bit <<= 1) {
      if ((bits & bit) && EntryText(type, "BitEnumValues", bit, language).empty()) {
        return "bit " + std::to_string(bit) + " is not one of its bits";
      }
    }
    return {};
  }
  // Only Float and Double take fractions. Every other numeric kind must be whole before its limits
  // are checked.
  if (kind != WireKind::Float && kind != WireKind::Double && std::floor(*number) != *number) {
    return "takes a whole number";
  }
  const auto low = Limit(type, "MinValue");
  const auto high = Limit(type, "MaxValue");
  char shown[64];
  // Example: with MinValue 0, a value of -1 is refused as "-1 is below its lower limit 0". The
  // limit is printed with %g.
  if (low && *number < *low) {
    std::snprintf(shown, sizeof shown, "%g", *low);
    return value.ToString() + " is below its lower limit " + shown;
  }
  if (high && *number > *high) {
    std::snprintf(shown, sizeof shown, "%g", *high);
    return value.ToString() + " is above its upper limit " + shown;
  }
  return {};
}

Parsed ParseValue(const Json& variable, std::string_view typed, std::string_view language) {
  const auto* typePtr = Field(variable, "TypeInfo");
  const Json type = typePtr ? *typePtr : Json::object();
  const auto kind = KindOf(type);
  std::optional<dd::Variant> value;
  if (kind == WireKind::Ascii || kind == WireKind::PackedAscii || kind == WireKind::Password) {
    value = dd::Variant::String(std::string(typed));
  } else if (kind == WireKind::Enumerated) {
    // An entry's text names it as well as its value.
    if (const auto* entries = Field(type, "EnumValues"); entries && entries->is_array()) {
      for (const auto& entry : *entries) {
        const auto* d = Field(entry, "Description");
        const auto* v = Field(entry, "Value");
        if (d && d->is_string() && v && v->is_number() && PickLanguage(d->get<std::string>(), language) == typed) {
          // A later matching entry overwrites an earlier one, so the last entry with the typed
          // text wins. Text that matches no entry falls through to number parsing below, so an
          // entry's value is accepted too.
          value = dd::Variant::Long(v->get<std::int32_t>());
        }
      }
    }
  }
  if (!value) {
    const std::string text(typed);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // strtod skips leading whitespace and stops at trailing characters, so both cases are refused
    // here, along with empty text. Example: "12abc" leaves end at 'a', and " 5" starts with a
    // space.
    if (text.empty() || *end != '\0' || std::isspace(static_cast<unsigned char>(text[0]))) {
      return {std::nullopt, "'" + text + "' is not a number"};
    }
    if (kind == WireKind::Float || kind == WireKind::Double) {
      value = dd::Variant::Double(number);
    } else if (std::floor(number) != number || std::fabs(number) > 2147483647.0) {
      return {std::nullopt, "'" + text + "' is not a whole number"};
    } else {
      value = dd::Variant::Long(static_cast<std::int32_t>(number));
    }
  }
  // The parsed value goes through the same checks as a value given directly, so entries and limits
  // hold for typed text as well.
  auto refusal = CheckValue(variable, *value, language);
  if (!refusal.empty()) return {std::nullopt, std::move(refusal)};
  return {value, {}};
}

}  // namespace refhost
