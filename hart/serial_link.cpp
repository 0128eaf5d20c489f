#include "hart/serial_link.hpp"

#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <asio.hpp>
#include <cerrno>
#include <cstring>
#include <string>

namespace hart {

namespace {

using Clock = std::chrono::steady_clock;

// A character on the line: start bit, 8 data bits, parity, stop bit.
constexpr int kBitsPerCharacter = 11;
constexpr int kBaud = 1200;

std::chrono::milliseconds LineTime(std::size_t characters) {
  return std::chrono::milliseconds((characters * kBitsPerCharacter * 1000 + kBaud - 1) / kBaud);
}

// Delimiter to checksum.
std::size_t FrameLength(const Frame& frame) {
  const std::size_t header = 1 + (frame.address.isLong ? 5 : 1) + 1 + 1;
  return header + frame.dataSize + (frame.IsReply() ? 2 : 0) + 1;
}

}  // namespace

void RtsCarrier::Key(bool on) {
  int bits = TIOCM_RTS;
  if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) != 0) {
    throw LinkError(std::string("cannot switch the carrier (RTS) ") + (on ? "on" : "off") + ": " +
                    std::strerror(errno));
  }
}

struct SerialLink::Impl {
  std::string name;
  SerialOptions options;
  std::unique_ptr<Carrier> carrier;
  asio::io_context io;
  asio::serial_port port{io};
  // Room for a whole frame behind as much noise again.
  std::array<std::uint8_t, 2 * kMaxFrameSize> rx{};
  std::size_t rxSize = 0;
  std::array<std::uint8_t, kMaxFrameSize> tx{};

  [[noreturn]] void Fail(const std::string& what) const { throw LinkError(name + ": " + what); }

  void Drop(std::size_t count) {
    count = std::min(count, rxSize);
    std::memmove(rx.data(), rx.data() + count, rxSize - count);
    rxSize -= count;
  }

  // Looks for the reply in what has come so far; drops what cannot be part of it.
  bool FindReply(const Frame& request, FrameBytes& reply) {
    while (rxSize > 0) {
      Frame frame;
      const auto decoded = Decode({rx.data(), rxSize}, frame, &request.address);
      if (decoded.error == Error::Truncated || decoded.error == Error::NoPreamble) {
        Drop(decoded.consumed);  // noise in front of what may become a frame
        return false;
      }
      if (decoded.error == Error::None && frame.type == FrameType::SlaveToMaster && frame.command == request.command) {
        const std::size_t length = FrameLength(frame);
        std::copy_n(rx.begin() + static_cast<std::ptrdiff_t>(decoded.consumed - length), length, reply.bytes.begin());
        reply.size = length;
        Drop(decoded.consumed);
        if (options.trace) options.trace(Direction::Received, reply.View());
        return true;
      }
      // A broken frame, our own echo, a burst or another device's answer.
      Drop(std::max<std::size_t>(decoded.consumed, 1));
    }
    return false;
  }

  bool Receive(const Frame& request, FrameBytes& reply) {
    const auto start = Clock::now();
    const auto last = start + options.replyTimeout + LineTime(kMaxFrameSize);
    auto deadline = start + options.replyTimeout;
    for (;;) {
      if (FindReply(request, reply)) return true;
      if (rxSize == rx.size()) Drop(rx.size() - kMaxFrameSize);
      asio::error_code result = asio::error::would_block;
      std::size_t got = 0;
      port.async_read_some(asio::buffer(rx.data() + rxSize, rx.size() - rxSize),
                           [&](const asio::error_code& e, std::size_t n) {
                             result = e;
                             got = n;
                           });
      io.restart();
      io.run_until(std::min(deadline, last));
      if (!io.stopped()) {
        asio::error_code ignored;
        port.cancel(ignored);
        io.restart();
        io.run();
      }
      rxSize += got;
      if (result == asio::error::operation_aborted) return FindReply(request, reply);
      if (result) Fail("cannot read: " + result.message());
      deadline = Clock::now() + options.gapTimeout;
    }
  }
};

SerialLink::SerialLink(const std::string& device, SerialOptions options, std::unique_ptr<Carrier> carrier)
    : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.name = "serial://" + device;
  d.options = std::move(options);
  d.options.preambles = std::clamp(d.options.preambles, kMinPreambles, kMaxPreambles);
  asio::error_code ec;
  d.port.open(device, ec);
  if (ec) d.Fail("cannot open the port: " + ec.message());
  if (d.options.applyLineSettings) {
    using asio::serial_port_base;
    d.port.set_option(serial_port_base::baud_rate(kBaud), ec);
    if (!ec) d.port.set_option(serial_port_base::character_size(8), ec);
    if (!ec) d.port.set_option(serial_port_base::parity(serial_port_base::parity::odd), ec);
    if (!ec) d.port.set_option(serial_port_base::stop_bits(serial_port_base::stop_bits::one), ec);
    if (!ec) d.port.set_option(serial_port_base::flow_control(serial_port_base::flow_control::none), ec);
    if (ec) d.Fail("cannot set 1200 baud, 8 data bits, odd parity, 1 stop bit: " + ec.message());
  }
  d.carrier = carrier ? std::move(carrier) : std::make_unique<RtsCarrier>(d.port.native_handle());
  try {
    d.carrier->Key(false);
  } catch (const LinkError& e) {
    d.Fail(e.what());
  }
}

SerialLink::~SerialLink() {
  try {
    impl_->carrier->Key(false);
  } catch (const LinkError&) {
  }
}

bool SerialLink::Transact(std::span<const std::uint8_t> request, FrameBytes& reply) {
  Impl& d = *impl_;
  Frame frame;
  const auto decoded = Decode(request, frame, nullptr, 0);
  if (request.empty() || request.front() == 0xFF || decoded.error != Error::None ||
      decoded.consumed != request.size() || frame.IsReply() ||
      request.size() + static_cast<std::size_t>(d.options.preambles) > d.tx.size()) {
    d.Fail("a request is one master frame, delimiter to checksum, of at most " +
           std::to_string(d.tx.size() - static_cast<std::size_t>(d.options.preambles)) + " bytes");
  }
  const auto preambles = static_cast<std::size_t>(d.options.preambles);
  std::fill_n(d.tx.begin(), preambles, std::uint8_t{0xFF});
  std::copy(request.begin(), request.end(), d.tx.begin() + static_cast<std::ptrdiff_t>(preambles));
  const std::span<const std::uint8_t> out(d.tx.data(), preambles + request.size());

  // What came before the request is no answer to it.
  ::tcflush(d.port.native_handle(), TCIFLUSH);
  d.rxSize = 0;
  if (d.options.trace) d.options.trace(Direction::Sent, out);
  asio::error_code ec;
  try {
    d.carrier->Key(true);
    asio::write(d.port, asio::buffer(out.data(), out.size()), ec);
    // The carrier stays up until the last bit has left the UART.
    if (!ec) ::tcdrain(d.port.native_handle());
    d.carrier->Key(false);
  } catch (const LinkError& e) {
    d.Fail(e.what());
  }
  if (ec) d.Fail("cannot write: " + ec.message());
  return d.Receive(frame, reply);
}

std::string SerialLink::Name() const { return impl_->name; }

}  // namespace hart
