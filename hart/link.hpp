// One master's road to one device: a request frame out, the reply frame back.
// The transports (in process, HART-IP over TCP or UDP, a serial modem) differ
// only in how the bytes travel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>

#include "hart/frame.hpp"

namespace hart {

// The medium failed: the peer refused, closed, answered out of sequence or
// with an error status, the port could not be opened. The message says which.
struct LinkError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a transport shows of its traffic (--trace, captures in tests): every
// HART-IP message, or every serial frame, as it went out or came in.
enum class Direction : std::uint8_t { Sent, Received };
using TraceFn = std::function<void(Direction, std::span<const std::uint8_t>)>;

// The bytes of one frame, delimiter to checksum (no preambles).
struct FrameBytes {
  std::array<std::uint8_t, kMaxFrameSize> bytes{};
  std::size_t size = 0;
  std::span<const std::uint8_t> View() const { return {bytes.data(), size}; }
};

// Plays the device behind a server (HART-IP or a serial line): fills `reply`
// (delimiter to checksum) and returns true, or returns false when the device
// gives no answer (a frame for another address, one it cannot read, a restart).
using DeviceHandler = std::function<bool(std::span<const std::uint8_t> request, FrameBytes& reply)>;

class Link {
 public:
  virtual ~Link() = default;
  // Sends one master frame (delimiter to checksum) and fills `reply` with the
  // slave's frame (delimiter to checksum). False: no reply came in time, after
  // the link's own retries. A failing medium, or a request the link cannot
  // carry, throws LinkError and nothing else: callers handle only that.
  virtual bool Transact(std::span<const std::uint8_t> request, FrameBytes& reply) = 0;
  // "hartip://127.0.0.1:5094 (TCP)", for messages.
  virtual std::string Name() const = 0;
};

}  // namespace hart
