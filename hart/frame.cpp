/*
 * Builds and parses HART token-passing frames in spans the caller owns. Encode checks the type,
 * address ranges, byte count and buffer size before it writes anything. It then lays out
 * preambles, delimiter, address, command, byte count, status bytes (on replies), data and an XOR
 * checksum over delimiter to last data byte. Decode finds an acceptable run of preambles and
 * checks the delimiter, then waits until the byte count's worth and the checksum are present. It
 * verifies the checksum before it fills the frame and checks the address last. Both directions
 * share HeaderSize and Checksum, so they agree on the layout.
 */
#include "hart/frame.hpp"

#include <algorithm>
#include <cstring>

namespace hart {
namespace {

constexpr std::uint8_t kPreamble = 0xFF;
// Set in the delimiter byte; kMasterBit has the same value but sits in the first address byte.
constexpr std::uint8_t kLongFrameBit = 0x80;
constexpr std::uint8_t kExpansionBits = 0x60;
constexpr std::uint8_t kPhysicalLayerBits = 0x18;
// The low three delimiter bits carry the frame type, so only the values 1, 2 and 6 pass KnownType.
constexpr std::uint8_t kFrameTypeBits = 0x07;
constexpr std::uint8_t kMasterBit = 0x80;
constexpr std::uint8_t kBurstBit = 0x40;
constexpr std::uint8_t kLowSixBits = 0x3F;
constexpr std::size_t kShortAddressSize = 1;
constexpr std::size_t kLongAddressSize = 5;
constexpr std::size_t kStatusBytes = 2;  // response code and field-device status
constexpr std::uint8_t kMaxPollingAddress = 63;
// Fourteen bits: six go under the master and burst bits of the first long-address byte and eight
// go in the second.
constexpr std::uint16_t kMaxDeviceType = 0x3FFF;
constexpr std::uint32_t kMaxDeviceId = 0xFFFFFF;

// Only the three FrameType values are accepted; any other number in the low delimiter bits is
// rejected.
bool KnownType(std::uint8_t type) {
  return type == static_cast<std::uint8_t>(FrameType::Burst) ||
         type == static_cast<std::uint8_t>(FrameType::MasterToSlave) ||
         type == static_cast<std::uint8_t>(FrameType::SlaveToMaster);
}

// Delimiter, address, command and byte count.
constexpr std::size_t HeaderSize(bool isLong) { return 1 + (isLong ? kLongAddressSize : kShortAddressSize) + 1 + 1; }

}  // namespace

// For short addresses only the polling address is compared; for long ones only type and id, so
// leftover values in the unused form's fields never matter.
bool Address::SameDevice(const Address& other) const {
  if (isLong != other.isLong) return false;
  if (!isLong) return pollingAddress == other.pollingAddress;
  return deviceType == other.deviceType && deviceId == other.deviceId;
}

bool operator==(const Address& a, const Address& b) {
  return a.SameDevice(b) && a.primaryMaster == b.primaryMaster && a.burst == b.burst;
}

// Status bytes are compared only for replies, and data goes through Data(), so array bytes past
// dataSize never affect equality.
bool operator==(const Frame& a, const Frame& b) {
  if (a.type != b.type || !(a.address == b.address) || a.command != b.command) return false;
  if (a.IsReply() && (a.responseCode != b.responseCode || a.deviceStatus != b.deviceStatus)) return false;
  return std::ranges::equal(a.Data(), b.Data());
}

std::string_view Describe(Error error) {
  switch (error) {
    case Error::None: return "no error";
    case Error::Truncated: return "truncated frame";
    case Error::NoPreamble: return "no preamble";
    case Error::UnknownDelimiter: return "unknown delimiter";
    case Error::ByteCountBeyondFrame: return "byte count beyond the frame";
    case Error::BadChecksum: return "bad checksum";
    case Error::AddressMismatch: return "address mismatch";
    case Error::DataTooLong: return "data too long";
    case Error::BadAddress: return "bad address";
    case Error::BufferTooSmall: return "buffer too small";
    case Error::BadPreambleCount: return "bad preamble count";
  }
  // Reached for a value outside the named enumerators.
  return "unknown error";
}

std::uint8_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t parity = 0;
  // Longitudinal parity: an empty span gives 0, and XORing the checksum byte into its own covered
  // bytes yields 0.
  for (std::uint8_t byte : bytes) parity ^= byte;
  return parity;
}

