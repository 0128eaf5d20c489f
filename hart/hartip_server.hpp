// A HART-IP server in front of one device: TCP and UDP on one address and
// port, several masters' sessions at once, every token-passing PDU handed to
// one handler, one call at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "hart/hartip.hpp"
#include "hart/link.hpp"

namespace hart {

// Plays the device: fills replyFrame (delimiter to checksum) and returns true,
// or returns false when the device gives no answer.
using PduHandler = std::function<bool(std::span<const std::uint8_t> requestFrame, FrameBytes& replyFrame)>;

// Every HART-IP message received and sent, as bytes; `peer` is
// "tcp 127.0.0.1:40312" or "udp 127.0.0.1:40312". Called on the server's thread.
using ServerObserver = std::function<void(Direction, std::string_view peer, std::span<const std::uint8_t>)>;

struct HartIpServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = ip::kDefaultPort;  // 0: any free port, the same one for TCP and UDP
  std::size_t maxSessions = 8;            // TCP and UDP together
  // A session's inactivity close timer is what its master asked for, kept in
  // these bounds (a clamped value is answered with "set to nearest").
  std::uint32_t minInactivityMs = 100;
  std::uint32_t maxInactivityMs = 3600000;
  // A TCP connection that has not opened its session by then is closed.
  std::chrono::milliseconds initiateTimeout{10000};
  ServerObserver observer;
};

class HartIpServer {
 public:
  // Binds TCP and UDP; throws LinkError when either cannot be bound.
  HartIpServer(PduHandler handler, HartIpServerOptions options = {});
  // Stops and joins a server started with Start().
  ~HartIpServer();
  HartIpServer(const HartIpServer&) = delete;
  HartIpServer& operator=(const HartIpServer&) = delete;

  std::uint16_t TcpPort() const;
  std::uint16_t UdpPort() const;

  // Serves until stopped; once only.
  void Run();
  // Run() on a thread of the server's own.
  void Start();
  // Asks Run() to end: closes every session and both sockets. Only writes one
  // byte to a pipe, so a signal handler may call it.
  void RequestStop() noexcept;
  // RequestStop(), then waits for the thread of Start() to end.
  void Stop();

  // Open sessions (after session initiate, before close or expiry); any thread.
  std::size_t SessionCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hart
