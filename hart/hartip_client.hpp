// A HART-IP master: one session with one server over TCP or UDP, carrying
// token-passing PDUs. Blocking calls, used from one thread at a time; a small
// thread of the client's own keeps an idle session open in between.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "hart/hartip.hpp"
#include "hart/link.hpp"

namespace hart {

enum class IpTransport : std::uint8_t { Tcp, Udp };

struct HartIpClientOptions {
  IpTransport transport = IpTransport::Tcp;
  std::string host = "127.0.0.1";
  std::uint16_t port = ip::kDefaultPort;
  // How long one request waits for its answer (connecting over TCP too): a
  // link through a gateway or over a radio may take a second or two.
  std::chrono::milliseconds timeout{3000};
  // Repeats of a request that got no answer in time: every request over UDP,
  // the session initiate over TCP as well. A repeat carries the same sequence
  // number, so the server answers it without running the command again.
  int retries = 2;
  // Asked for in the session initiate; the server may grant another value.
  std::uint32_t inactivityMs = 60000;
  bool primaryMaster = true;
  // Sends a keep-alive by itself when nothing went out for half the granted
  // timer, so that a session idle while its owner waits (for a user at a
  // prompt) is still there for the next request.
  bool keepAlive = true;
  // Every HART-IP message sent and received; from the keep-alive thread too,
  // never two at once.
  TraceFn trace;
};

class HartIpClient : public Link {
 public:
  // Connects (TCP) and opens the session; throws LinkError when that fails.
  explicit HartIpClient(HartIpClientOptions options);
  // Stops the keep-alive thread, closes the session (best effort, briefly)
  // and the socket.
  ~HartIpClient() override;
  HartIpClient(const HartIpClient&) = delete;
  HartIpClient& operator=(const HartIpClient&) = delete;

  // A request idle for more than half the granted inactivity timer is preceded
  // by a keep-alive; one idle for the whole timer (the server has closed the
  // session by then) opens a new session first.
  // A failure (LinkError, or no answer in time) ends the session and its
  // connection at once, so a server that restarted is reached again by the
  // next call. A request the server refuses for want of a session (nothing
  // ran) goes once more on a new session.
  bool Transact(std::span<const std::uint8_t> request, FrameBytes& reply) override;
  // "hartip://127.0.0.1:5094 (TCP)", "hartip+udp://127.0.0.1:5094 (UDP)".
  std::string Name() const override;

  // Throws LinkError, and ends the session, when it goes unanswered.
  void KeepAlive();
  // Ends the session now; a later Transact opens a new one.
  void Close();
  // The inactivity timer the server granted.
  std::uint32_t GrantedInactivityMs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hart