EncodeResult Encode(const Frame& frame, std::span<std::uint8_t> out, int preambles) {
  // Zero is allowed for HART-IP PDUs, which carry no preambles; 1 and anything above 20 are
  // refused.
  if (preambles != 0 && (preambles < kMinPreambles || preambles > kMaxPreambles)) return {Error::BadPreambleCount};
  const auto type = static_cast<std::uint8_t>(frame.type);
  if (!KnownType(type)) return {Error::UnknownDelimiter};
  const Address& address = frame.address;
  // Limits keep the values inside their wire fields: 63 fits the six low bits, and a device type
  // at most 0x3FFF shifted right by 8 never reaches the master or burst bits.
  if (address.isLong ? address.deviceType > kMaxDeviceType || address.deviceId > kMaxDeviceId
                     : address.pollingAddress > kMaxPollingAddress) {
    return {Error::BadAddress};
  }
  // A reply's byte count includes the two status bytes, so a reply can hold at most 253 data bytes
  // before this check fails.
  const std::size_t byteCount = frame.dataSize + (frame.IsReply() ? kStatusBytes : 0);
  if (byteCount > kMaxData) return {Error::DataTooLong};
  // Preambles plus header plus byte count plus checksum; for example 5 preambles, a short address
  // and 3 data bytes on a master frame give 5 + 4 + 3 + 1 = 13.
  const std::size_t size = static_cast<std::size_t>(preambles) + HeaderSize(address.isLong) + byteCount + 1;
  if (out.size() < size) return {Error::BufferTooSmall};

  std::size_t at = 0;
  for (int i = 0; i < preambles; ++i) out[at++] = kPreamble;
  // Remembered because the checksum starts at the delimiter and leaves the preambles out.
  const std::size_t delimiterAt = at;
  out[at++] = static_cast<std::uint8_t>(type | (address.isLong ? kLongFrameBit : 0));
  const std::uint8_t flags = (address.primaryMaster ? kMasterBit : 0) | (address.burst ? kBurstBit : 0);
  if (address.isLong) {
    // Example: deviceType 0x1A2B with a primary master writes 0x80 | 0x1A = 0x9A here and 0x2B
    // next.
    out[at++] = static_cast<std::uint8_t>(flags | (address.deviceType >> 8));
    out[at++] = static_cast<std::uint8_t>(address.deviceType & 0xFF);
    out[at++] = static_cast<std::uint8_t>(address.deviceId >> 16);
    out[at++] = static_cast<std::uint8_t>((address.deviceId >> 8) & 0xFF);
    out[at++] = static_cast<std::uint8_t>(address.deviceId & 0xFF);
  } else {
    out[at++] = static_cast<std::uint8_t>(flags | address.pollingAddress);
  }
  out[at++] = frame.command;
  out[at++] = static_cast<std::uint8_t>(byteCount);
  if (frame.IsReply()) {
    out[at++] = frame.responseCode;
    out[at++] = frame.deviceStatus;
  }
  if (frame.dataSize > 0) std::memcpy(&out[at], frame.data.data(), frame.dataSize);
  at += frame.dataSize;
  // `at` now points at the checksum slot, so the covered range is delimiter through last data
  // byte.
  out[at] = Checksum(out.subspan(delimiterAt, at - delimiterAt));
  // The size counts the preambles too, so it is the whole span to send.
  return {Error::None, at + 1};
}

