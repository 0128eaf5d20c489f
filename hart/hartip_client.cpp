#include "hart/hartip_client.hpp"

#include <algorithm>
#include <asio.hpp>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

namespace hart {

namespace {

using Clock = std::chrono::steady_clock;

std::string HostForUrl(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

bool ClosedByPeer(const asio::error_code& ec) {
  return ec == asio::error::eof || ec == asio::error::connection_reset || ec == asio::error::broken_pipe ||
         ec == asio::error::connection_aborted;
}

// The server answered that it holds no session for us, so it ran nothing:
// the request may go again on a new session.
struct SessionUnknown : LinkError {
  using LinkError::LinkError;
};

constexpr std::size_t kMaxPduFrame = ip::kMaxMessageSize - ip::kHeaderSize;

}  // namespace

struct HartIpClient::Impl {
  HartIpClientOptions options;
  std::string prefix;  // "hartip://127.0.0.1:5094", the start of every message
  asio::io_context io;
  asio::ip::tcp::socket tcp{io};
  asio::ip::udp::socket udp{io};
  // Where UDP requests go: the address asked for, and the port the session
  // initiate was answered from (a server may answer from another port).
  asio::ip::udp::endpoint udpServer;
  asio::ip::udp::endpoint lastSender;
  // TCP: the stream read so far (at most one message and the start of the
  // next); UDP: the last datagram.
  std::array<std::uint8_t, 2 * ip::kMaxMessageSize> rx{};
  std::size_t rxSize = 0;
  std::size_t rxConsumed = 0;  // the message handed out last
  std::array<std::uint8_t, ip::kMaxMessageSize> tx{};
  std::uint16_t sequence = 0;
  bool sessionOpen = false;
  std::uint32_t grantedMs = 0;
  Clock::time_point lastActivity{};
  // One exchange at a time: the owner's or the keep-alive thread's.
  std::mutex mutex;
  std::condition_variable wake;  // the session opened, or the client ends
  bool stopping = false;
  std::thread keeper;

  explicit Impl(HartIpClientOptions opts) : options(std::move(opts)) {
    if (options.retries < 0) options.retries = 0;
    prefix = std::string(Udp() ? "hartip+udp://" : "hartip://") + HostForUrl(options.host) + ":" +
             std::to_string(options.port);
  }

  bool Udp() const { return options.transport == IpTransport::Udp; }

  [[noreturn]] void Fail(const std::string& what) const { throw LinkError(prefix + ": " + what); }

  void Trace(Direction direction, std::span<const std::uint8_t> bytes) const {
    if (options.trace) options.trace(direction, bytes);
  }

  // Runs the operation started on io until its handler ran or the deadline
  // passed; at the deadline the operation is cancelled and its handler runs
  // with operation_aborted. The handler's error code is the verdict, so an
  // operation that completes at the last moment is not lost.
  void RunUntil(Clock::time_point deadline) {
    io.restart();
    io.run_until(deadline);
    if (io.stopped()) return;
    asio::error_code ignored;
    if (tcp.is_open()) tcp.cancel(ignored);
    if (udp.is_open()) udp.cancel(ignored);
    io.restart();
    io.run();
  }

  void Connect() {
    rxSize = rxConsumed = 0;
    const std::string service = std::to_string(options.port);
    asio::error_code ec;
    if (Udp()) {
      asio::ip::udp::resolver resolver(io);
      const auto results = resolver.resolve(options.host, service, ec);
      if (ec || results.empty()) Fail("cannot resolve the host: " + ec.message());
      udpServer = results.begin()->endpoint();
      if (udp.is_open()) udp.close(ec);
      udp.open(udpServer.protocol(), ec);
      if (ec) Fail("cannot open a UDP socket: " + ec.message());
      // A connected socket hears the port-unreachable answer of a host where
      // nothing listens, so that is told at once instead of after the time-outs.
      udp.connect(udpServer, ec);
      if (ec) Fail("cannot reach the server: " + ec.message());
      return;
    }
    asio::ip::tcp::resolver resolver(io);
    const auto results = resolver.resolve(options.host, service, ec);
    if (ec || results.empty()) Fail("cannot resolve the host: " + ec.message());
    if (tcp.is_open()) tcp.close(ec);
    asio::error_code result = asio::error::would_block;
    asio::async_connect(tcp, results,
                        [&result](const asio::error_code& e, const asio::ip::tcp::endpoint&) { result = e; });
    RunUntil(Clock::now() + options.timeout);
    if (result == asio::error::operation_aborted) {
      tcp.close(ec);
      Fail("no answer to the connection attempt within " + std::to_string(options.timeout.count()) + " ms");
    }
    if (result == asio::error::connection_refused) Fail("the peer refused the connection");
    if (result) Fail("cannot connect: " + result.message());
    tcp.set_option(asio::ip::tcp::no_delay(true), ec);
  }

