/*
 * Tests for the HART frame codec. Encode lays a Frame out as preambles, delimiter, address,
 * command, byte count, data and checksum. Decode reads it back and reports an error, how many
 * bytes the caller may drop and how many preambles it counted. A table of hand-worked frames pins
 * the exact bytes. Other tests cover the limits, every prefix of a frame, skipping garbage,
 * filtering by address, and what Encode refuses. A small stream reader plays a transport that
 * appends bytes, decodes and drops `consumed`, and relies on KeepReading to tell "wait for more"
 * apart from a verdict.
 */
#include "hart/frame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace hart {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A short (polling) address; by default a primary master outside burst mode, with the long-address
// fields left at Address's defaults.
Address Short(std::uint8_t polling, bool primary = true, bool burst = false) {
  Address address;
  address.pollingAddress = polling;
  address.primaryMaster = primary;
  address.burst = burst;
  return address;
}

// A long address from an expanded device type and a device id; Encode refuses a type above 0x3FFF
// or an id above 0xFFFFFF, as the refusal test below shows.
Address Long(std::uint16_t deviceType, std::uint32_t deviceId, bool primary = true, bool burst = false) {
  Address address;
  address.isLong = true;
  address.deviceType = deviceType;
  address.deviceId = deviceId;
  address.primaryMaster = primary;
  address.burst = burst;
  return address;
}

// Copies `data` into the frame's fixed array without a bounds check, so callers keep it within
// that array; dataSize is its length narrowed to a byte, which holds for up to 255 bytes.
Frame Make(FrameType type, Address address, std::uint8_t command, const Bytes& data = {}, std::uint8_t responseCode = 0,
           std::uint8_t deviceStatus = 0) {
  Frame frame;
  frame.type = type;
  frame.address = address;
  frame.command = command;
  frame.responseCode = responseCode;
  frame.deviceStatus = deviceStatus;
  std::copy(data.begin(), data.end(), frame.data.begin());
  frame.dataSize = static_cast<std::uint8_t>(data.size());
  return frame;
}

// `count` bytes of 0xFF in front of `rest`; for example, Preambles(2, {0x02}) gives FF FF 02.
Bytes Preambles(int count, Bytes rest) {
  Bytes bytes(static_cast<std::size_t>(count), 0xFF);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// `a` is taken by value so it can be appended to and returned.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Encodes into a buffer of the largest frame and trims it to the size reported; on an error the
// size is 0, so the result is empty and the test has already failed.
Bytes EncodeOrDie(const Frame& frame, int preambles = kDefaultPreambles) {
  Bytes out(kMaxFrameSize);
  EncodeResult result = Encode(frame, out, preambles);
  EXPECT_EQ(result.error, Error::None) << Describe(result.error);
  out.resize(result.size);
  return out;
}

// A typical long address: expanded device type 0x2607, device id 0x123456.
const Address kLong = Long(0x2607, 0x123456);

// Command 0 request to polling address 0, the first thing a master says.
const Bytes kCommand0Request = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82};

// One hand-worked case: a name for the trace, the frame, the preamble count to encode with, and
// the bytes expected on the wire.
struct KnownFrame {
  const char* name;
  Frame frame;
  int preambles;
  Bytes bytes;
};

