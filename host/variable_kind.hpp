// The type codes of IDDVariableType.Kind: what the component writes and what a
// host reads back (to frame the value on the wire, to show and check it).
#pragma once

#include <cstdint>

namespace dd {

enum class VariableKind : std::int32_t {
  Float = 0,
  Double = 1,
  Signed = 2,
  Unsigned = 3,
  Enumerated = 4,
  BitEnumerated = 5,
  Index = 6,
  Ascii = 7,
  PackedAscii = 8,
  Password = 9,
  Date = 11,
};

}  // namespace dd
