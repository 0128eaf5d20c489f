// The name of a registered variable, checked where it is written: a condition or
// a rule that reads a variable the device does not have does not build.
#pragma once

#include <string_view>

#include "catalog/registration/name_index.hpp"

namespace dd::catalog::variables {

class VariableName {
 public:
  constexpr VariableName() = default;
  consteval VariableName(const char* name) : VariableName(std::string_view(name)) {}
  consteval VariableName(std::string_view name) : name_(name) {
    if (!kVariableIndex.Find(name)) throw "not the name of a registered variable";
  }

  constexpr operator std::string_view() const { return name_; }

 private:
  std::string_view name_;
};

}  // namespace dd::catalog::variables
