// Conditions on current values, written as they read:
//
//   V("manu_relay_number") != 0 && (V("manu_relay_function") == 1 || V("x").In({8, 10}))
//
// A condition is a constant: the operators build a prefix list of terms at
// compile time, and Evaluate walks it, reading each value anew through the
// kernel for every comparison and skipping what cannot change the result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "catalog/variables/values.hpp"

namespace dd::catalog::variables {

class Condition {
 public:
  enum class Op : std::uint8_t { kTrue, kEqual, kDiffer, kIn, kAnd, kOr };
  static constexpr std::size_t kMaxTerms = 12;
  static constexpr std::size_t kMaxSet = 16;

  struct Term {
    Op op = Op::kTrue;
    VariableName variable;
    std::uint8_t count = 0;  // constants used (one, or the members of an IN set)
    std::array<std::int16_t, kMaxSet> constants{};
  };

  // The condition that always holds.
  constexpr Condition() : terms_{}, size_(1) {}

  static constexpr Condition Compare(Op op, VariableName variable, std::initializer_list<std::int16_t> constants) {
    if (constants.size() == 0 || constants.size() > kMaxSet) throw "a comparison needs 1 to kMaxSet constants";
    Condition c;
    c.terms_[0].op = op;
    c.terms_[0].variable = variable;
    c.terms_[0].count = static_cast<std::uint8_t>(constants.size());
    std::size_t i = 0;
    for (auto constant : constants) c.terms_[0].constants[i++] = constant;
    return c;
  }

  friend constexpr Condition operator&&(const Condition& a, const Condition& b) { return Join(Op::kAnd, a, b); }
  friend constexpr Condition operator||(const Condition& a, const Condition& b) { return Join(Op::kOr, a, b); }

  bool Evaluate(const Values& values) const;

  constexpr std::size_t Size() const { return size_; }
  constexpr const Term& At(std::size_t i) const { return terms_[i]; }

 private:
  static constexpr Condition Join(Op op, const Condition& a, const Condition& b) {
    if (1 + a.size_ + b.size_ > kMaxTerms) throw "condition too long: raise kMaxTerms";
    Condition c;
    c.terms_[0].op = op;
    for (std::size_t i = 0; i < a.size_; ++i) c.terms_[1 + i] = a.terms_[i];
    for (std::size_t i = 0; i < b.size_; ++i) c.terms_[1 + a.size_ + i] = b.terms_[i];
    c.size_ = 1 + a.size_ + b.size_;
    return c;
  }

  std::array<Term, kMaxTerms> terms_;
  std::size_t size_;
};

// The current value of a variable, to compare with integer constants.
struct V {
  // Spelled out: clang 14 does not build aggregates from parentheses.
  constexpr explicit V(VariableName variable) : name(variable) {}
  VariableName name;

  constexpr Condition operator==(std::int16_t constant) const {
    return Condition::Compare(Condition::Op::kEqual, name, {constant});
  }
  constexpr Condition operator!=(std::int16_t constant) const {
    return Condition::Compare(Condition::Op::kDiffer, name, {constant});
  }
  constexpr Condition In(std::initializer_list<std::int16_t> constants) const {
    return Condition::Compare(Condition::Op::kIn, name, constants);
  }
};

// A selection: the variable's value tested against each case in turn, every test
// reading the value anew; `otherwise` when no case matches.
template <class T>
struct Case {
  std::int16_t value;
  T outcome;
};

template <class T, std::size_t N>
T Select(const Values& values, VariableName variable, const Case<T> (&cases)[N], T otherwise) {
  for (const auto& c : cases) {
    if (values.Equals(variable, c.value)) return c.outcome;
  }
  return otherwise;
}

}  // namespace dd::catalog::variables
