#include "hart/serial_link.hpp"

#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <asio.hpp>
#include <cerrno>
#include <cstring>
#include <string>

#include "hart/frame_stream.hpp"

namespace hart {

namespace {

using Clock = std::chrono::steady_clock;

// A character on the line: start bit, 8 data bits, parity, stop bit.
constexpr int kBitsPerCharacter = 11;
constexpr int kBaud = 1200;

std::chrono::milliseconds LineTime(std::size_t characters) {
  return std::chrono::milliseconds((characters * kBitsPerCharacter * 1000 + kBaud - 1) / kBaud);
}

// Bytes that have come in but were not read yet: a deadline that passed as
// they came is no pause on the line.
bool BytesWaiting(int fd) {
  int count = 0;
  return ::ioctl(fd, FIONREAD, &count) == 0 && count > 0;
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
  FrameStream stream;
  std::array<std::uint8_t, 256> chunk{};
  std::array<std::uint8_t, kMaxFrameSize> tx{};

  [[noreturn]] void Fail(const std::string& what) const { throw LinkError(name + ": " + what); }

  // What came in by the deadline (0: nothing).
  std::size_t ReadUntil(Clock::time_point deadline) {
    asio::error_code result = asio::error::would_block;
    std::size_t got = 0;
    port.async_read_some(asio::buffer(chunk), [&](const asio::error_code& e, std::size_t n) {
      result = e;
      got = n;
    });
    io.restart();
    io.run_until(deadline);
    if (!io.stopped()) {
      asio::error_code ignored;
      port.cancel(ignored);
      io.restart();
      io.run();
    }
    if (result && result != asio::error::operation_aborted) Fail("cannot read: " + result.message());
    return got;
  }

  // Reads until the addressed device's answer to the command is complete.
  // Noise, our own echo, bursts and other devices' frames are passed over; a
  // frame cut off by a pause is given up and the answer still waited for.
  bool Receive(const Frame& request, FrameBytes& reply) {
    const auto start = Clock::now();
    const auto replyBy = start + options.replyTimeout;
    const auto last = replyBy + LineTime(kMaxFrameSize);
    auto lastByte = start;
    for (;;) {
      Frame frame;
      while (stream.Next(frame, reply)) {
        if (frame.type == FrameType::SlaveToMaster && frame.address.SameDevice(request.address) &&
            frame.command == request.command) {
          if (options.trace) options.trace(Direction::Received, reply.View());
          return true;
        }
      }
      const auto now = Clock::now();
      if (now >= last) return false;
      Clock::time_point deadline;
      if (stream.Holding()) {
        deadline = std::min(lastByte + options.gapTimeout, last);
      } else if (now < replyBy) {
        deadline = replyBy;
      } else {
        return false;
      }
      std::size_t got = ReadUntil(deadline);
      if (got == 0 && BytesWaiting(port.native_handle())) {
        // They came as the deadline passed: no pause, and maybe the answer.
        asio::error_code ec;
        got = port.read_some(asio::buffer(chunk), ec);
        if (ec) Fail("cannot read: " + ec.message());
      }
      if (got > 0) {
        stream.Append({chunk.data(), got});
        lastByte = Clock::now();
      } else {
        stream.Gap();
      }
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
  d.stream.Clear();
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