// Expected bytes worked out by hand from the field layout; the running XOR from
// the delimiter on is in each comment.
const std::vector<KnownFrame>& KnownFrames() {
  // Built once on the first call; later tests index it, [2] for the long command 1 request and [6]
  // for the burst frame, so reordering the table breaks them.
  static const std::vector<KnownFrame> frames = {
      // 02 80 00 00 -> 02 82 82 82
      {"command 0 request, short", Make(FrameType::MasterToSlave, Short(0), 0), 5, kCommand0Request},
      // Secondary master to polling address 5, command 13.
      // 02 05 0D 00 -> 02 07 0A 0A
      {"secondary master, short",
       Make(FrameType::MasterToSlave, Short(5, false), 13),
       2,
       {0xFF, 0xFF, 0x02, 0x05, 0x0D, 0x00, 0x0A}},
      // Long address: A6 = master bit | 0x26 (upper bits of 0x2607), 07, id 12 34 56.
      // 82 A6 07 12 34 56 01 00 -> 82 24 23 31 05 53 52 52
      {"command 1 request, long", Make(FrameType::MasterToSlave, kLong, 1), 5,
       Preambles(5, {0x82, 0xA6, 0x07, 0x12, 0x34, 0x56, 0x01, 0x00, 0x52})},
      // Master data: command 6 (polling address 3), no preambles as in a HART-IP PDU.
      // 82 A6 07 12 34 56 06 01 03 -> 82 24 23 31 05 53 55 54 57
      {"command 6 request, long, no preambles",
       Make(FrameType::MasterToSlave, kLong, 6, {0x03}),
       0,
       {0x82, 0xA6, 0x07, 0x12, 0x34, 0x56, 0x06, 0x01, 0x03, 0x57}},
      // Command 0 reply: byte count 0x0E = 2 status bytes + 12 data bytes.
      // 06 80 00 0E 00 00 -> 06 86 86 88 88 88
      // FE 26 07 05 07 01 03 08 00 12 34 56 -> 76 50 57 52 55 54 57 5F 5F 4D 79 2F
      {"command 0 reply, short",
       Make(FrameType::SlaveToMaster, Short(0), 0,
            {0xFE, 0x26, 0x07, 0x05, 0x07, 0x01, 0x03, 0x08, 0x00, 0x12, 0x34, 0x56}),
       5,
       Preambles(5, {0x06, 0x80, 0x00, 0x0E, 0x00, 0x00, 0xFE, 0x26, 0x07, 0x05, 0x07, 0x01, 0x03, 0x08, 0x00, 0x12,
                     0x34, 0x56, 0x2F})},
      // Error reply: response code 0x40, no data, byte count 2.
      // 86 A6 07 12 34 56 80 02 40 00 -> 86 20 27 35 01 57 D7 D5 95 95
      {"command 128 reply, response code only", Make(FrameType::SlaveToMaster, kLong, 0x80, {}, 0x40, 0x00), 5,
       Preambles(5, {0x86, 0xA6, 0x07, 0x12, 0x34, 0x56, 0x80, 0x02, 0x40, 0x00, 0x95})},
      // Burst command 1: E6 = master | burst | 0x26; unit 0x20, PV 25.0f = 41 C8 00 00.
      // 81 E6 07 12 34 56 01 07 00 00 -> 81 67 60 72 46 10 11 16 16 16
      // 20 41 C8 00 00 -> 36 77 BF BF BF
      {"burst command 1, long",
       Make(FrameType::Burst, Long(0x2607, 0x123456, true, true), 1, {0x20, 0x41, 0xC8, 0x00, 0x00}), 5,
       Preambles(5, {0x81, 0xE6, 0x07, 0x12, 0x34, 0x56, 0x01, 0x07, 0x00, 0x00, 0x20, 0x41, 0xC8, 0x00, 0x00, 0xBF})},
  };
  return frames;
}

// Each known frame must encode to its bytes and decode back to the same frame, with the byte count
// used up and the preambles counted.
TEST(FrameCodec, KnownFramesEncodeAndDecodeToTheHandWorkedBytes) {
  for (const KnownFrame& known : KnownFrames()) {
    SCOPED_TRACE(known.name);
    EXPECT_EQ(EncodeOrDie(known.frame, known.preambles), known.bytes);

    Frame decoded;
    // A frame with no preambles is read with a minimum of 0, as for a PDU; the others are read
    // with kMinPreambles, since with a nonzero minimum a bare delimiter is no frame start.
    DecodeResult result = Decode(known.bytes, decoded, nullptr, known.preambles == 0 ? 0 : kMinPreambles);
    ASSERT_EQ(result.error, Error::None) << Describe(result.error);
    EXPECT_EQ(result.consumed, known.bytes.size());
    EXPECT_EQ(result.preambles, known.preambles);
    EXPECT_EQ(decoded, known.frame);
    // The checksum byte is the parity of delimiter to last data byte.
    std::span<const std::uint8_t> body(known.bytes.data() + known.preambles, known.bytes.size() - known.preambles);
    EXPECT_EQ(Checksum(body.first(body.size() - 1)), body.back());
  }
}

