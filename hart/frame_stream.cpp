#include "hart/frame_stream.hpp"

#include <algorithm>
#include <cstring>

namespace hart {

namespace {

constexpr std::uint8_t kPreamble = 0xFF;

// Where Decode finds the delimiter: after the first run of kMinPreambles to
// kMaxPreambles preambles that something follows.
std::size_t DelimiterAt(std::span<const std::uint8_t> in) {
  std::size_t at = 0;
  while (at < in.size()) {
    while (at < in.size() && in[at] != kPreamble) ++at;
    const std::size_t run = at;
    while (at < in.size() && in[at] == kPreamble) ++at;
    const std::size_t length = at - run;
    if (at < in.size() && length >= static_cast<std::size_t>(kMinPreambles) &&
        length <= static_cast<std::size_t>(kMaxPreambles)) {
      return at;
    }
  }
  return in.size();
}

}  // namespace

std::size_t FrameLength(const Frame& frame) {
  const std::size_t header = 1 + (frame.address.isLong ? 5 : 1) + 1 + 1;
  return header + frame.dataSize + (frame.IsReply() ? 2 : 0) + 1;
}

void FrameStream::Append(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= buffer_.size()) {
    bytes = bytes.last(buffer_.size());
    size_ = 0;
  } else if (size_ + bytes.size() > buffer_.size()) {
    Drop(size_ + bytes.size() - buffer_.size());
  }
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(size_));
  size_ += bytes.size();
}

void FrameStream::Drop(std::size_t count) {
  count = std::min(count, size_);
  std::memmove(buffer_.data(), buffer_.data() + count, size_ - count);
  size_ -= count;
}

std::size_t FrameStream::LaterFrame(std::size_t from) const {
  for (std::size_t at = std::max<std::size_t>(from, 1); at < size_; ++at) {
    if (buffer_[at] != kPreamble || buffer_[at - 1] == kPreamble) continue;
    Frame ignored;
    if (Decode({buffer_.data() + at, size_ - at}, ignored).error == Error::None) return at;
  }
  return size_;
}

bool FrameStream::Next(Frame& frame, FrameBytes& bytes) {
  while (size_ > 0) {
    const std::span<const std::uint8_t> held(buffer_.data(), size_);
    const DecodeResult result = Decode(held, frame);
    if (result.error == Error::None) {
      const std::size_t length = FrameLength(frame);
      std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(result.consumed - length), length, bytes.bytes.begin());
      bytes.size = length;
      Drop(result.consumed);
      return true;
    }
    if (result.error == Error::NoPreamble) {
      Drop(result.consumed);
      return false;
    }
    if (result.error == Error::Truncated) {
      Drop(result.consumed);
      // A frame that lost a byte waits for bytes that will never come, and
      // would take the next frame's for them: a complete frame behind its
      // start wins.
      const std::size_t later = LaterFrame(static_cast<std::size_t>(result.preambles) + 1);
      if (later == size_) return false;
      Drop(later);
      continue;
    }
    // A bad frame goes only as far as its delimiter: what its byte count
    // claimed may hold the next frame's preambles.
    Drop(DelimiterAt(held) + 1);
  }
  return false;
}

}  // namespace hart