DecodeResult Decode(std::span<const std::uint8_t> in, Frame& frame, const Address* expected, int minPreambles) {
  // Out-of-range requests are pulled in: -3 becomes 0 (PDU mode) and 25 becomes 20.
  const int least = std::clamp(minPreambles, 0, kMaxPreambles);
  const std::size_t n = in.size();
  auto runFrom = [&](std::size_t at) {
    std::size_t end = at;
    while (end < n && in[end] == kPreamble) ++end;
    return end;
  };

  // Find the frame start: a run of `least` to 20 preambles, then a delimiter.
  std::size_t start = 0;
  std::size_t delimiterAt = 0;
  if (least == 0) {
    // A PDU starts at the delimiter; preambles in front are tolerated.
    delimiterAt = runFrom(0);
    // More than 20 leading 0xFF bytes cannot start a PDU; they are reported as consumed so the
    // caller can drop them.
    if (delimiterAt > static_cast<std::size_t>(kMaxPreambles)) return {Error::NoPreamble, delimiterAt, 0};
  } else {
    std::size_t at = 0;
    for (;;) {
      while (at < n && in[at] != kPreamble) ++at;  // garbage
      const std::size_t runStart = at;
      at = runFrom(at);
      const std::size_t run = at - runStart;
      // A run shorter than `least` or longer than 20 is treated as garbage, and the scan moves
      // past it.
      const bool startsFrame = run >= static_cast<std::size_t>(least) && run <= static_cast<std::size_t>(kMaxPreambles);
      if (at == n) {
        // The input ends inside a valid run, so a delimiter may still arrive; consumed keeps the
        // run.
        if (startsFrame) return {Error::Truncated, runStart, static_cast<int>(run)};
        // Keep the trailing run (up to one beyond the limit, so that a run that
        // is already too long stays too long when more preambles come).
        return {Error::NoPreamble, n - std::min<std::size_t>(run, kMaxPreambles + 1), 0};
      }
      if (startsFrame) {
        start = runStart;
        delimiterAt = at;
        break;
      }
      // in[at] ends the run and is garbage: the next round skips it.
    }
  }
  const int preambles = static_cast<int>(delimiterAt - start);
  // Reached in PDU mode when the input is empty or all preambles.
  if (delimiterAt >= n) return {Error::Truncated, start, preambles};

  const std::uint8_t delimiter = in[delimiterAt];
  const auto type = static_cast<std::uint8_t>(delimiter & kFrameTypeBits);
  // Expansion and physical-layer bits must be zero; consumed goes one past the delimiter so the
  // next read starts after it.
  if ((delimiter & (kExpansionBits | kPhysicalLayerBits)) != 0 || !KnownType(type)) {
    return {Error::UnknownDelimiter, delimiterAt + 1, preambles};
  }
  const bool isLong = (delimiter & kLongFrameBit) != 0;
  // Both burst and slave-to-master frames carry the two status bytes.
  const bool reply = type != static_cast<std::uint8_t>(FrameType::MasterToSlave);
  const std::size_t header = HeaderSize(isLong);
  // The full header must be present before the byte count, its last byte, can be read.
  if (n - delimiterAt < header) return {Error::Truncated, start, preambles};
  const std::uint8_t byteCount = in[delimiterAt + header - 1];
  // A reply needs room for its two status bytes; otherwise the subtraction at dataSize would wrap.
  if (reply && byteCount < kStatusBytes) return {Error::ByteCountBeyondFrame, delimiterAt + header, preambles};
  // Example: delimiter at 5, short header 4 and byte count 3 put the checksum at 12, so 13 input
  // bytes are needed.
  const std::size_t checksumAt = delimiterAt + header + byteCount;
  if (checksumAt >= n) return {Error::Truncated, start, preambles};
  const std::size_t end = checksumAt + 1;
  if (Checksum(in.subspan(delimiterAt, checksumAt - delimiterAt)) != in[checksumAt]) {
    return {Error::BadChecksum, end, preambles};
  }

  frame.type = static_cast<FrameType>(type);
  Address& address = frame.address;
  const std::uint8_t* bytes = &in[delimiterAt + 1];
  // Reset so the fields of the form not carried on the wire are zero.
  address = Address{};
  address.isLong = isLong;
  address.primaryMaster = (bytes[0] & kMasterBit) != 0;
  address.burst = (bytes[0] & kBurstBit) != 0;
  if (isLong) {
    // The low six bits come from under the master and burst flags, giving the 14-bit device type.
    address.deviceType = static_cast<std::uint16_t>(((bytes[0] & kLowSixBits) << 8) | bytes[1]);
    address.deviceId = (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 8) |
                       static_cast<std::uint32_t>(bytes[4]);
  } else {
    address.pollingAddress = static_cast<std::uint8_t>(bytes[0] & kLowSixBits);
  }
  // The command is the byte just before the byte count in either header form.
  frame.command = in[delimiterAt + header - 2];
  std::size_t dataAt = delimiterAt + header;
  std::size_t dataSize = byteCount;
  if (reply) {
    frame.responseCode = in[dataAt];
    frame.deviceStatus = in[dataAt + 1];
    dataAt += kStatusBytes;
    dataSize -= kStatusBytes;
  } else {
    // Master frames carry no status bytes; zeroing keeps a reused Frame from showing old values.
    frame.responseCode = 0;
    frame.deviceStatus = 0;
  }
  if (dataSize > 0) std::memcpy(frame.data.data(), &in[dataAt], dataSize);
  frame.dataSize = static_cast<std::uint8_t>(dataSize);

  // The frame is already filled, so a caller can inspect what arrived for another device.
  if (expected != nullptr && !expected->SameDevice(address)) return {Error::AddressMismatch, end, preambles};
  return {Error::None, end, preambles};
}

}  // namespace hart