// Round trips at the extremes: kMaxData bytes of data, polling address 63, type 0x3FFF and id
// 0xFFFFFF, an all-zero long address, and both status bytes at 0xFF. Each is tried with 0, 2, 5
// and 20 preambles, 20 being the most Decode accepts.
TEST(FrameCodec, RoundTripsAtTheLimits) {
  Bytes full(kMaxData);
  // The pattern i * 7 + 1 makes a shifted or reordered byte show up in the comparison.
  for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<std::uint8_t>(i * 7 + 1);
  // A reply carries two fewer data bytes than a request, because its byte count also covers the
  // response code and the device status.
  const Bytes fullReply(full.begin(), full.begin() + kMaxData - 2);
  const std::vector<Frame> frames = {
      Make(FrameType::MasterToSlave, Short(63, false, true), 0xFF, full),
      Make(FrameType::SlaveToMaster, Short(0), 0, fullReply, 0xFF, 0xFF),
      Make(FrameType::Burst, Long(0x3FFF, 0xFFFFFF, false, true), 9, {0xFF, 0xFF}),
      Make(FrameType::SlaveToMaster, Long(0, 0), 0, {}, 0, 0),
      Make(FrameType::MasterToSlave, Long(0x0100, 0x0000FF), 31, {0xFF}),
  };
  for (const Frame& frame : frames) {
    for (int preambles : {0, 2, 5, 20}) {
      SCOPED_TRACE(testing::Message() << "command " << int{frame.command} << ", preambles " << preambles);
      const Bytes bytes = EncodeOrDie(frame, preambles);
      Frame decoded;
      DecodeResult result = Decode(bytes, decoded, nullptr, preambles == 0 ? 0 : kMinPreambles);
      ASSERT_EQ(result.error, Error::None) << Describe(result.error);
      EXPECT_EQ(result.consumed, bytes.size());
      EXPECT_EQ(result.preambles, preambles);
      EXPECT_EQ(decoded, frame);
    }
  }
}

// Decoding a reply takes the first two counted bytes as response code and device status: with byte
// count 4, Data() holds only AA BB.
TEST(FrameCodec, ReplyStatusBytesComeOffTheData) {
  // Byte count 4: response code 0x05, status 0x40, data AA BB.
  // 06 82 03 04 05 40 AA BB -> 06 84 87 83 86 C6 6C D7
  const Bytes bytes = {0xFF, 0xFF, 0x06, 0x82, 0x03, 0x04, 0x05, 0x40, 0xAA, 0xBB, 0xD7};
  Frame frame;
  ASSERT_EQ(Decode(bytes, frame).error, Error::None);
  EXPECT_TRUE(frame.IsReply());
  EXPECT_EQ(frame.address.pollingAddress, 2);
  EXPECT_EQ(frame.command, 3);
  EXPECT_EQ(frame.responseCode, 0x05);
  EXPECT_EQ(frame.deviceStatus, 0x40);
  EXPECT_EQ(Bytes(frame.Data().begin(), frame.Data().end()), (Bytes{0xAA, 0xBB}));
}

// One decode expectation; `consumed` is how many bytes the caller may drop before trying again.
struct DecodeCase {
  const char* name;
  Bytes bytes;
  int minPreambles;
  Error error;
  std::size_t consumed;
};

