// Frames out of a byte stream that loses, garbles or adds bytes on the way (a
// serial line). A frame is only ever looked for from its preambles, so a lost
// or bad byte costs the frame it hit and never the ones after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "hart/frame.hpp"
#include "hart/link.hpp"

namespace hart {

// Delimiter to checksum of a decoded frame.
std::size_t FrameLength(const Frame& frame);

class FrameStream {
 public:
  // Bytes as they came off the line. Past a frame and as much noise again, the
  // oldest go first.
  void Append(std::span<const std::uint8_t> bytes);
  // The next well-formed frame of any type or address, its bytes (delimiter to
  // checksum) in `bytes`. False: none is complete yet.
  bool Next(Frame& frame, FrameBytes& bytes);
  // The line fell silent: a frame begun before cannot go on after it.
  void Gap() { size_ = 0; }
  void Clear() { size_ = 0; }
  // Bytes are held that may still become a frame (at least a preamble).
  bool Holding() const { return size_ > 0; }

 private:
  void Drop(std::size_t count);
  // Where a frame that decodes starts at or after `from`, or size_.
  std::size_t LaterFrame(std::size_t from) const;

  std::array<std::uint8_t, 2 * kMaxFrameSize> buffer_{};
  std::size_t size_ = 0;
};

}  // namespace hart
