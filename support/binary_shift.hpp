// Bit shifts on the three integer kinds of a Variant, each within its own width.
#pragma once

#include <cstdint>

#include "host/variant.hpp"

namespace dd::BinaryShift {

// Shifts left (a negative count shifts right). Bytes, Integers and Longs only;
// any other kind fails with "wrong data type" unless the count is 0.
Variant LShift(const Variant& value, std::int32_t count);
// Shifts right, logically: zeros enter at the top (a negative count shifts left).
Variant RShift(const Variant& value, std::int32_t count);

}  // namespace dd::BinaryShift
