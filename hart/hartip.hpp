// The HART-IP message layer: an 8-byte header (version, message type, message
// id, status, sequence number, byte count) in front of a body. Encoding and
// decoding work on caller-provided storage, never allocate and never read or
// write outside the spans they are given. Multi-byte fields are big-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "hart/frame.hpp"

namespace hart::ip {

inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::uint16_t kDefaultPort = 5094;
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kSessionInitiateBodySize = 5;  // master type, inactivity close timer (ms)
// The longest message either side sends or accepts: a token-passing PDU
// carrying the longest frame. Anything longer is refused before it is read.
inline constexpr std::size_t kMaxMessageSize = kHeaderSize + kMaxFrameSize;

enum class MessageType : std::uint8_t {
  Request = 0,
  Response = 1,
  Publish = 2,
  Error = 3,
  Nak = 15,
};

enum class MessageId : std::uint8_t {
  SessionInitiate = 0,
  SessionClose = 1,
  KeepAlive = 2,
  TokenPassingPdu = 3,
};

enum class MasterType : std::uint8_t {
  Secondary = 0,
  Primary = 1,
};

// Header status values this layer produces or understands.
namespace status {
inline constexpr std::uint8_t kSuccess = 0;
inline constexpr std::uint8_t kInvalidSelection = 2;  // session initiate: unknown master type
inline constexpr std::uint8_t kTooFewDataBytes = 5;
inline constexpr std::uint8_t kSetToNearest = 8;  // warning: the inactivity timer was clamped
inline constexpr std::uint8_t kVersionNotSupported = 14;
inline constexpr std::uint8_t kAllSessionsInUse = 15;
inline constexpr std::uint8_t kSessionExists = 16;
// A token-passing PDU response without a frame: the device behind the server
// gave no answer. Some servers say so with the command response code that
// tells a master "this request is dead, no answer will come" (35); the client
// here takes it as "no reply" and does not retry. The server here answers
// nothing at all instead, as a device on a line does.
inline constexpr std::uint8_t kNoDeviceReply = 35;
}  // namespace status

// The one-byte body of Error and NAK messages.
enum class ErrorCode : std::uint8_t {
  SessionClosed = 0,
  PrimarySessionUnavailable = 1,
  ServiceUnavailable = 2,
};

struct Header {
  std::uint8_t version = kVersion;
  MessageType type = MessageType::Request;
  MessageId id = MessageId::KeepAlive;
  std::uint8_t status = status::kSuccess;
  std::uint16_t sequence = 0;
  std::uint16_t byteCount = kHeaderSize;  // the whole message, header included
};

enum class Error : std::uint8_t {
  None = 0,
  Truncated,          // fewer bytes than the header or its byte count (more may come)
  ByteCountTooSmall,  // below the header's own 8 bytes
  ByteCountTooLarge,  // above the largest message accepted
  UnknownType,
  BadVersion,
  UnknownId,
  BufferTooSmall,  // encoding: the output span cannot hold the message
  BodyTooLong,     // encoding: the body does not fit a message
};

std::string_view Describe(Error error);
std::string_view Describe(MessageType type);  // "request", ..., "unknown type"
std::string_view Describe(MessageId id);      // "session initiate", ..., "unknown message"
std::string_view DescribeErrorCode(std::uint8_t code);
std::string_view DescribeStatus(std::uint8_t status);  // "" for values without a name here

// Reads the header from the first 8 bytes. Whenever 8 bytes are there the
// header is filled in, even on error, so that a server can answer a request of
// another version; the error names the first problem, framing (byte count,
// type) before version and message id.
Error DecodeHeader(std::span<const std::uint8_t> in, Header& header, std::size_t maxMessageSize = kMaxMessageSize);

struct Message {
  Header header;
  std::span<const std::uint8_t> body;  // a view into the parsed input
};

struct ParseResult {
  Error error = Error::None;
  std::size_t size = 0;  // the message's byte count, once the header says it
};

// One message from the start of `in`; Truncated until the byte count's worth
// is there (a stream reader keeps reading on it).
ParseResult Parse(std::span<const std::uint8_t> in, Message& message, std::size_t maxMessageSize = kMaxMessageSize);

struct EncodeResult {
  Error error = Error::None;
  std::size_t size = 0;
};

// Writes the header, its byte count taken from the body, and the body.
EncodeResult Encode(const Header& header, std::span<const std::uint8_t> body, std::span<std::uint8_t> out);

struct SessionInitiate {
  std::uint8_t masterType = static_cast<std::uint8_t>(MasterType::Primary);
  std::uint32_t inactivityMs = 60000;
};

std::array<std::uint8_t, kSessionInitiateBodySize> EncodeSessionInitiate(const SessionInitiate& body);
// Truncated for fewer than 5 bytes; bytes after the fifth are ignored.
Error DecodeSessionInitiate(std::span<const std::uint8_t> body, SessionInitiate& out);

}  // namespace hart::ip