  void Send(std::span<const std::uint8_t> bytes) {
    Trace(Direction::Sent, bytes);
    asio::error_code ec;
    if (Udp()) {
      udp.send_to(asio::buffer(bytes.data(), bytes.size()), udpServer, 0, ec);
    } else {
      asio::write(tcp, asio::buffer(bytes.data(), bytes.size()), ec);
    }
    if (ClosedByPeer(ec)) Fail("the peer closed the connection");
    if (ec) Fail("cannot send: " + ec.message());
  }

  [[noreturn]] void Garbage(ip::Error error) const {
    Fail("the peer sent garbage (" + std::string(ip::Describe(error)) + ")");
  }

  // The next message from the server, or false at the deadline. The body
  // stays valid until the next call.
  bool Receive(Clock::time_point deadline, ip::Message& message) {
    if (Udp()) return ReceiveDatagram(deadline, message);
    if (rxConsumed > 0) {
      std::memmove(rx.data(), rx.data() + rxConsumed, rxSize - rxConsumed);
      rxSize -= rxConsumed;
      rxConsumed = 0;
    }
    for (;;) {
      const auto parsed = ip::Parse({rx.data(), rxSize}, message);
      if (parsed.error == ip::Error::None) {
        rxConsumed = parsed.size;
        Trace(Direction::Received, {rx.data(), parsed.size});
        return true;
      }
      if (parsed.error != ip::Error::Truncated) {
        Trace(Direction::Received, {rx.data(), rxSize});
        Garbage(parsed.error);
      }
      asio::error_code result = asio::error::would_block;
      std::size_t got = 0;
      tcp.async_read_some(asio::buffer(rx.data() + rxSize, rx.size() - rxSize),
                          [&](const asio::error_code& e, std::size_t n) {
                            result = e;
                            got = n;
                          });
      RunUntil(deadline);
      rxSize += got;
      if (result == asio::error::operation_aborted) return false;
      if (ClosedByPeer(result)) Fail("the peer closed the connection");
      if (result) Fail("cannot receive: " + result.message());
    }
  }

  bool ReceiveDatagram(Clock::time_point deadline, ip::Message& message) {
    for (;;) {
      asio::error_code result = asio::error::would_block;
      std::size_t got = 0;
      udp.async_receive_from(asio::buffer(rx), lastSender, [&](const asio::error_code& e, std::size_t n) {
        result = e;
        got = n;
      });
      RunUntil(deadline);
      if (result == asio::error::operation_aborted) return false;
      if (result == asio::error::connection_refused) Fail("the peer refused the datagram (nothing listens there)");
      if (result) Fail("cannot receive: " + result.message());
      // Datagrams from anywhere but the server are not ours to read.
      if (lastSender.address() != udpServer.address()) continue;
      Trace(Direction::Received, {rx.data(), got});
      if (got > ip::kMaxMessageSize) Garbage(ip::Error::ByteCountTooLarge);
      const auto parsed = ip::Parse({rx.data(), got}, message);
      if (parsed.error != ip::Error::None) Garbage(parsed.error);
      if (parsed.size != got) Fail("the peer sent garbage (bytes after the message in a datagram)");
      return true;
    }
  }

  // Sends tx[0, size) up to `attempts` times until the answer to `request`
  // comes; false when none came. Answers to earlier sequence numbers (a late
  // reply to a request that timed out) and published messages are skipped.
  bool Exchange(std::size_t size, const ip::Header& request, int attempts, ip::Message& reply) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
      Send({tx.data(), size});
      const auto deadline = Clock::now() + options.timeout;
      while (Receive(deadline, reply)) {
        const ip::Header& h = reply.header;
        if (h.type == ip::MessageType::Publish) continue;
        if (h.sequence != request.sequence) {
          const auto behind = static_cast<std::uint16_t>(request.sequence - h.sequence);
          if (behind < 0x8000) continue;
          Fail("the peer answered out of sequence (sequence " + std::to_string(h.sequence) + ", expected " +
               std::to_string(request.sequence) + ")");
        }
        if (h.type == ip::MessageType::Error || h.type == ip::MessageType::Nak) {
          std::string what = "the server answered the " + std::string(ip::Describe(request.id)) + " with " +
                             (h.type == ip::MessageType::Nak ? "a NAK" : "an error");
          if (!reply.body.empty()) what += ": " + std::string(ip::DescribeErrorCode(reply.body[0]));
          if (h.type == ip::MessageType::Error && !reply.body.empty() &&
              reply.body[0] == static_cast<std::uint8_t>(ip::ErrorCode::SessionClosed)) {
            throw SessionUnknown(prefix + ": " + what);
          }
          Fail(what);
        }
        if (h.type != ip::MessageType::Response) {
          Fail("the peer sent a " + std::string(ip::Describe(h.type)) + " instead of a response");
        }
        if (h.id != request.id) {
          Fail("the peer answered a " + std::string(ip::Describe(request.id)) + " with a " +
               std::string(ip::Describe(h.id)) + " response");
        }
        lastActivity = Clock::now();
        return true;
      }
    }
    return false;
  }

