// Current values of other variables, read through the host's kernel. Nothing is
// cached: every read resolves the variable again, so a condition always sees
// what the host holds at that moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/request.hpp"
#include "catalog/variables/variable_name.hpp"
#include "host/variant.hpp"

namespace dd::catalog::variables {

class Values {
 public:
  explicit Values(const Request& request) : request_(request) {}

  // The variable's current value; a variable the kernel cannot find is an error.
  Variant Read(VariableName name) const;
  // Numeric comparison; a value still empty compares as 0, a NaN equals nothing.
  bool Equals(VariableName name, std::int32_t constant) const { return Number(name) == static_cast<double>(constant); }
  // The value as a number (empty as 0); a text or object is a type-mismatch error
  // that names the variable.
  double Number(VariableName name) const;

  const Request& Req() const { return request_; }

 private:
  Request request_;  // a copy: it only holds references to what the host handed in
};

}  // namespace dd::catalog::variables
