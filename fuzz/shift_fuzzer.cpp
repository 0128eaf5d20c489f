// LShift and RShift with a Variant of every kind and any count, each result
// checked against the arithmetic the functions are described by (masks and
// powers of two on wide integers, not the bit shifts the code uses), and every
// refusal against the "wrong data type" error of the function in effect.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.hpp"
#include "host/error.hpp"
#include "support/binary_shift.hpp"

namespace ddfuzz {
namespace {

using dd::Variant;
using dd::VariantKind;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "finding: %s\n", what.c_str());
  std::abort();
}

// Counts that sit on the edges; otherwise the input's own.
std::int32_t Count(Input& in) {
  constexpr std::int32_t kEdges[] = {0,
                                     1,
                                     -1,
                                     7,
                                     8,
                                     15,
                                     16,
                                     31,
                                     32,
                                     -8,
                                     -16,
                                     -32,
                                     64,
                                     std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()};
  const auto choice = in.Byte();
  if (choice < std::size(kEdges)) return kEdges[choice];
  return in.Raw<std::int32_t>();
}

// The described arithmetic for a signed kind of width w: keep the low w-1-n bits
// times 2^n, with the bit that lands on top as the sign; right: divide, bringing
// the former sign bit down.
std::int64_t SignedShift(std::int64_t value, std::int64_t n, int width, bool left) {
  const std::int64_t sign = std::int64_t{1} << (width - 1);
  if (n >= width) return 0;
  if (left) {
    const std::int64_t kept = value & ((std::int64_t{1} << (width - 1 - n)) - 1);
    std::int64_t result = kept * (std::int64_t{1} << n);
    if ((value >> (width - 1 - n)) & 1) result -= sign;  // OR-ing in the sign bit of a non-negative
    return result;
  }
  if (value >= 0) return value / (std::int64_t{1} << n);
  return ((value & (sign - 1)) / (std::int64_t{1} << n)) | (std::int64_t{1} << (width - 1 - n));
}

// What LShift (left) or RShift of value by count should give; nothing when it
// should fail, with the function whose error it is.
std::optional<Variant> Expected(const Variant& value, std::int64_t count, bool& left) {
  if (count < 0) {
    left = !left;
    count = -count;
  }
  if (count == 0) return value;
  switch (value.Kind()) {
    case VariantKind::Byte: {
      if (count >= 8) return Variant::Byte(0);
      const std::int64_t v = value.AsByte();
      return Variant::Byte(static_cast<std::uint8_t>(left ? (v * (std::int64_t{1} << count)) & 255 : v >> count));
    }
    case VariantKind::Integer:
      return Variant::Integer(static_cast<std::int16_t>(SignedShift(value.AsInteger(), count, 16, left)));
    case VariantKind::Long:
      return Variant::Long(static_cast<std::int32_t>(SignedShift(value.AsLong(), count, 32, left)));
    default: return std::nullopt;
  }
}

// Same kind and value; a float compares by its bits, so a NaN equals itself.
bool Same(const Variant& a, const Variant& b) {
  if (a.Kind() != b.Kind()) return false;
  if (a.Kind() == VariantKind::Single)
    return std::bit_cast<std::uint32_t>(a.AsSingle()) == std::bit_cast<std::uint32_t>(b.AsSingle());
  if (a.Kind() == VariantKind::Double)
    return std::bit_cast<std::uint64_t>(a.AsDouble()) == std::bit_cast<std::uint64_t>(b.AsDouble());
  return a == b;
}

void Check(const Variant& value, std::int32_t count, bool left) {
  const auto before = value;
  bool effective = left;
  const auto expected = Expected(value, count, effective);
  const std::string call =
      std::string(left ? "LShift(" : "RShift(") + value.ToString() + ", " + std::to_string(count) + ")";
  try {
    const auto result = left ? dd::BinaryShift::LShift(value, count) : dd::BinaryShift::RShift(value, count);
    if (!expected) Finding(call + " gave " + result.ToString() + " instead of failing");
    if (!Same(result, *expected)) Finding(call + " gave " + result.ToString() + ", not " + expected->ToString());
  } catch (const dd::Error& e) {
    const std::string source = effective ? "BinaryShift.LShift" : "BinaryShift.RShift";
    if (expected) Finding(call + " failed: " + e.what());
    if (e.Code() != dd::hresult::kInvalidArg || e.Source() != source || e.Message() != "wrong data type") {
      Finding(call + " failed with " + e.what() + ", not " + source + ": wrong data type");
    }
  }
  if (!Same(value, before)) Finding(call + " changed its argument");
}

}  // namespace
}  // namespace ddfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ddfuzz::Input in(data, size);
  try {
    do {
      bool object = false;
      auto value = in.Value(object);
      if (object) value = dd::Variant::Object(nullptr);
      const auto count = ddfuzz::Count(in);
      ddfuzz::Check(value, count, true);
      ddfuzz::Check(value, count, false);
    } while (!in.Exhausted());
  } catch (const std::exception& e) {
    ddfuzz::Finding(std::string("an exception that is no dd::Error: ") + e.what());
  }
  return 0;
}
