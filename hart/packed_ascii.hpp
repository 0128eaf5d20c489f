// HART's packed ASCII: characters 0x20 to 0x5F, six bits each, four characters
// in three bytes (the bits of the first character come first). Tags,
// descriptors and messages travel this way in fixed-size fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hart {

enum class PackError : std::uint8_t {
  None = 0,
  BadCharacter,  // a character outside 0x20 to 0x5F (after folding a-z to A-Z)
  TooLong,       // more characters than the field holds
  BadSize,       // the field is not a multiple of three bytes
};

std::string_view Describe(PackError error);

// Bytes a field of that many characters takes (rounded up to whole groups of four).
constexpr std::size_t PackedSize(std::size_t characters) { return (characters + 3) / 4 * 3; }
// Characters a field of that many bytes holds.
constexpr std::size_t UnpackedSize(std::size_t bytes) { return bytes * 8 / 6; }

// Packs `text` into all of `out` (a multiple of three bytes), padding with
// spaces; lower case is folded to upper case. On an error nothing is written.
// Never allocates.
PackError PackAscii(std::string_view text, std::span<std::uint8_t> out);

// The UnpackedSize(packed.size()) characters the bytes hold, padding included.
// A trailing group of one or two bytes gives the one or two whole characters
// its bits hold.
std::string UnpackAscii(std::span<const std::uint8_t> packed);

}  // namespace hart
