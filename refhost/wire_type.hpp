// A variable's type as it travels in a frame: the component's type code and size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace refhost {

// Type codes of IDDVariableType.Kind that travel on the wire.
enum class WireKind : std::int32_t {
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

struct WireType {
  WireKind kind = WireKind::Unsigned;
  std::int32_t size = 0;  // as the component gives it: bytes, or characters for strings

  // Bytes the type takes in a frame.
  std::size_t Bytes() const;
};

}  // namespace refhost
