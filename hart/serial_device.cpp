/*
 * Serves a DeviceHandler on a serial line from one asio io_context. Read feeds received bytes into
 * a FrameStream, and AnswerAll hands each complete master-to-slave frame to the handler and queues
 * the reply behind preambles. WriteNext sends that queue one write at a time, and ArmGap reports a
 * pause in the middle of a frame to the stream. RequestStop only writes to a self-pipe;
 * WaitForStop sees the byte and Shutdown closes the port and stops the loop. A read or write error
 * is recorded by Fail under the mutex and rethrown by Run as LinkError once io.run returns.
 */
#include "hart/serial_device.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "hart/frame_stream.hpp"

namespace hart {

namespace {

// Answers waiting to go out to a master that does not read them; past this a
// request goes unanswered rather than memory spent on it.
constexpr std::size_t kMaxQueuedAnswers = 4;

// FIONREAD gives the count of bytes the driver holds unread; a failing ioctl counts as none
// waiting.
bool BytesWaiting(int fd) {
  int count = 0;
  return ::ioctl(fd, FIONREAD, &count) == 0 && count > 0;
}

}  // namespace

struct SerialDeviceServer::Impl {
  std::string name;
  DeviceHandler handler;
  SerialDeviceOptions options;
  asio::io_context io;
  asio::serial_port port{io};
  asio::steady_timer gapTimer{io};
  asio::posix::stream_descriptor stopReader{io};
  int stopWriter = -1;
  // Scratch room for draining stop bytes; their content is never looked at.
  std::array<std::uint8_t, 16> stopBytes{};
  std::array<std::uint8_t, 256> chunk{};
  FrameStream stream;
  // Answers in write order; the front one is the one being written and stays alive until its write
  // completes.
  std::deque<std::vector<std::uint8_t>> answers;
  std::atomic<bool> ran{false};
  std::thread thread;
  mutable std::mutex mutex;
  std::string failure;  // under mutex

  Impl(const std::string& device, DeviceHandler h, SerialDeviceOptions opts)
      : name("serial://" + device), handler(std::move(h)), options(std::move(opts)) {
    if (!handler) throw std::invalid_argument("SerialDeviceServer needs a device handler");
    // Preamble counts outside kMinPreambles to kMaxPreambles are clamped, not rejected.
    options.preambles = std::clamp(options.preambles, kMinPreambles, kMaxPreambles);
    asio::error_code ec;
    port.open(device, ec);
    if (ec) throw LinkError(name + ": cannot open the port: " + ec.message());
    using asio::serial_port_base;
    // Failures to set 1200 8O1 are ignored, so the server opens even on a port that refuses these
    // settings.
    asio::error_code ignored;
    port.set_option(serial_port_base::baud_rate(1200), ignored);
    port.set_option(serial_port_base::character_size(8), ignored);
    port.set_option(serial_port_base::parity(serial_port_base::parity::odd), ignored);
    port.set_option(serial_port_base::stop_bits(serial_port_base::stop_bits::one), ignored);
    int fds[2];
    // Non-blocking, so RequestStop's write cannot block a signal handler.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
      throw LinkError(name + ": cannot create the server's stop pipe: " + std::strerror(errno));
    }
    // The read end now belongs to stopReader; the write end is closed by ~Impl.
    stopReader.assign(fds[0]);
    stopWriter = fds[1];
  }

  ~Impl() {
    if (stopWriter >= 0) ::close(stopWriter);
  }

  void Observe(Direction direction, std::span<const std::uint8_t> bytes) const {
    if (options.observer) options.observer(direction, bytes);
  }

  // The message is stored before Shutdown so that Run, returning from io.run, finds it.
  void Fail(const std::string& what) {
    {
      std::lock_guard lock(mutex);
      failure = name + ": " + what;
    }
    Shutdown();
  }

  void Read() {
    port.async_read_some(asio::buffer(chunk), [this](const asio::error_code& ec, std::size_t n) {
      // An aborted read or a closed port means Shutdown has run, so the read loop ends without
      // re-arming.
      if (ec == asio::error::operation_aborted || !port.is_open()) return;
      if (ec) {
        Fail("cannot read: " + ec.message());
        return;
      }
      // Frames completed by this chunk are answered first; only then is the gap timer armed, for a
      // partial frame left over.
      stream.Append({chunk.data(), n});
      AnswerAll();
      ArmGap();
      Read();
    });
  }

  void ArmGap() {
    if (!stream.Holding()) {
      gapTimer.cancel();
      return;
    }
    // Re-arming cancels the pending wait, whose handler then sees an error and returns, so only
    // the latest pause is timed.
    gapTimer.expires_after(options.gapTimeout);
    gapTimer.async_wait([this](const asio::error_code& ec) {
      // Bytes already there are no pause: the read takes them and arms anew.
      if (ec || !port.is_open() || BytesWaiting(port.native_handle())) return;
      stream.Gap();
    });
  }

