// A variable's type as it travels in a frame: the component's type code and size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/variable_kind.hpp"

namespace refhost {

// Type codes of IDDVariableType.Kind, as they travel on the wire.
using WireKind = dd::VariableKind;

struct WireType {
  WireKind kind = WireKind::Unsigned;
  std::int32_t size = 0;  // as the component gives it: bytes, or characters for strings

  // Bytes the type takes in a frame.
  std::size_t Bytes() const;
};

}  // namespace refhost
