/*
 * Records each HART-IP message the tool exchanges as one IPv4 packet in a pcap capture file. The
 * constructor writes the global header once; each call to Message then turns the peer text into an
 * address and port, builds a TCP or UDP header, wraps that in an IPv4 header with its checksum,
 * and appends a timestamped record. TCP streams keep per-peer sequence numbers across calls, so
 * their messages join into one stream per master.
 */
#include "tools/ddhost/capture.hpp"

#include <arpa/inet.h>

#include <charconv>
#include <chrono>
#include <vector>

namespace ddhost {
namespace {

constexpr std::uint32_t kLinkTypeIpv4 = 228;

// Packet fields are big-endian (network order), unlike the file's own headers written by
// PutLittle.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v >> 16));
  Put16(out, static_cast<std::uint16_t>(v));
}

template <class T>
void PutLittle(std::ofstream& file, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) file.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t Ipv4(std::string_view text) {
  in_addr address{};
  if (inet_pton(AF_INET, std::string(text).c_str(), &address) != 1) return 0x7F000001;
  return ntohl(address.s_addr);
}

// Folds the one's-complement sum of 16-bit words: a sum of 0x1A2B3 becomes 0xA2B3 + 0x1 = 0xA2B4,
// whose complement 0x5D4B is returned.
std::uint16_t Checksum(std::span<const std::uint8_t> header) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < header.size(); i += 2)
    sum += static_cast<std::uint32_t>(header[i] << 8 | header[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

}  // namespace

Capture::Capture(const std::string& path, std::string_view serverAddress, std::uint16_t serverPort)
    : file_(path, std::ios::binary | std::ios::trunc), serverAddress_(Ipv4(serverAddress)), serverPort_(serverPort) {
  // The pcap global header, little-endian: magic, version 2.4, zero time zone and accuracy,
  // 65535-byte snapshot length, then the link type.
  PutLittle<std::uint32_t>(file_, 0xA1B2C3D4);
  PutLittle<std::uint16_t>(file_, 2);
  PutLittle<std::uint16_t>(file_, 4);
  PutLittle<std::uint32_t>(file_, 0);
  PutLittle<std::uint32_t>(file_, 0);
  PutLittle<std::uint32_t>(file_, 65535);
  PutLittle<std::uint32_t>(file_, kLinkTypeIpv4);
  // Flushing after the header and after each record lets a reader open the file while the tool
  // still runs.
  file_.flush();
}

void Capture::Message(std::string_view peer, bool toServer, std::span<const std::uint8_t> bytes) {
  // Any peer not starting with "tcp " is written as UDP; the first four characters are dropped as
  // the protocol prefix.
  const bool tcp = peer.starts_with("tcp ");
  const auto endpoint = peer.substr(4);
  const auto colon = endpoint.rfind(':');
  if (colon == std::string_view::npos) return;
  std::uint16_t peerPort = 0;
  // A port that fails to parse stays 0.
  std::from_chars(endpoint.data() + colon + 1, endpoint.data() + endpoint.size(), peerPort);
  const auto peerAddress = Ipv4(endpoint.substr(0, colon));

  std::vector<std::uint8_t> transport;
  const auto source = toServer ? peerPort : serverPort_;
  const auto target = toServer ? serverPort_ : peerPort;
  Put16(transport, source);
  Put16(transport, target);
  if (tcp) {
    // Both counters start at 1 per peer; the ack carries the other side's next sequence number.
    auto& stream = streams_[std::string(peer)];
    auto& seq = toServer ? stream.masterSeq : stream.serverSeq;
    const auto ack = toServer ? stream.serverSeq : stream.masterSeq;
    Put32(transport, seq);
    Put32(transport, ack);
    transport.push_back(0x50);  // header of five words
    transport.push_back(0x18);  // PSH, ACK
    Put16(transport, 65535);
    Put16(transport, 0);  // checksum left out, as captures of offloaded traffic have it
    Put16(transport, 0);
    // Advancing after the header is written makes the next segment in this direction start where
    // this payload ends.
    seq += static_cast<std::uint32_t>(bytes.size());
  } else {
    // UDP length counts the 8-byte header plus the payload; a checksum of 0 means none.
    Put16(transport, static_cast<std::uint16_t>(8 + bytes.size()));
    Put16(transport, 0);
  }
  transport.insert(transport.end(), bytes.begin(), bytes.end());

  std::vector<std::uint8_t> packet;
  packet.push_back(0x45);
  packet.push_back(0);
  Put16(packet, static_cast<std::uint16_t>(20 + transport.size()));
  // The IP identification increments per packet and wraps at 16 bits.
  Put16(packet, ++ipId_);
  Put16(packet, 0x4000);
  packet.push_back(64);
  packet.push_back(tcp ? 6 : 17);
  // The checksum field must be zero while Checksum runs over the 20-byte header.
  Put16(packet, 0);
  Put32(packet, toServer ? peerAddress : serverAddress_);
  Put32(packet, toServer ? serverAddress_ : peerAddress);
  const auto sum = Checksum(packet);
  packet[10] = static_cast<std::uint8_t>(sum >> 8);
  packet[11] = static_cast<std::uint8_t>(sum);
  packet.insert(packet.end(), transport.begin(), transport.end());

  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  PutLittle<std::uint32_t>(file_, static_cast<std::uint32_t>(micros / 1000000));
  PutLittle<std::uint32_t>(file_, static_cast<std::uint32_t>(micros % 1000000));
  PutLittle<std::uint32_t>(file_, static_cast<std::uint32_t>(packet.size()));
  PutLittle<std::uint32_t>(file_, static_cast<std::uint32_t>(packet.size()));
  file_.write(reinterpret_cast<const char*>(packet.data()), static_cast<std::streamsize>(packet.size()));
  file_.flush();
}

}  // namespace ddhost
