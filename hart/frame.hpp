// The HART token-passing frame: preambles, delimiter, address, command, byte
// count, (on replies) response code and field-device status, data, checksum.
// Encoding and decoding work on caller-provided storage and never allocate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace hart {

inline constexpr std::size_t kMaxData = 255;  // the byte count is one byte
inline constexpr int kDefaultPreambles = 5;
inline constexpr int kMinPreambles = 2;  // accepted on receive
inline constexpr int kMaxPreambles = 20;
// Preambles, delimiter, long address, command, byte count, data (incl. status), checksum.
inline constexpr std::size_t kMaxFrameSize = kMaxPreambles + 1 + 5 + 1 + 1 + kMaxData + 1;

// A slave that could not read a request answers it with the first status byte
// holding these bits instead of a response code (the second byte then 0).
namespace comm {
inline constexpr std::uint8_t kError = 0x80;  // set: the other bits say what went wrong
inline constexpr std::uint8_t kParity = 0x40;
inline constexpr std::uint8_t kOverrun = 0x20;
inline constexpr std::uint8_t kFraming = 0x10;
inline constexpr std::uint8_t kChecksum = 0x08;
inline constexpr std::uint8_t kBufferOverflow = 0x02;
}  // namespace comm

enum class FrameType : std::uint8_t {
  Burst = 1,          // BACK: slave to master, unsolicited
  MasterToSlave = 2,  // STX
  SlaveToMaster = 6,  // ACK
};

struct Address {
  bool isLong = false;
  bool primaryMaster = true;        // the master bit: primary (1) or secondary (0) master
  bool burst = false;               // the slave is in burst mode (slave frames)
  std::uint8_t pollingAddress = 0;  // short frames: 0 to 63
  // Long frames: the 14-bit expanded device type (manufacturer id in the upper
  // six bits, device type in the lower byte, as HART 5 long addresses carry
  // them) and the 24-bit device id.
  std::uint16_t deviceType = 0;
  std::uint32_t deviceId = 0;

  // The same device (master and burst bits aside).
  bool SameDevice(const Address& other) const;
  // Everything the wire carries: the fields of the other form are ignored.
  friend bool operator==(const Address& a, const Address& b);
};

struct Frame {
  FrameType type = FrameType::MasterToSlave;
  Address address;
  std::uint8_t command = 0;
  // Slave frames only: the first two data bytes on the wire.
  std::uint8_t responseCode = 0;
  std::uint8_t deviceStatus = 0;
  // The data after the status bytes (slave frames) or all of it (master frames).
  std::array<std::uint8_t, kMaxData> data{};
  std::uint8_t dataSize = 0;

  std::span<const std::uint8_t> Data() const { return {data.data(), dataSize}; }
  bool IsReply() const { return type != FrameType::MasterToSlave; }

  // Everything the wire carries: the array beyond dataSize, and the status
  // bytes of a master frame, are ignored.
  friend bool operator==(const Frame& a, const Frame& b);
};

enum class Error : std::uint8_t {
  None = 0,
  Truncated,             // the input ends before the frame does (more may come)
  NoPreamble,            // no run of minPreambles to 20 preambles followed by a delimiter (yet)
  UnknownDelimiter,      // a delimiter of no known frame type or with expansion bytes
  ByteCountBeyondFrame,  // the byte count promises more than a frame can hold (or a reply fewer than 2)
  BadChecksum,
  AddressMismatch,   // a well-formed frame for another address
  DataTooLong,       // encoding: more data than a byte count can say
  BadAddress,        // encoding: a polling address above 63 or an id wider than its field
  BufferTooSmall,    // encoding: the output span cannot hold the frame
  BadPreambleCount,  // encoding: preambles other than 0 or 2 to 20
};

std::string_view Describe(Error error);

struct EncodeResult {
  Error error = Error::None;
  std::size_t size = 0;  // bytes written to the output span
};

// Writes the frame with that many preambles (2 to 20; 0 for a HART-IP PDU,
// which carries none). A slave frame carries responseCode and deviceStatus in
// front of its data, so it holds at most kMaxData - 2 data bytes. On an error
// nothing is written.
EncodeResult Encode(const Frame& frame, std::span<std::uint8_t> out, int preambles = kDefaultPreambles);

struct DecodeResult {
  Error error = Error::None;
  // None, AddressMismatch, BadChecksum: up to and including the checksum (garbage
  // skipped included). UnknownDelimiter, ByteCountBeyondFrame: up to that byte.
  // Truncated: the garbage before the frame's preambles. NoPreamble: everything
  // that can never become part of a frame (a trailing run of 0xFF is kept).
  std::size_t consumed = 0;
  int preambles = 0;  // preambles seen before the delimiter (0 on NoPreamble)
};

// Reads one frame from the start of the input: skips anything before a run of
// minPreambles to 20 preambles (0xFF), then reads the frame (minPreambles 0:
// the input starts at the delimiter, as in a HART-IP PDU). When `expected` is given, a
// frame for another device is AddressMismatch (polling address for short,
// device type and id for long frames). Truncated means the input stops early;
// NoPreamble that no frame starts in it (yet). A transport reading a stream
// drops `consumed` bytes and keeps reading on both (see KeepReading); any other
// error is a bad frame, dropped by dropping `consumed` bytes. A run of more than
// 20 preambles starts no frame (it is skipped as garbage); a minPreambles
// outside 0 to 20 is taken as the nearest of them. The frame is filled on None
// and AddressMismatch only. Never reads outside the input.
DecodeResult Decode(std::span<const std::uint8_t> in, Frame& frame, const Address* expected = nullptr,
                    int minPreambles = kMinPreambles);

// Truncated or NoPreamble: a stream reader waits for more bytes.
constexpr bool KeepReading(Error error) { return error == Error::Truncated || error == Error::NoPreamble; }

// The longitudinal parity of the bytes (XOR), as the checksum covers
// delimiter to last data byte.
std::uint8_t Checksum(std::span<const std::uint8_t> bytes);

}  // namespace hart