  int Attempts(bool retried) const { return retried ? 1 + options.retries : 1; }

  std::size_t EncodeRequest(ip::MessageId id, std::span<const std::uint8_t> body, ip::Header& header) {
    header = ip::Header{};
    header.type = ip::MessageType::Request;
    header.id = id;
    header.sequence = ++sequence;
    const auto encoded = ip::Encode(header, body, tx);
    if (encoded.error != ip::Error::None) Fail("the request is too long for a HART-IP message");
    return encoded.size;
  }

  std::string NoAnswer(std::string_view what, int attempts) const {
    return "no answer to the " + std::string(what) + " (" + std::to_string(attempts) + " attempt" +
           (attempts == 1 ? "" : "s") + " of " + std::to_string(options.timeout.count()) + " ms)";
  }

  void Initiate() {
    ip::SessionInitiate wanted;
    wanted.masterType =
        static_cast<std::uint8_t>(options.primaryMaster ? ip::MasterType::Primary : ip::MasterType::Secondary);
    wanted.inactivityMs = options.inactivityMs;
    const auto body = ip::EncodeSessionInitiate(wanted);
    ip::Header header;
    const std::size_t size = EncodeRequest(ip::MessageId::SessionInitiate, body, header);
    ip::Message reply;
    const int attempts = Attempts(true);
    if (!Exchange(size, header, attempts, reply)) Fail(NoAnswer("session initiate", attempts));
    const std::uint8_t st = reply.header.status;
    if (st != ip::status::kSuccess && st != ip::status::kSetToNearest) {
      std::string what = "the server refused the session (status " + std::to_string(st);
      if (!ip::DescribeStatus(st).empty()) what += ": " + std::string(ip::DescribeStatus(st));
      Fail(what + ")");
    }
    ip::SessionInitiate granted;
    grantedMs =
        ip::DecodeSessionInitiate(reply.body, granted) == ip::Error::None ? granted.inactivityMs : options.inactivityMs;
    if (Udp()) udpServer = lastSender;
    sessionOpen = true;
    lastActivity = Clock::now();
    wake.notify_all();
  }

  // After a failure the connection cannot be trusted, and a late answer on it
  // must not pass for the answer to a later request: the next request starts
  // afresh.
  void Drop() noexcept {
    if (sessionOpen && Udp() && udp.is_open()) {
      // Closing a UDP socket tells the server nothing, and a session it still
      // holds would keep one of its places until its timer ran out.
      try {
        ip::Header header;
        const std::size_t size = EncodeRequest(ip::MessageId::SessionClose, {}, header);
        Send({tx.data(), size});
      } catch (...) {
      }
    }
    sessionOpen = false;
    asio::error_code ignored;
    if (tcp.is_open()) tcp.close(ignored);
    if (udp.is_open()) udp.close(ignored);
    rxSize = rxConsumed = 0;
  }

  void Open() {
    try {
      if (!Udp() || !udp.is_open()) Connect();
      Initiate();
    } catch (const LinkError&) {
      Drop();
      throw;
    }
  }

  void Reopen() {
    Drop();
    Open();
  }

  // A server that went away while we were idle has closed the connection;
  // finding that out before sending costs nothing and saves a failed request.
  bool HungUp() {
    if (Udp() || !tcp.is_open()) return false;
    asio::error_code ec;
    tcp.non_blocking(true, ec);
    if (ec) return false;
    std::uint8_t byte = 0;
    const std::size_t got = tcp.receive(asio::buffer(&byte, 1), asio::socket_base::message_peek, ec);
    asio::error_code ignored;
    tcp.non_blocking(false, ignored);
    if (ec == asio::error::would_block || ec == asio::error::try_again) return false;
    return ec || got == 0;
  }

  void KeepAlive() {
    ip::Header header;
    const std::size_t size = EncodeRequest(ip::MessageId::KeepAlive, {}, header);
    ip::Message reply;
    const int attempts = Attempts(Udp());
    if (!Exchange(size, header, attempts, reply)) Fail(NoAnswer("keep-alive", attempts));
  }

  // True when the session was opened by this call.
  bool EnsureSession() {
    if (!sessionOpen || HungUp()) {
      Reopen();
      return true;
    }
    if (grantedMs == 0) return false;
    const auto idle = Clock::now() - lastActivity;
    const std::chrono::milliseconds granted(grantedMs);
    if (idle >= granted) {
      Reopen();
      return true;
    }
    if (idle >= granted / 2) {
      try {
        KeepAlive();
      } catch (const LinkError&) {
        // The server may have dropped the session a little early.
        Reopen();
        return true;
      }
    }
    return false;
  }

