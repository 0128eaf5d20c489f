/*
 * Gives Variant its kind names, its numeric view, its comparison with an integer constant and its
 * short printed form. Number turns each numeric kind into a double, with Empty as 0 and Boolean
 * True as -1. EqualsInteger builds on Number and raises a type-mismatch dd::Error for a String or
 * an Object, as ThrowMismatch does when an accessor is asked for a kind the value does not hold.
 * ToString prints floating values with enough digits to read back the same number.
 */
#include "host/variant.hpp"

#include <cmath>
#include <cstdio>

namespace dd {

// Every enumerator has its own case, so "Unknown" is reached only by a value cast from outside the
// enumeration.
std::string_view VariantKindName(VariantKind kind) {
  switch (kind) {
    case VariantKind::Empty: return "Empty";
    case VariantKind::Byte: return "Byte";
    case VariantKind::Integer: return "Integer";
    case VariantKind::Long: return "Long";
    case VariantKind::Single: return "Single";
    case VariantKind::Double: return "Double";
    case VariantKind::Boolean: return "Boolean";
    case VariantKind::String: return "String";
    case VariantKind::Object: return "Object";
  }
  return "Unknown";
}

std::optional<double> Variant::Number() const {
  switch (Kind()) {
    case VariantKind::Empty: return 0.0;
    case VariantKind::Byte: return AsByte();
    case VariantKind::Integer: return AsInteger();
    case VariantKind::Long: return AsLong();
    case VariantKind::Single: return AsSingle();
    case VariantKind::Double: return AsDouble();
    // True is -1 here, so a Boolean True compared by EqualsInteger with the constant 1 is unequal,
    // and with -1 it is equal.
    case VariantKind::Boolean: return AsBoolean() ? -1.0 : 0.0;
    case VariantKind::String:
    case VariantKind::Object: return std::nullopt;
  }
  return std::nullopt;
}

bool Variant::EqualsInteger(std::int32_t constant) const {
  const auto number = Number();
  if (!number) {
    throw Error(
        hresult::kTypeMismatch, "Variant",
        std::string("a value of kind ") + std::string(VariantKindName(Kind())) + " cannot be compared with a number");
  }
  // NaN equals nothing, as in any numeric comparison.
  return *number == static_cast<double>(constant);
}

void Variant::ThrowMismatch(VariantKind wanted) const {
  throw Error(hresult::kTypeMismatch, "Variant",
              std::string("expected a value of kind ") + std::string(VariantKindName(wanted)) + ", found " +
                  std::string(VariantKindName(Kind())));
}

std::string Variant::ToString() const {
  char text[64];
  switch (Kind()) {
    case VariantKind::Empty: return "Empty";
    case VariantKind::Byte: return std::to_string(AsByte());
    case VariantKind::Integer: return std::to_string(AsInteger());
    case VariantKind::Long: return std::to_string(AsLong());
    // %.9g and %.17g give enough significant digits for a float and a double to read back
    // unchanged; e.g. a Double 0.1 prints as 0.10000000000000001.
    case VariantKind::Single: std::snprintf(text, sizeof text, "%.9g", static_cast<double>(AsSingle())); return text;
    case VariantKind::Double: std::snprintf(text, sizeof text, "%.17g", AsDouble()); return text;
    case VariantKind::Boolean: return AsBoolean() ? "True" : "False";
    case VariantKind::String: return "\"" + std::string(AsString()) + "\"";
    // An Object holding a null pointer prints as Nothing.
    case VariantKind::Object: return AsObject() ? "<object>" : "Nothing";
  }
  return "?";
}

}  // namespace dd
