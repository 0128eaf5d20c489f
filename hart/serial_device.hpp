// A device on a serial line (a HART modem, or a pty in tests): reads master
// frames as they come, hands each to one handler, and answers after preambles.
// A request that lost or garbled a byte goes unanswered and the next one is
// found again from its preambles.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "hart/frame.hpp"
#include "hart/link.hpp"

namespace hart {

struct SerialDeviceOptions {
  int preambles = kDefaultPreambles;  // in front of each answer
  // A pause this long inside a request ends it: what came before cannot be
  // continued by what comes after.
  std::chrono::milliseconds gapTimeout{50};
  // Each request frame as read (delimiter to checksum) and each answer as sent
  // (preambles included). Called on the server's thread.
  TraceFn observer;
};

class SerialDeviceServer {
 public:
  // Opens the tty and sets 1200 baud, 8 data bits, odd parity, 1 stop bit
  // where it takes them (a pty keeps what it cannot). Throws LinkError.
  SerialDeviceServer(const std::string& device, DeviceHandler handler, SerialDeviceOptions options = {});
  // Stops and joins a server started with Start().
  ~SerialDeviceServer();
  SerialDeviceServer(const SerialDeviceServer&) = delete;
  SerialDeviceServer& operator=(const SerialDeviceServer&) = delete;

  // Serves until stopped; once only. Throws LinkError when the port fails.
  void Run();
  // Run() on a thread of the server's own; Failure() says why it ended early.
  void Start();
  // Asks Run() to end. Only writes one byte to a pipe, so a signal handler may
  // call it.
  void RequestStop() noexcept;
  // RequestStop(), then waits for the thread of Start() to end.
  void Stop();

  // "serial:///dev/ttyUSB0"
  std::string Name() const;
  // Why the thread of Start() ended before it was stopped; empty while it runs
  // or when it was stopped.
  std::string Failure() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hart
