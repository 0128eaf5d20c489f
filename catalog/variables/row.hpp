// One constant row per variable: what its attribute procedure writes. Attributes
// that follow current values name a rule (a function of the values) instead of a
// constant; everything else is data.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "catalog/variables/values.hpp"
#include "host/variable_kind.hpp"

namespace dd::catalog::variables {

// A multilingual text as the host receives it. A text with no data is not
// written at all; "" is written as the empty string.
using Text = std::string_view;
inline constexpr Text kAbsent{};
constexpr bool Given(Text text) { return text.data() != nullptr; }

using TypeKind = dd::VariableKind;

// Handling indices set after the reset; kUntouched leaves the host's handling.
enum class Handling : std::uint8_t { kUntouched, kRead, kWrite, kReadWrite };

// Indexed Boolean flags as a bit set: bit i stands for index i.
constexpr std::uint16_t IndexSet(std::initializer_list<int> indices) {
  std::uint16_t set = 0;
  for (int index : indices) set = static_cast<std::uint16_t>(set | (1u << index));
  return set;
}

// The thirteen class flags: bit i is Flag(i).
using ClassSet = std::uint16_t;
constexpr ClassSet Classes(std::initializer_list<int> flags) { return IndexSet(flags); }

// A limit keeps the Variant kind the host is given: Integer, Long or Double.
struct Limit {
  enum class Kind : std::uint8_t { kNone, kInteger, kLong, kDouble } kind = Kind::kNone;
  double value = 0;
};
constexpr Limit Int(std::int16_t v) { return {Limit::Kind::kInteger, static_cast<double>(v)}; }
constexpr Limit Long(std::int32_t v) { return {Limit::Kind::kLong, static_cast<double>(v)}; }
constexpr Limit Real(double v) { return {Limit::Kind::kDouble, v}; }

struct Entry {
  std::int32_t value;
  Text description;
  Text help = "";
};

struct OutputClass {
  std::int32_t kind;  // 0 dynamic variable, 2 analog output, 3 all outputs
  bool manual;
  bool bad;
};

// The status classes of a bit: bit i is StatusClass(i).
using StatusSet = std::uint16_t;
constexpr StatusSet Status(std::initializer_list<int> classes) { return IndexSet(classes); }

struct BitEntry {
  std::int32_t bit;
  Text description;
  StatusSet status = 0;
  std::span<const OutputClass> outputs = {};
};

// Receives the entries a rule chooses, in the order it adds them.
class EntrySink {
 public:
  virtual void Add(std::int32_t value, std::string_view description) = 0;

 protected:
  ~EntrySink() = default;
};

// Adds the entries in their order.
inline void AddAll(std::span<const Entry> entries, EntrySink& out) {
  for (const auto& entry : entries) out.Add(entry.value, entry.description);
}

using EntriesRule = void (*)(const Values&, EntrySink&);
using FormatRule = std::string_view (*)(const Values&);
using LimitRule = Limit (*)(const Values&);
using HandlingRule = Handling (*)(const Values&);
using ActionRule = std::string_view (*)(const Values&);

struct TypeRow {
  TypeKind kind;
  std::int16_t size = 0;  // not written for floats

  // Arithmetic kinds: limits and formats over the "%G" defaults.
  Limit min = {};
  Limit max = {};
  Text display = kAbsent;
  Text edit = kAbsent;
  LimitRule minRule = nullptr;
  FormatRule displayRule = nullptr;

  // Enumerations: MaxEnumValue or MaxBitValue, then the entries.
  std::int32_t maxValue = 0;
  std::span<const Entry> entries = {};
  EntriesRule entriesRule = nullptr;
  std::span<const BitEntry> bits = {};
  // Descriptions copied from this code table, for the values listed.
  Text copyFrom = kAbsent;
  std::span<const std::int32_t> copyValues = {};

  // Index variables: the item array the index selects in.
  Text array = kAbsent;
};

// Shorthands for the common type rows.
constexpr TypeRow Float(Text display = kAbsent, Text edit = kAbsent) {
  return {.kind = TypeKind::Float, .display = display, .edit = edit};
}
constexpr TypeRow Unsigned(std::int16_t size, Limit min = {}, Limit max = {}, Text display = kAbsent,
                           Text edit = kAbsent) {
  return {.kind = TypeKind::Unsigned, .size = size, .min = min, .max = max, .display = display, .edit = edit};
}
constexpr TypeRow Enumerated(std::span<const Entry> entries, std::int32_t maxValue) {
  return {.kind = TypeKind::Enumerated, .size = 1, .maxValue = maxValue, .entries = entries};
}
// Entries whose descriptions are copied from a code table, for the values listed.
constexpr TypeRow Copied(Text table, std::span<const std::int32_t> values, std::int32_t maxValue) {
  return {.kind = TypeKind::Enumerated, .size = 1, .maxValue = maxValue, .copyFrom = table, .copyValues = values};
}
constexpr TypeRow Bits(std::span<const BitEntry> bits, std::int32_t maxBit) {
  return {.kind = TypeKind::BitEnumerated, .size = 1, .maxValue = maxBit, .bits = bits};
}

struct VariableRow {
  std::string_view name;
  Text label = kAbsent;
  Text help = kAbsent;
  Handling handling = Handling::kUntouched;
  HandlingRule handlingRule = nullptr;
  ClassSet classes = 0;
  TypeRow type;
  Text unit = kAbsent;
  std::string_view action = {};  // the post-edit method
  ActionRule actionRule = nullptr;
};

}  // namespace dd::catalog::variables
