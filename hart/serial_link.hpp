// A master on a HART modem behind a tty: 1200 baud, 8 data bits, odd parity,
// one stop bit, the carrier keyed while the request goes out.
#pragma once

#include <chrono>
#include <memory>
#include <span>
#include <string>

#include "hart/frame.hpp"
#include "hart/link.hpp"

namespace hart {

// Switches the modem's carrier on before a request and off after it.
class Carrier {
 public:
  virtual ~Carrier() = default;
  virtual void Key(bool on) = 0;
};

// The usual modem wiring: the carrier follows RTS. Throws LinkError when the
// port has no RTS line to set.
class RtsCarrier : public Carrier {
 public:
  explicit RtsCarrier(int fd) : fd_(fd) {}
  void Key(bool on) override;

 private:
  int fd_;
};

// For a modem that keys itself, or a pty in tests.
class NoCarrier : public Carrier {
 public:
  void Key(bool) override {}
};

struct SerialOptions {
  int preambles = kDefaultPreambles;  // sent in front of each request
  // From the end of the request to the first byte of the answer.
  std::chrono::milliseconds replyTimeout{300};
  // Longest pause between two bytes of one answer: a frame cut off by a
  // longer one is given up, and the answer still waited for until its time.
  std::chrono::milliseconds gapTimeout{50};
  // 1200 8O1; a pty refuses parity, so tests turn this off.
  bool applyLineSettings = true;
  TraceFn trace;  // each request as sent (preambles included) and each reply frame
};

class SerialLink : public Link {
 public:
  // Opens the tty; `carrier` null: an RtsCarrier on the port. Throws LinkError.
  SerialLink(const std::string& device, SerialOptions options = {}, std::unique_ptr<Carrier> carrier = nullptr);
  ~SerialLink() override;
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Sends the request with its preambles and reads until a reply from the
  // addressed device to the same command is complete. Noise, our own echo,
  // frames of other devices and frames that lost or garbled a byte are
  // skipped; the next preambles start a frame anew. False: no such reply
  // began within the reply time-out, or none was complete within the time the
  // longest frame takes after it.
  bool Transact(std::span<const std::uint8_t> request, FrameBytes& reply) override;
  std::string Name() const override;  // "serial:///dev/ttyUSB0"

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hart
