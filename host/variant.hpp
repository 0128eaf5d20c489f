// The dynamically typed value that crosses the host port (current values, limits,
// constants, lookup keys).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/object.hpp"

namespace dd {

enum class VariantKind : std::uint8_t { Empty, Byte, Integer, Long, Single, Double, Boolean, String, Object };

std::string_view VariantKindName(VariantKind kind);

class Variant {
 public:
  Variant() = default;

  static Variant Byte(std::uint8_t v) { return Variant(Storage(std::in_place_index<1>, v)); }
  static Variant Integer(std::int16_t v) { return Variant(Storage(std::in_place_index<2>, v)); }
  static Variant Long(std::int32_t v) { return Variant(Storage(std::in_place_index<3>, v)); }
  static Variant Single(float v) { return Variant(Storage(std::in_place_index<4>, v)); }
  static Variant Double(double v) { return Variant(Storage(std::in_place_index<5>, v)); }
  static Variant Boolean(bool v) { return Variant(Storage(std::in_place_index<6>, v)); }
  static Variant String(std::string v) { return Variant(Storage(std::in_place_index<7>, Text(std::move(v)))); }
  // A text of static storage duration (the catalog's constants), carried
  // without a copy; to everyone else it is a String like any other.
  static Variant StaticString(std::string_view constant) {
    return Variant(Storage(std::in_place_index<7>, Text(constant)));
  }
  // A std::string is never a constant: its characters go with it.
  static Variant StaticString(const std::string&) = delete;
  static Variant Object(Ptr<HostObject> v) { return Variant(Storage(std::in_place_index<8>, std::move(v))); }

  VariantKind Kind() const { return static_cast<VariantKind>(value_.index()); }
  bool IsEmpty() const { return Kind() == VariantKind::Empty; }

  // Accessors for a known kind; asking for another kind is a type mismatch error.
  std::uint8_t AsByte() const { return Get<1>(); }
  std::int16_t AsInteger() const { return Get<2>(); }
  std::int32_t AsLong() const { return Get<3>(); }
  float AsSingle() const { return Get<4>(); }
  double AsDouble() const { return Get<5>(); }
  bool AsBoolean() const { return Get<6>(); }
  std::string_view AsString() const { return Get<7>().View(); }
  const Ptr<HostObject>& AsObject() const { return Get<8>(); }

  // The numeric value of a number, a Boolean (True is -1) or Empty (0); nothing
  // for strings and objects.
  std::optional<double> Number() const;

  // Numeric comparison with an integer constant, as conditions on current values
  // make it: Empty compares as 0. A string or object cannot be compared and is a
  // type mismatch error.
  bool EqualsInteger(std::int32_t constant) const;

  // Same kind and same value (objects: same object).
  friend bool operator==(const Variant& a, const Variant& b) { return a.value_ == b.value_; }

  // A short human form: 4, 2.5, "text", Empty, True, <object>.
  std::string ToString() const;

 private:
  // A string's characters: its own, or a borrowed constant.
  class Text {
   public:
    explicit Text(std::string owned) : owned_(std::move(owned)) {}
    explicit Text(std::string_view constant) : constant_(constant), borrowed_(true) {}
    std::string_view View() const { return borrowed_ ? constant_ : std::string_view(owned_); }
    friend bool operator==(const Text& a, const Text& b) { return a.View() == b.View(); }

   private:
    std::string owned_;
    std::string_view constant_;
    bool borrowed_ = false;
  };
  using Storage = std::variant<std::monostate, std::uint8_t, std::int16_t, std::int32_t, float, double, bool, Text,
                               Ptr<HostObject>>;
  explicit Variant(Storage v) : value_(std::move(v)) {}

  template <std::size_t I>
  const std::variant_alternative_t<I, Storage>& Get() const {
    if (value_.index() != I) ThrowMismatch(static_cast<VariantKind>(I));
    return std::get<I>(value_);
  }
  [[noreturn]] void ThrowMismatch(VariantKind wanted) const;

  Storage value_;
};

}  // namespace dd
