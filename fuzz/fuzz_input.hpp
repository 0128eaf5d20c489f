// Reads a fuzzer's bytes front to back as the small choices a target makes. An
// exhausted input reads as zeros, so every input, however short, is a valid run.
// fuzz/make_seeds.py writes seeds in the same layout.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "host/variant.hpp"

namespace ddfuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool Bit() { return (Byte() & 1) != 0; }
  // Little-endian, as the seed script packs them.
  template <class T>
  T Raw() {
    using Unsigned = std::make_unsigned_t<T>;
    Unsigned bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<Unsigned>(static_cast<Unsigned>(Byte()) << (8 * i));
    return static_cast<T>(bits);
  }
  // 0 to count-1; count must not be 0.
  std::size_t Pick(std::size_t count) { return Raw<std::uint16_t>() % count; }
  // A length byte, then that many bytes (as far as the input reaches).
  std::string Text() {
    std::string text;
    for (std::size_t n = Byte(); n > 0 && at_ < size_; --n) text.push_back(static_cast<char>(Byte()));
    return text;
  }

  // A double: one of the values that break careless conversions, or raw bits.
  double Real() {
    constexpr double kSpecial[] = {
        0.0,
        -0.0,
        0.5,
        -1.5,
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::denorm_min(),
        2147483648.0,
        -2147483649.0,
        32768.0,
        -32769.0,
        1e300,
        4294967296.0,
    };
    const auto choice = Byte();
    if (choice < std::size(kSpecial)) return kSpecial[choice];
    return std::bit_cast<double>(Raw<std::uint64_t>());
  }

  // A Variant of any kind except Object (the caller supplies objects).
  // Returns Empty for the Object kind and tells the caller through `object`.
  dd::Variant Value(bool& object) {
    object = false;
    switch (Byte() % 9) {
      case 0: return {};
      case 1: return dd::Variant::Byte(Byte());
      case 2: return dd::Variant::Integer(Raw<std::int16_t>());
      case 3: return dd::Variant::Long(Raw<std::int32_t>());
      case 4: return dd::Variant::Single(Narrow(Real()));
      case 5: return dd::Variant::Double(Real());
      case 6: return dd::Variant::Boolean(Bit());
      case 7: return dd::Variant::String(Text());
      default: object = true; return {};
    }
  }

  // A double as a Single: beyond the Single's range it is that infinity, as a
  // host's conversion gives it (the plain cast is undefined there).
  static float Narrow(double v) {
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (v < std::numeric_limits<float>::lowest()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
  }

  bool Exhausted() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace ddfuzz
