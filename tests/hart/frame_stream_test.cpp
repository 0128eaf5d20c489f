// Frames out of a lossy byte stream: whatever a lost or garbled byte did to one
// frame, the frame after it comes out whole.
#include "hart/frame_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hart/frame.hpp"

namespace hart {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Encoded(const Frame& frame, int preambles) {
  std::array<std::uint8_t, kMaxFrameSize> out{};
  const auto encoded = Encode(frame, out, preambles);
  EXPECT_EQ(encoded.error, Error::None);
  return Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(encoded.size));
}

// A host's request once it knows the device, with data that reads as a long
// byte count when the byte count itself is lost.
Frame Hit() {
  Frame frame;
  frame.address = Address{.isLong = true, .deviceType = 0x1193, .deviceId = 4711};
  frame.command = 130;
  frame.data = {0xC1, 0x5A, 0xA5};
  frame.dataSize = 3;
  return frame;
}

Frame After() {
  Frame frame;
  frame.type = FrameType::SlaveToMaster;
  frame.address.pollingAddress = 2;
  frame.command = 1;
  frame.responseCode = 0;
  frame.deviceStatus = 0x10;
  frame.data = {0x07, 0x41, 0x20, 0x00, 0x00};
  frame.dataSize = 5;
  return frame;
}

// Every frame that comes out, the bytes fed in chunks of `chunk`.
std::vector<Bytes> FramesOut(const Bytes& stream, std::size_t chunk) {
  FrameStream frames;
  std::vector<Bytes> out;
  for (std::size_t at = 0; at < stream.size(); at += chunk) {
    frames.Append(std::span(stream).subspan(at, std::min(chunk, stream.size() - at)));
    Frame frame;
    FrameBytes bytes;
    while (frames.Next(frame, bytes)) {
      EXPECT_EQ(Bytes(bytes.View().begin(), bytes.View().end()), Encoded(frame, 0));
      out.emplace_back(bytes.View().begin(), bytes.View().end());
    }
  }
  return out;
}

TEST(FrameStream, ALostOrGarbledByteCostsOnlyTheFrameItHit) {
  const Bytes hit = Encoded(Hit(), 5);
  const Bytes after = Encoded(After(), 5);
  const Bytes expected = Encoded(After(), 0);
  // Every byte from the delimiter to the checksum, lost or garbled in turn.
  for (std::size_t at = 5; at < hit.size(); ++at) {
    Bytes lost = hit;
    lost.erase(lost.begin() + static_cast<std::ptrdiff_t>(at));
    Bytes garbled = hit;
    garbled[at] ^= 0x24;
    for (const auto& [what, damaged] : {std::pair{"lost", lost}, std::pair{"garbled", garbled}}) {
      Bytes stream = damaged;
      stream.insert(stream.end(), after.begin(), after.end());
      for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, stream.size()}) {
        EXPECT_EQ(FramesOut(stream, chunk), std::vector<Bytes>{expected})
            << "byte " << at << " " << what << ", fed " << chunk << " at a time";
      }
    }
  }
  // Untouched, both come out.
  Bytes both = hit;
  both.insert(both.end(), after.begin(), after.end());
  EXPECT_EQ(FramesOut(both, 1), (std::vector<Bytes>{Encoded(Hit(), 0), expected}));
}

TEST(FrameStream, APauseGivesUpWhatWasBegun) {
  const Bytes hit = Encoded(Hit(), 5);
  const Bytes after = Encoded(After(), 5);
  FrameStream frames;
  frames.Append(std::span(hit).first(9));
  Frame frame;
  FrameBytes bytes;
  EXPECT_FALSE(frames.Next(frame, bytes));
  EXPECT_TRUE(frames.Holding());
  frames.Gap();
  EXPECT_FALSE(frames.Holding());
  // The rest of the frame begun, then the next: only the next is a frame.
  frames.Append(std::span(hit).subspan(9));
  frames.Append(after);
  ASSERT_TRUE(frames.Next(frame, bytes));
  EXPECT_EQ(frame, After());
  EXPECT_FALSE(frames.Next(frame, bytes));
}

TEST(FrameStream, FindsAFrameBehindLongNoiseFullOfFalseStarts) {
  // Noise full of false starts, far more than a frame, then a frame.
  Bytes noise;
  for (int i = 0; i < 400; ++i) noise.insert(noise.end(), {0xFF, 0xFF, 0x02, 0x80, 0x03, 0xC8, 0x13});
  FrameStream frames;
  Frame frame;
  FrameBytes bytes;
  for (std::size_t at = 0; at < noise.size(); at += 100) {
    frames.Append(std::span(noise).subspan(at, std::min<std::size_t>(100, noise.size() - at)));
    while (frames.Next(frame, bytes)) ADD_FAILURE() << "a frame out of noise";
  }
  frames.Append(Encoded(After(), 5));
  ASSERT_TRUE(frames.Next(frame, bytes));
  EXPECT_EQ(frame, After());
  EXPECT_FALSE(frames.Holding());
}

}  // namespace
}  // namespace hart
