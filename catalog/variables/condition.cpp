#include "catalog/variables/condition.hpp"

namespace dd::catalog::variables {
namespace {

// The position just past the subterm that starts at `at`.
std::size_t Skip(const Condition& c, std::size_t at) {
  const auto op = c.At(at).op;
  if (op != Condition::Op::kAnd && op != Condition::Op::kOr) return at + 1;
  return Skip(c, Skip(c, at + 1));
}

bool Eval(const Condition& c, std::size_t& at, const Values& values) {
  const auto& term = c.At(at++);
  switch (term.op) {
    case Condition::Op::kTrue: return true;
    case Condition::Op::kEqual: return values.Equals(term.variable, term.constants[0]);
    case Condition::Op::kDiffer: return !values.Equals(term.variable, term.constants[0]);
    case Condition::Op::kIn:
      // Member by member, each a comparison of its own, until one matches.
      for (std::size_t i = 0; i < term.count; ++i) {
        if (values.Equals(term.variable, term.constants[i])) return true;
      }
      return false;
    case Condition::Op::kAnd:
    case Condition::Op::kOr: {
      const bool left = Eval(c, at, values);
      // The left side decides: AND with false, OR with true.
      if (left == (term.op == Condition::Op::kOr)) {
        at = Skip(c, at);
        return left;
      }
      return Eval(c, at, values);
    }
  }
  return false;
}

}  // namespace

bool Condition::Evaluate(const Values& values) const {
  std::size_t at = 0;
  return Eval(*this, at, values);
}

}  // namespace dd::catalog::variables
