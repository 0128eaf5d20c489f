// A pcap file of the HART-IP messages ddhost device exchanges, for Wireshark
// or tshark: each message as one IPv4 packet between the master and the
// server, UDP datagrams as they were, TCP messages as segments of one stream
// per master (no handshake is recorded).
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace ddhost {

class Capture {
 public:
  // Creates (or truncates) the file; the server's own address and port.
  Capture(const std::string& path, std::string_view serverAddress, std::uint16_t serverPort);
  bool Open() const { return file_.good(); }
  // peer: "tcp 127.0.0.1:40312" or "udp 127.0.0.1:40312"; toServer: the master sent it.
  void Message(std::string_view peer, bool toServer, std::span<const std::uint8_t> bytes);

 private:
  struct Stream {
    std::uint32_t masterSeq = 1;
    std::uint32_t serverSeq = 1;
  };
  std::ofstream file_;
  std::uint32_t serverAddress_ = 0;
  std::uint16_t serverPort_ = 0;
  std::uint16_t ipId_ = 0;
  std::map<std::string, Stream, std::less<>> streams_;
};

}  // namespace ddhost
