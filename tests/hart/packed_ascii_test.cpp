#include "hart/packed_ascii.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hart {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Known {
  const char* text;
  Bytes packed;
  const char* unpacked;  // what comes back: upper case, padded
};

// Worked by hand: each character's low six bits, first character first.
const std::vector<Known> kKnown = {
    // A B C D = 000001 000010 000011 000100 -> 00000100 00100000 11000100
    // E F G H = 000101 000110 000111 001000 -> 00010100 01100001 11001000
    {"ABCDEFGH", {0x04, 0x20, 0xC4, 0x14, 0x61, 0xC8}, "ABCDEFGH"},
    // Four spaces: 100000 x 4 -> 10000010 00001000 00100000
    {"    ", {0x82, 0x08, 0x20}, "    "},
    // A and three pad spaces: 000001 100000 100000 100000 -> 00000110 00001000 00100000
    {"A", {0x06, 0x08, 0x20}, "A   "},
    // The ends of the set: @ = 000000, _ = 011111, ? = 111111, 0 = 110000
    // -> 00000001 11111111 11110000
    {"@_?0", {0x01, 0xFF, 0xF0}, "@_?0"},
    // Lower case folds: H A R T = 001000 000001 010010 010100 -> 00100000 00010100 10010100
    {"hart", {0x20, 0x14, 0x94}, "HART"},
    // T I C - = 010100 001001 000011 101101 -> 01010000 10010000 11101101
    // 1 0 1 pad = 110001 110000 110001 100000 -> 11000111 00001100 01100000
    {"TIC-101", {0x50, 0x90, 0xED, 0xC7, 0x0C, 0x60}, "TIC-101 "},
    // Nothing at all: all spaces.
    {"", {0x82, 0x08, 0x20, 0x82, 0x08, 0x20}, "        "},
};

TEST(PackedAscii, KnownEncodings) {
  for (const Known& known : kKnown) {
    SCOPED_TRACE(known.text);
    Bytes packed(known.packed.size(), 0xEE);
    ASSERT_EQ(PackAscii(known.text, packed), PackError::None);
    EXPECT_EQ(packed, known.packed);
    EXPECT_EQ(UnpackAscii(known.packed), known.unpacked);
  }
}

TEST(PackedAscii, EveryCharacterOfTheSetRoundTrips) {
  std::string all;
  for (char c = 0x20; c <= 0x5F; ++c) all.push_back(c);  // 64 characters: 48 bytes
  Bytes packed(PackedSize(all.size()));
  ASSERT_EQ(packed.size(), 48u);
  ASSERT_EQ(PackAscii(all, packed), PackError::None);
  EXPECT_EQ(UnpackAscii(packed), all);

  // Every byte pattern is some text, and packs back to itself.
  Bytes bytes(3 * 86);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  const std::string text = UnpackAscii(bytes);
  ASSERT_EQ(text.size(), UnpackedSize(bytes.size()));
  Bytes again(bytes.size());
  ASSERT_EQ(PackAscii(text, again), PackError::None);
  EXPECT_EQ(again, bytes);
}

TEST(PackedAscii, RefusesWhatItCannotCarry) {
  struct Case {
    std::string text;
    std::size_t size;
    PackError error;
  };
  const std::vector<Case> cases = {
      {"ABCDEFGHI", 6, PackError::TooLong},
      {"A", 0, PackError::TooLong},
      {"TAG", 4, PackError::BadSize},
      {"", 2, PackError::BadSize},
      {"TAB\tX", 6, PackError::BadCharacter},
      {"a`b", 3, PackError::BadCharacter},  // 0x60 folds to nothing
      {"{}", 3, PackError::BadCharacter},   // nor do 0x7B and above
      {"~", 3, PackError::BadCharacter},
      {"DEL\x7F", 6, PackError::BadCharacter},
      {"\x1F", 3, PackError::BadCharacter},
      {"caf\xC3\xA9", 6, PackError::BadCharacter},  // not ASCII
      {std::string("A\0B", 3), 3, PackError::BadCharacter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Bytes out(c.size, 0xEE);
    EXPECT_EQ(PackAscii(c.text, out), c.error);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0xEE; })) << "written to";
    EXPECT_FALSE(Describe(c.error).empty());
  }
  // Exactly full is fine.
  Bytes out(6);
  EXPECT_EQ(PackAscii("abcdefgh", out), PackError::None);
  EXPECT_EQ(out, kKnown[0].packed);
}

TEST(PackedAscii, PartialGroupsUnpackToTheirWholeCharacters) {
  // 0x04 = 000001|00: one character; 04 20 = 000001 000010 0000: two.
  EXPECT_EQ(UnpackAscii(Bytes{0x04}), "A");
  EXPECT_EQ(UnpackAscii(Bytes{0x04, 0x20}), "AB");
  EXPECT_EQ(UnpackAscii(Bytes{0x04, 0x20, 0xC4, 0x14}), "ABCDE");
  EXPECT_EQ(UnpackAscii(Bytes{}), "");
  EXPECT_EQ(PackedSize(8), 6u);
  EXPECT_EQ(PackedSize(9), 9u);
  EXPECT_EQ(UnpackedSize(24), 32u);
}

}  // namespace
}  // namespace hart
