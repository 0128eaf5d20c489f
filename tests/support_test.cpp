// BinaryShift and the number test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/binary_shift.hpp"
#include "support/number_test.hpp"

namespace {

using dd::Variant;
using dd::BinaryShift::LShift;
using dd::BinaryShift::RShift;

// One shift case: a label for failures, the function under test, the input, the count, and the
// expected result, whose Variant kind is compared along with its value.
struct ShiftCase {
  const char* what;
  Variant (*fn)(const Variant&, std::int32_t);
  Variant value;
  std::int32_t count;
  Variant expected;
};

TEST(BinaryShift, ShiftsEachIntegerKindWithinItsWidth) {
  // Shifts are logical within the kind's width: 16 bits for Integer, 8 for Byte, 32 for Long.
  // RShift of Integer -1 (bits 0xFFFF) by 1 gives 0x7FFF = 32767 with no sign fill, and LShift of
  // Integer 1 by 16 moves the only bit out, giving 0. A negative count shifts the other way, the
  // most negative count clears the value, and count 0 returns the input unchanged whatever its
  // kind.
  const ShiftCase cases[] = {
      {"RShift Integer -1 by 1", RShift, Variant::Integer(-1), 1, Variant::Integer(32767)},
      {"RShift Integer -32768 by 1", RShift, Variant::Integer(-32768), 1, Variant::Integer(16384)},
      {"RShift Integer 3 by 1", RShift, Variant::Integer(3), 1, Variant::Integer(1)},
      {"LShift Integer 16384 by 1", LShift, Variant::Integer(16384), 1, Variant::Integer(-32768)},
      {"LShift Integer 1 by 15", LShift, Variant::Integer(1), 15, Variant::Integer(-32768)},
      {"LShift Integer 1 by 16", LShift, Variant::Integer(1), 16, Variant::Integer(0)},
      {"LShift Integer -1 by 4", LShift, Variant::Integer(-1), 4, Variant::Integer(-16)},
      {"LShift Byte 200 by 1", LShift, Variant::Byte(200), 1, Variant::Byte(144)},
      {"RShift Byte 200 by 3", RShift, Variant::Byte(200), 3, Variant::Byte(25)},
      {"LShift Byte 1 by 8", LShift, Variant::Byte(1), 8, Variant::Byte(0)},
      {"LShift Long 1 by 31", LShift, Variant::Long(1), 31, Variant::Long(std::numeric_limits<std::int32_t>::min())},
      {"LShift Long 1 by 32", LShift, Variant::Long(1), 32, Variant::Long(0)},
      {"RShift Long min by 31", RShift, Variant::Long(std::numeric_limits<std::int32_t>::min()), 31, Variant::Long(1)},
      {"RShift Long -1 by 1", RShift, Variant::Long(-1), 1, Variant::Long(0x7FFFFFFF)},
      {"negative count turns LShift into RShift", LShift, Variant::Integer(-32768), -1, Variant::Integer(16384)},
      {"negative count turns RShift into LShift", RShift, Variant::Byte(3), -2, Variant::Byte(12)},
      {"the most negative count clears", LShift, Variant::Long(-1), std::numeric_limits<std::int32_t>::min(),
       Variant::Long(0)},
      {"count 0 copies any kind", LShift, Variant::Double(2.5), 0, Variant::Double(2.5)},
      {"count 0 copies a string", RShift, Variant::String("x"), 0, Variant::String("x")},
  };
  // Each case is checked on its own, so one mismatch does not hide the rest.
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.value, c.count), c.expected) << c.what;
}

// A nonzero count on a non-integer kind throws dd::Error. Source names the direction after the
// count's sign is applied, so LShift by -1 reports BinaryShift.RShift and RShift by -3 reports
// BinaryShift.LShift.
TEST(BinaryShift, OtherKindsAreTheWrongDataType) {
  struct Case {
    Variant (*fn)(const Variant&, std::int32_t);
    Variant value;
    std::int32_t count;
    const char* source;
  };
  const Case cases[] = {
      {LShift, Variant::Double(2.5), 1, "BinaryShift.LShift"},
      {LShift, Variant::Double(2.5), -1, "BinaryShift.RShift"},
      {RShift, Variant::Single(1.0f), 3, "BinaryShift.RShift"},
      {RShift, Variant::String("8"), -3, "BinaryShift.LShift"},
      {LShift, Variant(), 1, "BinaryShift.LShift"},
      {LShift, Variant::Boolean(true), 1, "BinaryShift.LShift"},
  };
  for (const auto& c : cases) {
    try {
      c.fn(c.value, c.count);
      // Reached only if no error was thrown; ADD_FAILURE records this and the loop goes on. An
      // exception of any other type leaves the test.
      ADD_FAILURE() << "no error for " << c.value.ToString();
    } catch (const dd::Error& e) {
      EXPECT_EQ(static_cast<std::uint32_t>(e.Code()), 0x80070057u);
      EXPECT_EQ(e.Source(), c.source);
      EXPECT_EQ(e.Message(), "wrong data type");
    }
  }
}

// NaN and infinity of either sign are flagged. The largest finite value and the smallest denormal
// are not, so only an all-ones exponent counts and the sign and mantissa play no part.
TEST(IsNanOrInfinity, LooksAtTheExponentBitsOnly) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(dd::IsNanOrInfinity(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(dd::IsNanOrInfinity(-std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(dd::IsNanOrInfinity(inf));
  EXPECT_TRUE(dd::IsNanOrInfinity(-inf));
  EXPECT_FALSE(dd::IsNanOrInfinity(0.0));
  EXPECT_FALSE(dd::IsNanOrInfinity(-0.0));
  EXPECT_FALSE(dd::IsNanOrInfinity(std::numeric_limits<double>::max()));
  EXPECT_FALSE(dd::IsNanOrInfinity(-std::numeric_limits<double>::max()));
  EXPECT_FALSE(dd::IsNanOrInfinity(std::numeric_limits<double>::denorm_min()));
}

}  // namespace