// Worked counts for `consumed`. A bad checksum drops the whole frame: 5 + 5 = 10. An unknown
// delimiter drops the preambles and the delimiter: 5 + 1 = 6, or just 1 in front of a PDU. A reply
// byte count below 2 drops 5 preambles plus delimiter, address, command and count, which is 9. In
// the long burst case that is 2 + 1 + 5 + 1 + 1 = 10. For 30 trailing preambles, 9 are dropped and
// 21 are kept, enough to tell a run over 20 once more bytes come.
TEST(FrameCodec, DecodeErrorsSayWhatIsWrongAndHowFarToSkip) {
  const std::vector<DecodeCase> cases = {
      {"bad checksum", Preambles(5, {0x02, 0x80, 0x00, 0x00, 0x83}), 2, Error::BadChecksum, 10},
      {"corrupted address", Preambles(5, {0x02, 0x81, 0x00, 0x00, 0x82}), 2, Error::BadChecksum, 10},
      {"frame type 0", Preambles(5, {0x00, 0x80, 0x00, 0x00, 0x80}), 2, Error::UnknownDelimiter, 6},
      {"frame type 3", Preambles(5, {0x03}), 2, Error::UnknownDelimiter, 6},
      {"frame type 7", Preambles(3, {0x87}), 2, Error::UnknownDelimiter, 4},
      {"expansion bit 5", Preambles(5, {0x22, 0x80, 0x00, 0x00, 0xA2}), 2, Error::UnknownDelimiter, 6},
      {"expansion bit 6", Preambles(5, {0x46}), 2, Error::UnknownDelimiter, 6},
      {"physical layer bit 3", Preambles(5, {0x0A}), 2, Error::UnknownDelimiter, 6},
      {"physical layer bit 4", Preambles(5, {0x96}), 2, Error::UnknownDelimiter, 6},
      {"unknown delimiter in a PDU", {0x04, 0x80, 0x00, 0x00, 0x84}, 0, Error::UnknownDelimiter, 1},
      {"reply byte count 0", Preambles(5, {0x06, 0x80, 0x00, 0x00, 0x86}), 2, Error::ByteCountBeyondFrame, 9},
      {"reply byte count 1", Preambles(5, {0x06, 0x80, 0x00, 0x01, 0x00, 0x87}), 2, Error::ByteCountBeyondFrame, 9},
      {"long burst byte count 1", Preambles(2, {0x81, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x80}), 2,
       Error::ByteCountBeyondFrame, 10},
      {"empty", {}, 2, Error::NoPreamble, 0},
      {"garbage only", {0x00, 0x02, 0x80, 0x00}, 2, Error::NoPreamble, 4},
      {"one preamble", Preambles(1, {0x02, 0x80, 0x00, 0x00, 0x82}), 2, Error::NoPreamble, 6},
      {"four preambles, five required", Preambles(4, {0x02, 0x80, 0x00, 0x00, 0x82}), 5, Error::NoPreamble, 9},
      {"21 preambles", Preambles(21, {0x02, 0x80, 0x00, 0x00, 0x82}), 2, Error::NoPreamble, 26},
      {"garbage then one trailing preamble kept", {0x12, 0x34, 0xFF}, 2, Error::NoPreamble, 2},
      {"30 trailing preambles: 21 kept", Preambles(30, {}), 2, Error::NoPreamble, 9},
      {"more than 20 preambles in front of a PDU", Preambles(21, {0x02, 0x80, 0x00, 0x00, 0x82}), 0, Error::NoPreamble,
       21},
      {"garbage then a truncated frame: the garbage goes", Concat({0x00, 0x11}, Preambles(3, {0x02, 0x80})), 2,
       Error::Truncated, 2},
      {"preambles only", Preambles(5, {}), 2, Error::Truncated, 0},
  };
  // The same empty Frame type is reused per case; only the error and `consumed` are compared.
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Frame frame;
    DecodeResult result = Decode(c.bytes, frame, nullptr, c.minPreambles);
    EXPECT_EQ(result.error, c.error) << Describe(result.error);
    EXPECT_EQ(result.consumed, c.consumed);
  }
}

// Decode scans past noise, a lone 0xFF and a false start with a single preamble (too few for the
// default minimum) to the real frame, and `consumed` covers the noise and the frame together.
TEST(FrameCodec, GarbageBeforeThePreamblesIsSkipped) {
  // Noise, a lone preamble and a false start of one preamble, then the frame.
  const Bytes noisy = Concat({0x00, 0x7E, 0xFF, 0x13, 0xFF, 0x02}, kCommand0Request);
  Frame frame;
  DecodeResult result = Decode(noisy, frame);
  ASSERT_EQ(result.error, Error::None) << Describe(result.error);
  EXPECT_EQ(result.consumed, noisy.size());
  EXPECT_EQ(result.preambles, 5);
  EXPECT_EQ(frame, Make(FrameType::MasterToSlave, Short(0), 0));

  // A second frame behind the first is left for the next call.
  const Bytes two = Concat(kCommand0Request, KnownFrames()[2].bytes);
  // With two frames back to back, `consumed` stops at the end of the first, so decoding the rest
  // yields the second frame.
  result = Decode(two, frame);
  ASSERT_EQ(result.error, Error::None);
  EXPECT_EQ(result.consumed, kCommand0Request.size());
  result = Decode(std::span(two).subspan(result.consumed), frame);
  ASSERT_EQ(result.error, Error::None);
  EXPECT_EQ(frame.command, 1);
}

