/*
 * Reads and writes HART-IP message headers and session-initiate bodies as big-endian fields in
 * caller spans. DecodeHeader fills the header from the first eight bytes and reports the first
 * problem it finds. Parse builds on it with the whole-message length check and a body view into
 * the input. Encode writes the reverse layout, with the byte count computed from the body. The
 * Describe functions turn codes into fixed text and fall back for values without a name.
 */
#include "hart/hartip.hpp"

#include <algorithm>

namespace hart::ip {

namespace {

// Mirrors the MessageType enumerators, 0 to 3 and 15.
bool KnownType(std::uint8_t type) { return type <= 3 || type == 15; }
bool KnownId(std::uint8_t id) { return id <= 3; }

}  // namespace

std::string_view Describe(Error error) {
  switch (error) {
    case Error::None: return "no error";
    case Error::Truncated: return "the message is cut short";
    case Error::ByteCountTooSmall: return "the byte count is smaller than the header";
    case Error::ByteCountTooLarge: return "the byte count is larger than any message accepted";
    case Error::UnknownType: return "unknown message type";
    case Error::BadVersion: return "unsupported version";
    case Error::UnknownId: return "unknown message id";
    case Error::BufferTooSmall: return "the output buffer is too small";
    case Error::BodyTooLong: return "the body is too long for a message";
  }
  return "unknown error";
}

std::string_view Describe(MessageType type) {
  switch (type) {
    case MessageType::Request: return "request";
    case MessageType::Response: return "response";
    case MessageType::Publish: return "publish";
    case MessageType::Error: return "error";
    case MessageType::Nak: return "NAK";
  }
  return "unknown type";
}

std::string_view Describe(MessageId id) {
  switch (id) {
    case MessageId::SessionInitiate: return "session initiate";
    case MessageId::SessionClose: return "session close";
    case MessageId::KeepAlive: return "keep-alive";
    case MessageId::TokenPassingPdu: return "token-passing PDU";
  }
  return "unknown message";
}

std::string_view DescribeErrorCode(std::uint8_t code) {
  // Any byte can be cast because the enum's underlying type is uint8_t; codes above 2 fall through
  // to the fallback.
  switch (static_cast<ErrorCode>(code)) {
    case ErrorCode::SessionClosed: return "session closed";
    case ErrorCode::PrimarySessionUnavailable: return "primary session unavailable";
    case ErrorCode::ServiceUnavailable: return "service unavailable";
  }
  return "unknown error code";
}

std::string_view DescribeStatus(std::uint8_t value) {
  switch (value) {
    case status::kSuccess: return "success";
    case status::kInvalidSelection: return "invalid selection";
    case status::kTooFewDataBytes: return "too few data bytes";
    case status::kSetToNearest: return "set to nearest possible value";
    case status::kVersionNotSupported: return "version not supported";
    case status::kAllSessionsInUse: return "all sessions in use";
    case status::kSessionExists: return "session already established";
    case status::kNoDeviceReply: return "no reply from the device";
    default: return "";
  }
}

Error DecodeHeader(std::span<const std::uint8_t> in, Header& header, std::size_t maxMessageSize) {
  if (in.size() < kHeaderSize) return Error::Truncated;
  header.version = in[0];
  header.type = static_cast<MessageType>(in[1]);
  header.id = static_cast<MessageId>(in[2]);
  header.status = in[3];
  // Sequence and byte count are big-endian: the high byte comes first.
  header.sequence = static_cast<std::uint16_t>((in[4] << 8) | in[5]);
  header.byteCount = static_cast<std::uint16_t>((in[6] << 8) | in[7]);
  // Length checks come before type, version and id, so a caller always learns whether the framing
  // itself can be trusted.
  if (header.byteCount < kHeaderSize) return Error::ByteCountTooSmall;
  if (header.byteCount > maxMessageSize) return Error::ByteCountTooLarge;
  // The raw byte is tested, since the cast enum field can hold any value.
  if (!KnownType(in[1])) return Error::UnknownType;
  if (header.version != kVersion) return Error::BadVersion;
  if (!KnownId(in[2])) return Error::UnknownId;
  return Error::None;
}

// Only framing errors return before the body is sliced; with an unknown type, version or id the
// header, size and body are still filled so a reply can be built.
ParseResult Parse(std::span<const std::uint8_t> in, Message& message, std::size_t maxMessageSize) {
  ParseResult result;
  result.error = DecodeHeader(in, message.header, maxMessageSize);
  if (result.error == Error::Truncated || result.error == Error::ByteCountTooSmall ||
      result.error == Error::ByteCountTooLarge) {
    return result;
  }
  result.size = message.header.byteCount;
  // A message still short of its byte count reports Truncated even if DecodeHeader had named
  // another problem.
  if (in.size() < result.size) {
    result.error = Error::Truncated;
    return result;
  }
  // The body is a view into `in` and is valid only while that buffer is.
  message.body = in.subspan(kHeaderSize, result.size - kHeaderSize);
  return result;
}

EncodeResult Encode(const Header& header, std::span<const std::uint8_t> body, std::span<std::uint8_t> out) {
  // The limit keeps header plus body within the 16-bit byte count: 65535 - 8 = 65527 body bytes at
  // most.
  if (body.size() > 0xFFFF - kHeaderSize) return {Error::BodyTooLong, 0};
  const std::size_t size = kHeaderSize + body.size();
  if (out.size() < size) return {Error::BufferTooSmall, 0};
  out[0] = header.version;
  out[1] = static_cast<std::uint8_t>(header.type);
  out[2] = static_cast<std::uint8_t>(header.id);
  out[3] = header.status;
  out[4] = static_cast<std::uint8_t>(header.sequence >> 8);
  out[5] = static_cast<std::uint8_t>(header.sequence & 0xFF);
  // The byte count is computed from the real size; header.byteCount is not used.
  out[6] = static_cast<std::uint8_t>(size >> 8);
  out[7] = static_cast<std::uint8_t>(size & 0xFF);
  std::copy(body.begin(), body.end(), out.begin() + kHeaderSize);
  return {Error::None, size};
}

// The inactivity timer goes big-endian: the default 60000 (0x0000EA60) becomes 00 00 EA 60 after
// the master type.
std::array<std::uint8_t, kSessionInitiateBodySize> EncodeSessionInitiate(const SessionInitiate& body) {
  return {body.masterType, static_cast<std::uint8_t>(body.inactivityMs >> 24),
          static_cast<std::uint8_t>((body.inactivityMs >> 16) & 0xFF),
          static_cast<std::uint8_t>((body.inactivityMs >> 8) & 0xFF),
          static_cast<std::uint8_t>(body.inactivityMs & 0xFF)};
}

Error DecodeSessionInitiate(std::span<const std::uint8_t> body, SessionInitiate& out) {
  // Only five bytes are read; a longer body is accepted and the rest is ignored.
  if (body.size() < kSessionInitiateBodySize) return Error::Truncated;
  out.masterType = body[0];
  out.inactivityMs = (std::uint32_t{body[1]} << 24) | (std::uint32_t{body[2]} << 16) | (std::uint32_t{body[3]} << 8) |
                     std::uint32_t{body[4]};
  return Error::None;
}

}  // namespace hart::ip
