/*
 * Converts between text and HART packed ASCII. Code gives a character's six-bit value, folding
 * lower case to upper, and Character maps a value back. PackAscii checks the field size, the
 * length and every character before writing, then emits each group of four codes as 24 bits in
 * three bytes. UnpackAscii streams bytes through a small bit accumulator, producing a character
 * each time six bits are held.
 */
#include "hart/packed_ascii.hpp"

namespace hart {
namespace {

constexpr std::size_t kGroupBytes = 3;
constexpr std::size_t kGroupCharacters = 4;

// The six-bit code of a character, or -1 outside the set.
int Code(char c) {
  auto value = static_cast<unsigned char>(c);
  // Only a-z are folded; other bytes go to the range check as they are.
  if (value >= 'a' && value <= 'z') value = static_cast<unsigned char>(value - 'a' + 'A');
  if (value < 0x20 || value > 0x5F) return -1;
  // The low six bits are the code: ' ' (0x20) is 0x20, 'A' (0x41) is 0x01, '_' (0x5F) is 0x1F.
  return value & 0x3F;
}

// 0x00 to 0x1F are '@' to '_', 0x20 to 0x3F are themselves.
char Character(unsigned code) { return static_cast<char>(code < 0x20 ? code + 0x40 : code); }

}  // namespace

std::string_view Describe(PackError error) {
  switch (error) {
    case PackError::None: return "no error";
    case PackError::BadCharacter: return "character not in packed ASCII";
    case PackError::TooLong: return "text too long for the field";
    case PackError::BadSize: return "field not a multiple of three bytes";
  }
  return "unknown error";
}

PackError PackAscii(std::string_view text, std::span<std::uint8_t> out) {
  // All checks come before the first write, which is what keeps `out` untouched on any error.
  if (out.size() % kGroupBytes != 0) return PackError::BadSize;
  // Six bytes hold 8 characters; a ninth gives TooLong.
  if (text.size() > out.size() / kGroupBytes * kGroupCharacters) return PackError::TooLong;
  for (char c : text) {
    if (Code(c) < 0) return PackError::BadCharacter;
  }
  constexpr int kSpace = ' ' & 0x3F;
  std::size_t next = 0;
  for (std::size_t at = 0; at < out.size(); at += kGroupBytes) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < kGroupCharacters; ++i, ++next) {
      // Codes go in first to last, high bits first. "AB" in 3 bytes: 0x01, 0x02, then two padding
      // spaces 0x20, 0x20, giving bits 0x042820 and bytes 0x04 0x28 0x20.
      bits = (bits << 6) | static_cast<std::uint32_t>(next < text.size() ? Code(text[next]) : kSpace);
    }
    out[at] = static_cast<std::uint8_t>(bits >> 16);
    out[at + 1] = static_cast<std::uint8_t>((bits >> 8) & 0xFF);
    out[at + 2] = static_cast<std::uint8_t>(bits & 0xFF);
  }
  return PackError::None;
}

std::string UnpackAscii(std::span<const std::uint8_t> packed) {
  std::string text;
  text.reserve(UnpackedSize(packed.size()));
  std::uint32_t bits = 0;
  int held = 0;
  for (std::uint8_t byte : packed) {
    // After each drain fewer than 6 bits remain, so 16 bits hold them plus the new byte. For 0x04
    // 0x28 0x20 this gives 'A', 'B', ' ', ' '; leftover bits short of six are dropped.
    bits = ((bits << 8) | byte) & 0xFFFF;  // at most 6 + 8 bits are ever held
    held += 8;
    while (held >= 6) {
      held -= 6;
      text.push_back(Character((bits >> held) & 0x3F));
    }
  }
  return text;
}

}  // namespace hart