// With the default minimum, runs of 2 to 20 preambles are accepted and counted; 0, 1 and 21 to 24
// give NoPreamble.
TEST(FrameCodec, PreambleCountsTwoToTwentyAreAccepted) {
  const Bytes body = {0x02, 0x80, 0x00, 0x00, 0x82};
  for (int count = 0; count <= 24; ++count) {
    SCOPED_TRACE(count);
    Frame frame;
    DecodeResult result = Decode(Preambles(count, body), frame);
    if (count >= 2 && count <= 20) {
      EXPECT_EQ(result.error, Error::None);
      EXPECT_EQ(result.preambles, count);
    } else {
      // A run longer than 20 is no frame start: no part of it counts either.
      EXPECT_EQ(result.error, Error::NoPreamble);
    }
  }
  // A stricter receiver.
  Frame frame;
  // A minimum of 5 refuses a run of 4 and takes a run of 5.
  EXPECT_EQ(Decode(Preambles(4, body), frame, nullptr, 5).error, Error::NoPreamble);
  EXPECT_EQ(Decode(Preambles(5, body), frame, nullptr, 5).error, Error::None);
  // A PDU starts at its delimiter; preambles in front of it are tolerated.
  EXPECT_EQ(Decode(body, frame, nullptr, 0).error, Error::None);
  // A minimum of 0 still counts the preambles that are there: 3 here.
  DecodeResult result = Decode(Preambles(3, body), frame, nullptr, 0);
  EXPECT_EQ(result.error, Error::None);
  EXPECT_EQ(result.preambles, 3);
  // A PDU skips no garbage, and wants no preambles.
  EXPECT_EQ(Decode(Concat({0x00}, body), frame, nullptr, 0).error, Error::UnknownDelimiter);
  // With the default minimum, a body with no preambles at all is NoPreamble.
  EXPECT_EQ(Decode(body, frame).error, Error::NoPreamble);
}

// Every cut-short frame must read as "keep reading": NoPreamble while even the required preambles
// are missing, and Truncated after that. Only the noise in front may be dropped, so `consumed`
// never eats into the frame itself.
TEST(FrameCodec, EveryPrefixOfAFrameIsTruncated) {
  for (const KnownFrame& known : KnownFrames()) {
    // A frame with no preambles is read as a PDU (minimum 0); the others with kMinPreambles.
    const int least = known.preambles == 0 ? 0 : kMinPreambles;
    // With noise in front too: the noise is what may be dropped meanwhile.
    for (const Bytes& noise : {Bytes{}, Bytes{0x00, 0xFF, 0x55}}) {
      // In PDU mode nothing is skipped: a leading byte is an UnknownDelimiter, as the previous
      // test shows, so noise cases are left out.
      if (least == 0 && !noise.empty()) continue;  // a PDU has nothing in front
      const Bytes bytes = Concat(noise, known.bytes);
      for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(testing::Message() << known.name << ", noise " << noise.size() << ", first " << size);
        Frame frame;
        DecodeResult result = Decode(std::span(bytes).first(size), frame, nullptr, least);
        // Until the noise and the required preambles are all there, Decode may have dropped some
        // of the noise, but never more.
        if (size < noise.size() + least) {
          // Not even the preambles yet: no frame starts, nothing of it is dropped.
          EXPECT_EQ(result.error, Error::NoPreamble);
          EXPECT_LE(result.consumed, noise.size());
        } else {
          EXPECT_EQ(result.error, Error::Truncated) << Describe(result.error);
          EXPECT_EQ(result.consumed, noise.size());
        }
        // Both errors must tell the caller to wait for more bytes rather than drop anything
        // further.
        EXPECT_TRUE(KeepReading(result.error));
      }
    }
  }
}