  bool Pdu(std::span<const std::uint8_t> request, FrameBytes& reply) {
    ip::Header header;
    const std::size_t size = EncodeRequest(ip::MessageId::TokenPassingPdu, request, header);
    ip::Message answer;
    if (!Exchange(size, header, Attempts(Udp()), answer)) {
      // A server silent past every attempt is gone or hung; its session with it.
      Drop();
      return false;
    }
    const std::uint8_t st = answer.header.status;
    if (st == ip::status::kNoDeviceReply) return false;
    if (st != ip::status::kSuccess) {
      std::string what = "the server answered the PDU with status " + std::to_string(st);
      if (!ip::DescribeStatus(st).empty()) what += " (" + std::string(ip::DescribeStatus(st)) + ")";
      Fail(what);
    }
    Frame frame;
    const auto decoded = Decode(answer.body, frame, nullptr, 0);
    if (decoded.error != Error::None) {
      Fail("the response carries no valid HART frame (" + std::string(Describe(decoded.error)) + ")");
    }
    if (decoded.consumed != answer.body.size() || answer.body.size() > reply.bytes.size()) {
      Fail("the response carries bytes after its HART frame");
    }
    // Preambles have no business in a PDU, but a lenient reader drops them.
    const auto frameStart = std::find_if(answer.body.begin(), answer.body.end(), [](auto b) { return b != 0xFF; });
    reply.size =
        static_cast<std::size_t>(std::copy(frameStart, answer.body.end(), reply.bytes.begin()) - reply.bytes.begin());
    return true;
  }

  // The keep-alive thread: waits under the mutex until the session has been
  // idle for half its timer. A keep-alive that goes unanswered ends the
  // session; the owner's next request opens a new one.
  void Keep() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (!sessionOpen || grantedMs == 0) {
        wake.wait(lock);
        continue;
      }
      const auto due = lastActivity + std::chrono::milliseconds(grantedMs) / 2;
      if (Clock::now() < due) {
        wake.wait_until(lock, due);
        continue;
      }
      try {
        KeepAlive();
      } catch (const LinkError&) {
        Drop();
      }
    }
  }

  void StopKeeping() noexcept {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    if (keeper.joinable()) keeper.join();
  }

  void Close() noexcept {
    try {
      if (sessionOpen) {
        sessionOpen = false;
        ip::Header header;
        const std::size_t size = EncodeRequest(ip::MessageId::SessionClose, {}, header);
        const auto saved = options.timeout;
        options.timeout = std::min(options.timeout, std::chrono::milliseconds(250));
        ip::Message reply;
        try {
          Exchange(size, header, 1, reply);
        } catch (const LinkError&) {
        }
        options.timeout = saved;
      }
    } catch (...) {
    }
    asio::error_code ignored;
    if (tcp.is_open()) tcp.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    Drop();
  }
};

HartIpClient::HartIpClient(HartIpClientOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  impl_->Open();
  if (impl_->options.keepAlive) impl_->keeper = std::thread([d = impl_.get()] { d->Keep(); });
}

HartIpClient::~HartIpClient() {
  impl_->StopKeeping();
  std::lock_guard lock(impl_->mutex);
  impl_->Close();
}

bool HartIpClient::Transact(std::span<const std::uint8_t> request, FrameBytes& reply) {
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  if (request.empty() || request.size() > kMaxPduFrame) {
    d.Fail("a HART-IP request carries a frame of 1 to " + std::to_string(kMaxPduFrame) + " bytes, not " +
           std::to_string(request.size()));
  }
  try {
    const bool fresh = d.EnsureSession();
    try {
      return d.Pdu(request, reply);
    } catch (const SessionUnknown&) {
      // The server lost our session (it restarted, or its timer ran out early)
      // and ran nothing. A session just opened and refused already is final.
      if (fresh) throw;
    }
    d.sessionOpen = false;  // nothing left to close
    d.Reopen();
    return d.Pdu(request, reply);
  } catch (const LinkError&) {
    d.Drop();
    throw;
  }
}

std::string HartIpClient::Name() const { return impl_->prefix + (impl_->Udp() ? " (UDP)" : " (TCP)"); }

void HartIpClient::KeepAlive() {
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  if (!d.sessionOpen) d.Open();
  try {
    d.KeepAlive();
  } catch (const LinkError&) {
    d.Drop();
    throw;
  }
}

void HartIpClient::Close() {
  std::lock_guard lock(impl_->mutex);
  impl_->Close();
}

std::uint32_t HartIpClient::GrantedInactivityMs() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->grantedMs;
}

}  // namespace hart
