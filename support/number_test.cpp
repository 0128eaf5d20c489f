/*
 * Detects a NaN or an infinity by masking the exponent bits of a double's IEEE 754 bit pattern.
 */
#include "support/number_test.hpp"

#include <bit>
#include <cstdint>

namespace dd {

bool IsNanOrInfinity(double x) {
  constexpr std::uint64_t kExponent = 0x7FF0000000000000ull;
  return (std::bit_cast<std::uint64_t>(x) & kExponent) == kExponent;
}

}  // namespace dd