// Decode with an expected address checks the type, polling address, expanded device type and
// device id, and ignores the master and burst bits. A mismatch consumes the whole frame, and the
// decoded address is still filled in.
TEST(FrameCodec, AnExpectedAddressRefusesOtherDevices) {
  const Bytes shortReply = EncodeOrDie(Make(FrameType::SlaveToMaster, Short(7), 0, {}, 0, 0));
  const Bytes longReply = EncodeOrDie(Make(FrameType::SlaveToMaster, kLong, 0, {}, 0, 0));
  struct Case {
    const Bytes* bytes;
    Address expected;
    Error error;
  };
  // A short expected address never matches a long frame, nor a long one a short frame; the upper
  // bits of the device type count, so 0x0607 does not match 0x2607.
  const std::vector<Case> cases = {
      {&shortReply, Short(7), Error::None},
      {&shortReply, Short(7, false, true), Error::None},  // master and burst bits aside
      {&shortReply, Short(8), Error::AddressMismatch},
      {&shortReply, Long(0, 7), Error::AddressMismatch},
      {&longReply, kLong, Error::None},
      {&longReply, Long(0x2607, 0x123456, false, true), Error::None},
      {&longReply, Long(0x2607, 0x123457), Error::AddressMismatch},
      {&longReply, Long(0x2608, 0x123456), Error::AddressMismatch},
      {&longReply, Long(0x0607, 0x123456), Error::AddressMismatch},  // the manufacturer bits count
      {&longReply, Short(0), Error::AddressMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "long " << c.expected.isLong << ", polling " << int{c.expected.pollingAddress}
                                    << ", type " << c.expected.deviceType << ", id " << c.expected.deviceId);
    Frame frame;
    DecodeResult result = Decode(*c.bytes, frame, &c.expected);
    EXPECT_EQ(result.error, c.error);
    // Dropped whole either way, and filled in for the message.
    EXPECT_EQ(result.consumed, c.bytes->size());
    EXPECT_EQ(frame.address.isLong, c.bytes == &longReply);
  }
  // A corrupted frame is a bad checksum, not a frame for someone else.
  Bytes corrupted = shortReply;
  // Index kDefaultPreambles is the delimiter, so +1 is the address byte; flipping its low bit
  // makes the checksum disagree, and that verdict wins over the address check.
  corrupted[kDefaultPreambles + 1] ^= 0x01;
  Frame frame;
  const Address expected = Short(7);
  EXPECT_EQ(Decode(corrupted, frame, &expected).error, Error::BadChecksum);
}

// What a transport does with a byte stream: append, decode, drop `consumed`.
struct StreamReader {
  // Bytes not yet handed back as a frame or a bad frame.
  Bytes buffer;
  // The peak size of `buffer`; the resync test checks that it never grows past one largest frame.
  std::size_t largestBuffer = 0;
  // Frames decoded whole, in arrival order.
  std::vector<Frame> frames;
  // Errors that came with a verdict, in order; "keep reading" errors are never recorded here.
  std::vector<Error> badFrames;

  // Appends one byte at a time and decodes until Decode asks to keep reading. Whatever Decode
  // consumed is dropped from the front even then, so noise leaves the buffer as it arrives. The
  // 100-round cap stops a runaway loop.
  void Feed(const Bytes& bytes) {
    for (std::uint8_t byte : bytes) {
      buffer.push_back(byte);
      largestBuffer = std::max(largestBuffer, buffer.size());
      for (int round = 0; round < 100; ++round) {
        Frame frame;
        DecodeResult result = Decode(buffer, frame);
        ASSERT_LE(result.consumed, buffer.size());
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(result.consumed));
        if (KeepReading(result.error)) break;
        // A verdict that consumed nothing would decode the same bytes forever.
        ASSERT_GT(result.consumed, 0u);
        if (result.error == Error::None) {
          frames.push_back(frame);
        } else {
          badFrames.push_back(result.error);
        }
      }
    }
  }
};

// Only three verdicts come out: an UnknownDelimiter for the false start FF FF 00, a BadChecksum,
// and a ByteCountBeyondFrame for the reply with count 0. The leading noise and the run of 25
// preambles are dropped as NoPreamble, which is never recorded.
TEST(FrameCodec, AStreamReaderResynchronisesByteByByte) {
  StreamReader reader;
  reader.Feed({0x00, 0xFF, 0x13, 0x80});                       // line noise
  reader.Feed(Preambles(25, {0x02, 0x80, 0x00, 0x00, 0x82}));  // too many preambles: no frame
  reader.Feed({0xFF, 0xFF, 0x00});                             // a false start
  reader.Feed(Preambles(5, {0x02, 0x80, 0x00, 0x00, 0x83}));   // bad checksum
  reader.Feed(Preambles(5, {0x06, 0x80, 0x00, 0x00, 0x86}));   // reply byte count 0
  reader.Feed(Concat(Bytes(300, 0x00), kCommand0Request));     // long noise, then a frame
  reader.Feed(KnownFrames()[6].bytes);                         // a burst frame right behind it
  EXPECT_EQ(reader.badFrames,
            (std::vector<Error>{Error::UnknownDelimiter, Error::BadChecksum, Error::ByteCountBeyondFrame}));
  ASSERT_EQ(reader.frames.size(), 2u);
  EXPECT_EQ(reader.frames[0], Make(FrameType::MasterToSlave, Short(0), 0));
  EXPECT_EQ(reader.frames[1], KnownFrames()[6].frame);
  EXPECT_TRUE(reader.buffer.empty());
  // Even 300 bytes of noise never pile up past one frame's worth.
  EXPECT_LE(reader.largestBuffer, kMaxFrameSize);
}

