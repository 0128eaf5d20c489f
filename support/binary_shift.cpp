#include "support/binary_shift.hpp"

#include <limits>

namespace dd::BinaryShift {
namespace {

enum class Direction { Left, Right };

[[noreturn]] void WrongType(Direction direction) {
  throw Error(hresult::kInvalidArg, direction == Direction::Left ? "BinaryShift.LShift" : "BinaryShift.RShift",
              "wrong data type");
}

// Shifting the unsigned bit pattern gives the two's-complement results the
// signed kinds need without any signed overflow.
template <class Unsigned>
Unsigned Shift(Unsigned bits, std::int32_t count, Direction direction) {
  if (count >= std::numeric_limits<Unsigned>::digits) return 0;
  return static_cast<Unsigned>(direction == Direction::Left ? bits << count : bits >> count);
}

Variant ShiftBy(const Variant& value, std::int32_t count, Direction direction) {
  if (count < 0) {
    // -count of the most negative count does not fit: shifting that far clears every kind anyway.
    const std::int32_t reverse = count == std::numeric_limits<std::int32_t>::min() ? 64 : -count;
    return ShiftBy(value, reverse, direction == Direction::Left ? Direction::Right : Direction::Left);
  }
  if (count == 0) return value;
  switch (value.Kind()) {
    case VariantKind::Byte: return Variant::Byte(Shift<std::uint8_t>(value.AsByte(), count, direction));
    case VariantKind::Integer:
      return Variant::Integer(static_cast<std::int16_t>(
          Shift<std::uint16_t>(static_cast<std::uint16_t>(value.AsInteger()), count, direction)));
    case VariantKind::Long:
      return Variant::Long(static_cast<std::int32_t>(
          Shift<std::uint32_t>(static_cast<std::uint32_t>(value.AsLong()), count, direction)));
    default: WrongType(direction);
  }
}

}  // namespace

Variant LShift(const Variant& value, std::int32_t count) { return ShiftBy(value, count, Direction::Left); }
Variant RShift(const Variant& value, std::int32_t count) { return ShiftBy(value, count, Direction::Right); }

}  // namespace dd::BinaryShift
