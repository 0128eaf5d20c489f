// Feeds arbitrary bytes to the wire decoders: the token-passing frame (as a
// stream with preambles and as a HART-IP PDU without them, with and without an
// expected address), packed ASCII and the HART-IP message header. Whatever
// decodes must encode back to the very bytes it came from; a decoder may
// refuse, never crash or read outside its input (the sanitizers watch that).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "hart/frame.hpp"
#include "hart/hartip.hpp"
#include "hart/packed_ascii.hpp"

namespace {

using Bytes = std::span<const std::uint8_t>;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "frame_fuzzer: %s\n", what);
    std::abort();
  }
}

bool Equal(Bytes a, Bytes b) { return std::ranges::equal(a, b); }

// Decoding again from the re-encoded bytes gives the same frame.
void CheckReencodes(const hart::Frame& frame, int preambles) {
  std::array<std::uint8_t, hart::kMaxFrameSize> out{};
  hart::EncodeResult encoded = hart::Encode(frame, out, preambles);
  Check(encoded.error == hart::Error::None, "a decoded frame does not encode");
  hart::Frame again;
  hart::DecodeResult result =
      hart::Decode(std::span(out).first(encoded.size), again, nullptr, preambles == 0 ? 0 : hart::kMinPreambles);
  Check(result.error == hart::Error::None, "a re-encoded frame does not decode");
  Check(result.consumed == encoded.size, "a re-encoded frame is not consumed whole");
  Check(result.preambles == preambles, "a re-encoded frame has other preambles");
  Check(again == frame, "a re-encoded frame decodes differently");
}

void FuzzFrame(Bytes in, int minPreambles) {
  hart::Frame frame;
  const hart::DecodeResult plain = hart::Decode(in, frame, nullptr, minPreambles);
  Check(plain.consumed <= in.size(), "consumed beyond the input");
  Check(plain.preambles >= 0 && plain.preambles <= hart::kMaxPreambles, "preamble count out of range");
  Check(plain.error != hart::Error::AddressMismatch, "address mismatch without an expected address");
  if (!hart::KeepReading(plain.error)) Check(plain.consumed > 0, "a bad frame consumes nothing: a reader would spin");
  if (plain.error != hart::Error::None) return;

  // The frame is exactly the bytes before `consumed`, preambles in front.
  std::array<std::uint8_t, hart::kMaxFrameSize> out{};
  hart::EncodeResult encoded = hart::Encode(frame, out, 0);
  Check(encoded.error == hart::Error::None, "a decoded frame does not encode");
  Check(encoded.size + static_cast<std::size_t>(plain.preambles) <= plain.consumed, "frame longer than consumed");
  const std::size_t delimiterAt = plain.consumed - encoded.size;
  Check(Equal(std::span(out).first(encoded.size), in.subspan(delimiterAt, encoded.size)),
        "a decoded frame encodes to other bytes");
  const Bytes preambles =
      in.subspan(delimiterAt - static_cast<std::size_t>(plain.preambles), static_cast<std::size_t>(plain.preambles));
  Check(std::ranges::all_of(preambles, [](std::uint8_t b) { return b == 0xFF; }), "preambles that are not 0xFF");
  CheckReencodes(frame, 0);
  CheckReencodes(frame, hart::kDefaultPreambles);
  CheckReencodes(frame, hart::kMaxPreambles);

  // One byte less is not yet a frame.
  hart::Frame partial;
  Check(hart::KeepReading(hart::Decode(in.first(plain.consumed - 1), partial, nullptr, minPreambles).error),
        "a frame cut short is not truncated");

  // An expected address only adds AddressMismatch.
  hart::Address same = frame.address;
  same.primaryMaster = !same.primaryMaster;
  hart::Frame withAddress;
  hart::DecodeResult result = hart::Decode(in, withAddress, &same, minPreambles);
  Check(result.error == hart::Error::None && result.consumed == plain.consumed && withAddress == frame,
        "the frame's own address is refused");
  hart::Address other = frame.address;
  if (other.isLong) {
    other.deviceId ^= 1;
  } else {
    other.pollingAddress ^= 1;
  }
  result = hart::Decode(in, withAddress, &other, minPreambles);
  Check(result.error == hart::Error::AddressMismatch && result.consumed == plain.consumed && withAddress == frame,
        "another address is not a mismatch");
}

void FuzzPackedAscii(Bytes in) {
  // Any bytes are some text, which packs back to them.
  const Bytes whole = in.first(std::min<std::size_t>(in.size() - in.size() % 3, 3 * 100));
  const std::string text = hart::UnpackAscii(whole);
  Check(text.size() == hart::UnpackedSize(whole.size()), "unpacked to the wrong length");
  std::array<std::uint8_t, 3 * 100> out{};
  Check(hart::PackAscii(text, std::span(out).first(whole.size())) == hart::PackError::None, "unpacked text refused");
  Check(Equal(std::span(out).first(whole.size()), whole), "packed ASCII does not round trip");
  (void)hart::UnpackAscii(in);  // a partial group at the end

  // Any text packs or is refused; what packs unpacks to its upper case, padded.
  const std::string_view raw(reinterpret_cast<const char*>(in.data()), std::min<std::size_t>(in.size(), 100));
  const std::size_t size = hart::PackedSize(raw.size());
  if (hart::PackAscii(raw, std::span(out).first(size)) != hart::PackError::None) return;
  const std::string back = hart::UnpackAscii(std::span(out).first(size));
  for (std::size_t i = 0; i < back.size(); ++i) {
    const char c = i < raw.size() ? raw[i] : ' ';
    Check(back[i] == (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c), "packed text unpacks differently");
  }
}

void FuzzHartIp(Bytes in) {
  hart::ip::Message message;
  const hart::ip::ParseResult parsed = hart::ip::Parse(in, message);
  if (parsed.error != hart::ip::Error::None) return;
  Check(parsed.size <= in.size() && parsed.size >= hart::ip::kHeaderSize, "message size beyond the input");
  Check(message.body.data() == in.data() + hart::ip::kHeaderSize &&
            message.body.size() == parsed.size - hart::ip::kHeaderSize,
        "message body outside the message");
  std::array<std::uint8_t, hart::ip::kMaxMessageSize> out{};
  const hart::ip::EncodeResult encoded = hart::ip::Encode(message.header, message.body, out);
  Check(encoded.error == hart::ip::Error::None && Equal(std::span(out).first(encoded.size), in.first(parsed.size)),
        "a parsed message encodes to other bytes");
  if (message.header.id == hart::ip::MessageId::TokenPassingPdu) FuzzFrame(message.body, 0);
  hart::ip::SessionInitiate session;
  (void)hart::ip::DecodeSessionInitiate(message.body, session);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes in(data, size);
  FuzzFrame(in, hart::kMinPreambles);
  FuzzFrame(in, 0);
  FuzzFrame(in, hart::kDefaultPreambles);
  FuzzPackedAscii(in);
  FuzzHartIp(in);
  return 0;
}