// Each refused frame leaves the output untouched (still all 0xAB) and reports size 0. "One byte
// short": five preambles plus a five-byte short body need 10 bytes, so 9 fail. Data limits: a
// reply or burst gets at most 253 data bytes, because its byte count also covers the two status
// bytes; a request takes 255.
TEST(FrameCodec, EncodeRefusesWhatTheWireCannotCarry) {
  Frame request = Make(FrameType::MasterToSlave, Short(0), 0);
  Frame reply = Make(FrameType::SlaveToMaster, Short(0), 0);
  struct Case {
    const char* name;
    Frame frame;
    int preambles;
    std::size_t outSize;
    Error error;
  };
  // Copies the frame, applies one change and returns the copy, so each case starts from the same
  // base frame.
  auto with = [](Frame frame, auto change) {
    change(frame);
    return frame;
  };
  const std::vector<Case> cases = {
      {"polling address 64", with(request, [](Frame& f) { f.address.pollingAddress = 64; }), 5, 64, Error::BadAddress},
      {"device type 0x4000", with(request, [](Frame& f) { f.address = Long(0x4000, 1); }), 5, 64, Error::BadAddress},
      {"device id 0x1000000", with(request, [](Frame& f) { f.address = Long(1, 0x1000000); }), 5, 64,
       Error::BadAddress},
      {"reply with 254 data bytes", with(reply, [](Frame& f) { f.dataSize = 254; }), 5, kMaxFrameSize,
       Error::DataTooLong},
      {"burst with 255 data bytes",
       with(reply,
            [](Frame& f) {
              f.type = FrameType::Burst;
              f.dataSize = 255;
            }),
       5, kMaxFrameSize, Error::DataTooLong},
      {"one byte short", request, 5, 9, Error::BufferTooSmall},
      {"no room at all", request, 0, 0, Error::BufferTooSmall},
      {"one preamble", request, 1, 64, Error::BadPreambleCount},
      {"21 preambles", request, 21, 64, Error::BadPreambleCount},
      {"negative preambles", request, -1, 64, Error::BadPreambleCount},
      {"frame type 3", with(request, [](Frame& f) { f.type = static_cast<FrameType>(3); }), 5, 64,
       Error::UnknownDelimiter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.outSize, 0xAB);
    EncodeResult result = Encode(c.frame, out, c.preambles);
    EXPECT_EQ(result.error, c.error) << Describe(result.error);
    EXPECT_EQ(result.size, 0u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0xAB; })) << "written to";
  }
  // The limits themselves are fine, and an exact fit.
  Bytes out(10);
  // The test expects the short request with no data to fill exactly 10 bytes: five preambles and
  // five body bytes.
  EXPECT_EQ(Encode(request, out).size, 10u);
  EXPECT_EQ(Encode(with(request, [](Frame& f) { f.address.pollingAddress = 63; }), out).error, Error::None);
  out.resize(kMaxFrameSize);
  EXPECT_EQ(Encode(with(request, [](Frame& f) { f.address = Long(0x3FFF, 0xFFFFFF); }), out).error, Error::None);
  EXPECT_EQ(Encode(with(reply, [](Frame& f) { f.dataSize = 253; }), out).error, Error::None);
  // The largest frame: 20 preambles, delimiter, 5 address bytes, command, count, 255 data bytes
  // and the checksum come to 284 bytes, which must equal kMaxFrameSize.
  EXPECT_EQ(Encode(with(request,
                        [](Frame& f) {
                          f.address = Long(0, 0);
                          f.dataSize = 255;
                        }),
                   out, 20)
                .size,
            kMaxFrameSize);
}

// Every Error from 0 through BadPreambleCount must have non-empty text of its own, other than the
// fallback text. The loop takes the values as contiguous from 0 with BadPreambleCount last.
TEST(FrameCodec, EveryErrorHasItsOwnText) {
  EXPECT_EQ(Describe(Error::BadChecksum), "bad checksum");
  EXPECT_EQ(Describe(Error::Truncated), "truncated frame");
  std::set<std::string_view> texts;
  for (int e = 0; e <= static_cast<int>(Error::BadPreambleCount); ++e) {
    std::string_view text = Describe(static_cast<Error>(e));
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, "unknown error") << e;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(Error::BadPreambleCount) + 1);
}

}  // namespace
}  // namespace hart