  void AnswerAll() {
    Frame frame;
    FrameBytes request;
    while (stream.Next(frame, request)) {
      // Other slaves' answers and bursts are no business of ours.
      if (frame.type != FrameType::MasterToSlave) continue;
      Observe(Direction::Received, request.View());
      FrameBytes reply;
      bool answered = false;
      try {
        // A reply counts only when the handler returned true and set a size from 1 to
        // kMaxFrameSize.
        answered = handler(request.View(), reply) && reply.size > 0 && reply.size <= reply.bytes.size();
      } catch (const std::exception&) {
        // A failing device is a silent one; the line stays served.
        answered = false;
      }
      // With four answers already queued, this answer is dropped, which bounds memory when writes
      // stall.
      if (!answered || answers.size() >= kMaxQueuedAnswers) continue;
      // Preambles of 0xFF, then the frame: 5 preambles and a 20-byte reply make 25 bytes, and the
      // observer sees all of them.
      std::vector<std::uint8_t> out(static_cast<std::size_t>(options.preambles), 0xFF);
      out.insert(out.end(), reply.bytes.begin(), reply.bytes.begin() + static_cast<std::ptrdiff_t>(reply.size));
      Observe(Direction::Sent, out);
      answers.push_back(std::move(out));
      // Only the answer that makes the queue non-empty starts a write; later ones are chained from
      // WriteNext's completion, so writes never overlap on the port.
      if (answers.size() == 1) WriteNext();
    }
  }

  void WriteNext() {
    asio::async_write(port, asio::buffer(answers.front()), [this](const asio::error_code& ec, std::size_t) {
      if (ec == asio::error::operation_aborted || !port.is_open()) return;
      if (ec) {
        Fail("cannot write: " + ec.message());
        return;
      }
      // Popped only after the write finishes, since async_write reads from the front buffer until
      // then.
      answers.pop_front();
      if (!answers.empty()) WriteNext();
    });
  }

  void WaitForStop() {
    stopReader.async_read_some(asio::buffer(stopBytes), [this](const asio::error_code& ec, std::size_t) {
      // Any other completion, a stop byte or an error on the pipe, ends the server.
      if (ec == asio::error::operation_aborted) return;
      Shutdown();
    });
  }

  // Runs on the io thread, from a handler; closing the port makes its pending read and write
  // complete as aborted.
  void Shutdown() {
    asio::error_code ignored;
    port.close(ignored);
    gapTimer.cancel();
    stopReader.cancel(ignored);
    io.stop();
  }

  void Run() {
    // A second call, from Run or from Start's thread, throws logic_error before touching the
    // io_context.
    if (ran.exchange(true)) throw std::logic_error("SerialDeviceServer::Run() runs once");
    Read();
    WaitForStop();
    io.run();
    std::lock_guard lock(mutex);
    if (!failure.empty()) throw LinkError(failure);
  }

  // The return value of write is ignored; a failed write means the pipe is full and already holds
  // a stop request.
  void RequestStop() noexcept {
    const char byte = 's';
    // A full pipe already holds a stop request.
    if (::write(stopWriter, &byte, 1) < 0) {
    }
  }
};

SerialDeviceServer::SerialDeviceServer(const std::string& device, DeviceHandler handler, SerialDeviceOptions options)
    : impl_(std::make_unique<Impl>(device, std::move(handler), std::move(options))) {}

// Stop first, so the server thread has ended before impl_ is destroyed.
SerialDeviceServer::~SerialDeviceServer() { Stop(); }

void SerialDeviceServer::Run() { impl_->Run(); }

void SerialDeviceServer::Start() {
  if (impl_->thread.joinable()) throw std::logic_error("SerialDeviceServer::Start() runs once");
  // Only LinkError is caught; its message stays readable through Failure().
  impl_->thread = std::thread([this] {
    try {
      impl_->Run();
    } catch (const LinkError&) {
      // Kept for Failure().
    }
  });
}

void SerialDeviceServer::RequestStop() noexcept { impl_->RequestStop(); }

void SerialDeviceServer::Stop() {
  impl_->RequestStop();
  // Joining from the server's own thread would throw, so that case only requests the stop.
  if (impl_->thread.joinable() && impl_->thread.get_id() != std::this_thread::get_id()) impl_->thread.join();
}

std::string SerialDeviceServer::Name() const { return impl_->name; }

// Empty until a read or write has failed.
std::string SerialDeviceServer::Failure() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->failure;
}

}  // namespace hart
