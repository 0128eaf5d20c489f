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

// The device behind the server; a PDU it leaves unanswered gets no answer.
using PduHandler = DeviceHandler;

// Every HART-IP message received and sent, as bytes; `peer` is
// "tcp 127.0.0.1:40312" or "udp 127.0.0.1:40312". Called on the server's thread.
using ServerObserver = std::function<void(Direction, std::string_view peer, std::span<const std::uint8_t>)>;

struct HartIpServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = ip::kDefaultPort;  // 0: any free port, the same one for TCP and UDP
  // TCP and UDP together; a master beyond them is answered "all sessions in
  // use" over either.
  std::size_t maxSessions = 8;
  // A session's inactivity close timer is what its master asked for, kept in
  // these bounds (a clamped value is answered with "set to nearest"): a master
  // that asks for forever holds its place for a minute after it went away.
  std::uint32_t minInactivityMs = 100;
  std::uint32_t maxInactivityMs = 60000;
  // A TCP connection that has not opened its session by then is closed; so is
  // the oldest such connection when a new one would be one too many.
  std::chrono::milliseconds initiateTimeout{5000};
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
