/*
 * Serves HART-IP on one TCP port and the same UDP port, passing each token-passing PDU to the
 * handler and returning its frame. A TCP connection and a UDP sender each hold one SessionState,
 * and both transports feed it through Handle, which applies the protocol rules and remembers the
 * last answer so that a retry is answered without running the command again. The open sessions of
 * both transports are counted together in sessionCount against maxSessions. The ports are bound
 * when the server is constructed; Run, or Start on a thread of its own, may then be called once,
 * and it serves everything from that thread until a byte written into the stop pipe by RequestStop
 * or Stop shuts the server down.
 */
#include "hart/hartip_server.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace hart {

namespace {

using Clock = std::chrono::steady_clock;
using asio::ip::tcp;
using asio::ip::udp;

// Replies queued to a TCP master that does not read them; past this the
// connection is dropped rather than memory spent on it.
constexpr std::size_t kMaxQueuedReplies = 16;
// Connections beyond the session limit still get a session initiate answered
// ("all sessions in use"); past this many more the oldest without a session
// is closed.
constexpr std::size_t kSpareConnections = 4;

template <typename Endpoint>
std::string PeerName(const char* transport, const Endpoint& endpoint) {
  // IPv6 hosts are bracketed so that the port after the last colon is not read as part of the
  // address.
  const auto address = endpoint.address();
  const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  return std::string(transport) + " " + host + ":" + std::to_string(endpoint.port());
}

// A TCP connection holds one from the moment it is accepted, and a UDP sender holds one once its
// session is open. Before an initiate, deadline serves as the limit on the wait for that initiate.
struct SessionState {
  bool open = false;
  std::uint32_t inactivityMs = 0;
  Clock::time_point deadline{};  // ended when reached without a message
  // The last request and its answer: a repeat of it (a master's retry after a
  // lost answer) gets the same answer, and the device does not run it twice.
  bool hasLast = false;
  std::uint16_t lastSequence = 0;
  std::vector<std::uint8_t> lastRequest;
  std::vector<std::uint8_t> lastReply;
  // Whether that answer ended the session, so that a repeat of it ends the session again.
  bool lastEnded = false;
};

struct Outcome {
  std::vector<std::uint8_t> reply;  // empty: nothing to send
  bool endSession = false;          // after the reply has gone
};

// A bad version or an unknown message id still leaves the message framed, so it gets an answer.
// Any other parse error closes the TCP connection, or ends the UDP sender's session with no reply.
bool Answerable(ip::Error error) {
  return error == ip::Error::None || error == ip::Error::BadVersion || error == ip::Error::UnknownId;
}

// A master frame whose checksum is wrong gets what a device on a line gives
// it: a communication error, addressed and numbered as the frame was.
bool ChecksumErrorReply(std::span<const std::uint8_t> pdu, FrameBytes& reply) {
  // The frame is first decoded to learn its length and to confirm that only the checksum is wrong.
  // It is then copied and given the right checksum, computed from the delimiter up to the checksum
  // byte. With 5 preambles and 12 bytes consumed, delimiterAt is 5, checksumAt is 11, and bytes 5
  // to 10 are summed. The mended copy is decoded again only to read the address and the command.
  Frame frame;
  const DecodeResult damaged = Decode(pdu, frame, nullptr, 0);
  if (damaged.error != Error::BadChecksum || damaged.consumed > kMaxFrameSize) return false;
  // Read as if the checksum were right, for the address and the command.
  std::array<std::uint8_t, kMaxFrameSize> mended{};
  std::copy_n(pdu.begin(), damaged.consumed, mended.begin());
  const std::size_t delimiterAt = static_cast<std::size_t>(
      std::find_if(mended.begin(), mended.begin() + static_cast<std::ptrdiff_t>(damaged.consumed),
                   [](std::uint8_t b) { return b != 0xFF; }) -
      mended.begin());
  const std::size_t checksumAt = damaged.consumed - 1;
  mended[checksumAt] = Checksum({mended.data() + delimiterAt, checksumAt - delimiterAt});
  // Only a master-to-slave frame gets this answer; a damaged slave frame or one that is still
  // undecodable falls through to the handler.
  if (Decode({mended.data(), damaged.consumed}, frame, nullptr, 0).error != Error::None ||
      frame.type != FrameType::MasterToSlave) {
    return false;
  }
  Frame answer;
  answer.type = FrameType::SlaveToMaster;
  answer.address = frame.address;
  answer.command = frame.command;
  answer.responseCode = comm::kError | comm::kChecksum;
  answer.deviceStatus = 0;
  const EncodeResult encoded = Encode(answer, reply.bytes, 0);
  // The size is stored before the error is checked; a caller that gets false must not use reply.
  reply.size = encoded.size;
  return encoded.error == Error::None;
}

}  // namespace

// Holds the state of both transports and every session. It is touched only from the thread that
// runs io; the exceptions are the ports, sessionCount and the stop pipe's write end.
struct HartIpServer::Impl {
  class Connection;
  // Held by unique_ptr in udpPeers, so that the timer keeps its address while the map changes.
  struct UdpPeer {
    explicit UdpPeer(asio::io_context& io) : timer(io) {}
    SessionState session;
    asio::steady_timer timer;
  };

  PduHandler handler;
  HartIpServerOptions options;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptPause{io};
  udp::socket udpSocket{io};
  // The read end of a non-blocking pipe. A byte written to stopWriter from any thread wakes the io
  // thread, which then shuts down.
  asio::posix::stream_descriptor stopReader{io};
  int stopWriter = -1;
  std::array<std::uint8_t, 16> stopBytes{};
  // One byte larger than the largest message: an oversized datagram then arrives with size above
  // the maximum and is refused, instead of being cut to a message that looks whole.
  std::array<std::uint8_t, ip::kMaxMessageSize + 1> datagram{};
  udp::endpoint datagramSender;
  std::set<std::shared_ptr<Connection>> connections;
  std::map<udp::endpoint, std::unique_ptr<UdpPeer>> udpPeers;
  // Atomic because SessionCount reads it from other threads.
  std::atomic<std::size_t> sessionCount{0};
  std::atomic<bool> ran{false};
  std::uint16_t tcpPort = 0;
  std::uint16_t udpPort = 0;
  std::thread thread;

  // Bounds given the wrong way round are swapped, so that std::clamp in Handle gets min <= max.
  // The pipe is non-blocking so that RequestStop cannot block. Binding here lets TcpPort and
  // UdpPort be read before Run.
  Impl(PduHandler h, HartIpServerOptions opts) : handler(std::move(h)), options(std::move(opts)) {
    if (!handler) throw std::invalid_argument("HartIpServer needs a PDU handler");
    if (options.minInactivityMs > options.maxInactivityMs) std::swap(options.minInactivityMs, options.maxInactivityMs);
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
      throw LinkError(std::string("cannot create the server's stop pipe: ") + std::strerror(errno));
    }
    stopReader.assign(fds[0]);
    stopWriter = fds[1];
    Bind();
  }

  ~Impl() {
    if (stopWriter >= 0) ::close(stopWriter);
  }

  [[noreturn]] void FailBind(const char* transport, std::uint16_t port, const asio::error_code& ec) const {
    throw LinkError("cannot listen on " + options.address + ":" + std::to_string(port) + " (" + transport +
                    "): " + ec.message());
  }

  // Each step runs only if the one before it succeeded. On failure the acceptor is closed, so that
  // Bind may open it again. With port 0, tcpPort records the port the system chose.
  asio::error_code BindTcp(const asio::ip::address& address, std::uint16_t port) {
    asio::error_code ec;
    const tcp::endpoint endpoint(address, port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) tcpPort = acceptor.local_endpoint(ec).port();
    if (ec) {
      asio::error_code ignored;
      acceptor.close(ignored);
    }
    return ec;
  }

  asio::error_code BindUdp(const asio::ip::address& address, std::uint16_t port) {
    asio::error_code ec;
    const udp::endpoint endpoint(address, port);
    udpSocket.open(endpoint.protocol(), ec);
    if (!ec) udpSocket.bind(endpoint, ec);
    if (!ec) udpPort = udpSocket.local_endpoint(ec).port();
    if (ec) {
      asio::error_code ignored;
      udpSocket.close(ignored);
    }
    return ec;
  }

  // With a fixed port, both transports must bind it or the constructor throws.
  void Bind() {
    asio::error_code ec;
    const auto address = asio::ip::make_address(options.address, ec);
    if (ec) throw LinkError("cannot listen on " + options.address + ": not an IP address");
    if (options.port != 0) {
      if (auto e = BindTcp(address, options.port)) FailBind("TCP", options.port, e);
      if (auto e = BindUdp(address, options.port)) FailBind("UDP", options.port, e);
      return;
    }
    // Any free port, the same for both: a free TCP port may be taken for UDP.
    asio::error_code last;
    // With port 0, the system picks a free TCP port, and UDP then tries that same number. This is
    // tried up to 32 times, and each UDP failure releases the TCP port first. A TCP failure is
    // final at once.
    for (int attempt = 0; attempt < 32; ++attempt) {
      if (auto e = BindTcp(address, 0)) FailBind("TCP", 0, e);
      last = BindUdp(address, tcpPort);
      if (!last) return;
      asio::error_code ignored;
      acceptor.close(ignored);
    }
    FailBind("UDP", tcpPort, last);
  }

  void Observe(Direction direction, std::string_view peer, std::span<const std::uint8_t> bytes) const {
    if (options.observer) options.observer(direction, peer, bytes);
  }

  // Idempotent through the open flag, so the shared count drops once per session however many
  // paths end it.
  void EndSession(SessionState& session) {
    if (!session.open) return;
    session.open = false;
    --sessionCount;
  }

  std::vector<std::uint8_t> EncodeReply(const ip::Header& header, std::span<const std::uint8_t> body) const {
    std::vector<std::uint8_t> out(ip::kHeaderSize + body.size());
    ip::Encode(header, body, out);
    return out;
  }

  // Answers one well-framed message of a session (`error` is None, BadVersion
  // or UnknownId); `raw` is the whole message.
  Outcome Handle(SessionState& session, ip::Error error, const ip::Message& message,
                 std::span<const std::uint8_t> raw) {
    Outcome out;
    const ip::Header& request = message.header;
    if (request.type != ip::MessageType::Request) return out;  // nothing for a server to answer
    // A repeat must match the stored message byte for byte, not just its sequence number. Its
    // cached answer is returned as it stands: an empty one keeps a repeat of an unanswered PDU
    // silent.
    if (session.open && session.hasLast && request.sequence == session.lastSequence &&
        std::equal(raw.begin(), raw.end(), session.lastRequest.begin(), session.lastRequest.end())) {
      session.deadline = Clock::now() + std::chrono::milliseconds(session.inactivityMs);
      out.reply = session.lastReply;
      out.endSession = session.lastEnded;
      return out;
    }

    ip::Header reply;
    reply.type = ip::MessageType::Response;
    reply.id = request.id;
    reply.sequence = request.sequence;
    std::array<std::uint8_t, ip::kSessionInitiateBodySize> initiateBody{};
    std::span<const std::uint8_t> body;
    FrameBytes frame;
    bool silent = false;

    if (error == ip::Error::BadVersion) {
      reply.status = ip::status::kVersionNotSupported;
      out.reply = EncodeReply(reply, {});
      return out;
    }
    if (error == ip::Error::UnknownId) {
      static constexpr std::array<std::uint8_t, 1> kUnavailable{
          static_cast<std::uint8_t>(ip::ErrorCode::ServiceUnavailable)};
      reply.type = ip::MessageType::Nak;
      out.reply = EncodeReply(reply, kUnavailable);
      return out;
    }
    // A master that gets this error knows that nothing ran, and it may open a new session and send
    // the request again.
    if (request.id != ip::MessageId::SessionInitiate && !session.open) {
      static constexpr std::array<std::uint8_t, 1> kClosed{static_cast<std::uint8_t>(ip::ErrorCode::SessionClosed)};
      reply.type = ip::MessageType::Error;
      out.reply = EncodeReply(reply, kClosed);
      return out;
    }

    switch (request.id) {
      case ip::MessageId::SessionInitiate: {
        ip::SessionInitiate wanted;
        if (ip::DecodeSessionInitiate(message.body, wanted) != ip::Error::None) {
          reply.status = ip::status::kTooFewDataBytes;
        } else if (wanted.masterType > static_cast<std::uint8_t>(ip::MasterType::Primary)) {
          reply.status = ip::status::kInvalidSelection;
        } else if (!session.open && sessionCount.load() >= options.maxSessions) {
          reply.status = ip::status::kAllSessionsInUse;
          out.endSession = true;
        } else {
          // A new initiate on an open session renews it: a master that
          // restarted on the same UDP port is not locked out.
          const std::uint32_t granted =
              std::clamp(wanted.inactivityMs, options.minInactivityMs, options.maxInactivityMs);
          if (granted != wanted.inactivityMs) reply.status = ip::status::kSetToNearest;
          if (!session.open) {
            session.open = true;
            ++sessionCount;
          }
          session.inactivityMs = granted;
          initiateBody = ip::EncodeSessionInitiate({wanted.masterType, granted});
          body = initiateBody;
        }
        break;
      }
      // The answer goes out first; the caller then ends the session.
      case ip::MessageId::SessionClose: out.endSession = true; break;
      case ip::MessageId::KeepAlive: break;
      case ip::MessageId::TokenPassingPdu: {
        if (message.body.empty()) {
          reply.status = ip::status::kTooFewDataBytes;
          break;
        }
        // A damaged frame is answered here, so the handler only ever sees frames whose checksum is
        // right.
        if (ChecksumErrorReply(message.body, frame)) {
          body = frame.View();
          break;
        }
        bool answered = false;
        try {
          // The handler's frame counts as an answer only if it is 1 to bytes.size() bytes long.
          answered = handler(message.body, frame) && frame.size > 0 && frame.size <= frame.bytes.size();
        } catch (const std::exception&) {
          // A failing device is a silent one; the server stays up for the others.
          answered = false;
        }
        // A frame the device leaves unanswered (another address, a restart)
        // gets no answer at all, as on a line; a repeat of it neither.
        if (!answered) silent = true;
        body = frame.View();
        break;
      }
    }
    if (!silent) out.reply = EncodeReply(reply, body);
    // Every request on an open session pushes its deadline back and replaces the stored last
    // request. A session close is stored too, since the session only ends after Handle returns.
    if (session.open) {
      session.deadline = Clock::now() + std::chrono::milliseconds(session.inactivityMs);
      session.hasLast = true;
      session.lastSequence = request.sequence;
      session.lastRequest.assign(raw.begin(), raw.end());
      session.lastReply = out.reply;
      session.lastEnded = out.endSession;
    }
    return out;
  }

  // --- TCP ---------------------------------------------------------------

  class Connection : public std::enable_shared_from_this<Connection> {
   public:
    // remote_endpoint fails when the peer has already gone, and the connection is then named
    // without an address.
    Connection(Impl& server, tcp::socket socket) : server_(server), socket_(std::move(socket)), timer_(server.io) {
      asio::error_code ec;
      const auto remote = socket_.remote_endpoint(ec);
      name_ = ec ? std::string("tcp ?") : PeerName("tcp", remote);
      socket_.set_option(tcp::no_delay(true), ec);
    }

    bool HoldsSession() const { return session_.open; }
    bool Leaving() const { return closing_ || closed_; }
    Clock::time_point Accepted() const { return accepted_; }

    // Until an initiate renews it, the deadline is initiateTimeout after the accept, so a
    // connection that never opens a session is closed.
    void Start() {
      session_.deadline = accepted_ + server_.options.initiateTimeout;
      ArmTimer();
      Read();
    }

    // Idempotent. Once erased from the set, the connection lives only as long as handlers that
    // captured self are still pending.
    void Close() {
      if (closed_) return;
      closed_ = true;
      server_.EndSession(session_);
      asio::error_code ignored;
      socket_.shutdown(tcp::socket::shutdown_both, ignored);
      socket_.close(ignored);
      timer_.cancel();
      server_.connections.erase(shared_from_this());
    }

   private:
    // A renewed deadline does not move the pending wait, so each expiry checks again and either
    // waits longer or closes. Setting a new expiry cancels the old wait, whose handler then sees
    // an error and returns.
    void ArmTimer() {
      timer_.expires_at(session_.deadline);
      timer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
        if (ec || self->closed_) return;
        if (Clock::now() < self->session_.deadline) {
          self->ArmTimer();
        } else {
          self->Close();
        }
      });
    }

    // Reads append after the bytes already held. No new read starts once the session is closing.
    void Read() {
      socket_.async_read_some(asio::buffer(rx_.data() + rxSize_, rx_.size() - rxSize_),
                              [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                                if (self->closed_) return;
                                if (ec) {
                                  self->Close();
                                  return;
                                }
                                self->rxSize_ += n;
                                self->Consume();
                                if (!self->closed_ && !self->closing_) self->Read();
                              });
    }

    // Handles every whole message in the buffer. A partial message stays, and is moved to the
    // front of the buffer to wait for the rest of its bytes.
    void Consume() {
      std::size_t offset = 0;
      while (!closed_ && !closing_) {
        const std::span<const std::uint8_t> rest(rx_.data() + offset, rxSize_ - offset);
        ip::Message message;
        const auto parsed = ip::Parse(rest, message);
        if (parsed.error == ip::Error::Truncated) break;
        if (!Answerable(parsed.error)) {
          server_.Observe(Direction::Received, name_, rest);
          Close();
          return;
        }
        const auto raw = rest.first(parsed.size);
        server_.Observe(Direction::Received, name_, raw);
        Outcome out = server_.Handle(session_, parsed.error, message, raw);
        // The session's timer can be shorter than the wait for its initiate.
        if (session_.deadline < timer_.expiry()) ArmTimer();
        offset += parsed.size;
        if (!out.reply.empty()) Write(std::move(out.reply));
        if (out.endSession) {
          server_.EndSession(session_);
          closing_ = true;
          // With no reply waiting to go out, the connection closes now; otherwise the last write
          // closes it.
          if (writes_.empty()) Close();
        }
      }
      // After Close the buffer is no longer needed, so it is left as it is.
      if (closed_) return;
      std::memmove(rx_.data(), rx_.data() + offset, rxSize_ - offset);
      rxSize_ -= offset;
    }

    // A 17th reply while 16 are still waiting closes the connection. A reply is passed to the
    // observer when it is queued. A write starts only when the queue was empty, so one write at a
    // time is in flight.
    void Write(std::vector<std::uint8_t> bytes) {
      if (writes_.size() >= kMaxQueuedReplies) {
        Close();
        return;
      }
      server_.Observe(Direction::Sent, name_, bytes);
      writes_.push_back(std::move(bytes));
      if (writes_.size() == 1) WriteNext();
    }

    // The front buffer stays in the deque until its write completes, so the bytes that asio sends
    // remain valid.
    void WriteNext() {
      asio::async_write(socket_, asio::buffer(writes_.front()),
                        [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                          if (self->closed_) return;
                          if (ec) {
                            self->Close();
                            return;
                          }
                          self->writes_.pop_front();
                          if (!self->writes_.empty()) {
                            self->WriteNext();
                          } else if (self->closing_) {
                            self->Close();
                          }
                        });
    }

    Impl& server_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    Clock::time_point accepted_ = Clock::now();
    std::string name_;
    SessionState session_;
    // One message at most and the start of the next: Parse refuses a byte
    // count beyond the largest message before its bytes are awaited.
    std::array<std::uint8_t, 2 * ip::kMaxMessageSize> rx_{};
    std::size_t rxSize_ = 0;
    std::deque<std::vector<std::uint8_t>> writes_;
    bool closing_ = false;  // the session ended: close once the replies are out
    bool closed_ = false;
  };

  // Every completion starts the next accept, unless Shutdown has closed the acceptor.
  void Accept() {
    acceptor.async_accept([this](const asio::error_code& ec, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (ec) {
        // Out of descriptors or the like: pause instead of spinning.
        acceptPause.expires_after(std::chrono::milliseconds(50));
        acceptPause.async_wait([this](const asio::error_code& e) {
          if (!e) Accept();
        });
        return;
      }
      // With maxSessions at 2, up to 6 connections are held. When no idle connection can be
      // evicted, the newcomer is closed at once.
      const std::size_t most = options.maxSessions + kSpareConnections;
      if (connections.size() >= most) {
        // Connections that say nothing must not lock a master out: the oldest
        // one without a session gives way to the newcomer.
        std::shared_ptr<Connection> oldest;
        for (const auto& connection : connections) {
          if (connection->HoldsSession() || connection->Leaving()) continue;
          if (!oldest || connection->Accepted() < oldest->Accepted()) oldest = connection;
        }
        if (oldest) oldest->Close();
      }
      if (connections.size() >= most) {
        asio::error_code ignored;
        socket.close(ignored);
      } else {
        auto connection = std::make_shared<Connection>(*this, std::move(socket));
        connections.insert(connection);
        connection->Start();
      }
      Accept();
    });
  }

  // --- UDP ---------------------------------------------------------------

  void ReceiveDatagram() {
    // A receive error is ignored and the next receive starts. Only a closed socket, as Shutdown
    // leaves it, ends the loop.
    udpSocket.async_receive_from(asio::buffer(datagram), datagramSender,
                                 [this](const asio::error_code& ec, std::size_t n) {
                                   if (!udpSocket.is_open()) return;
                                   if (!ec) OnDatagram(n);
                                   ReceiveDatagram();
                                 });
  }

  // The iterator is invalid afterwards.
  void EndUdpPeer(std::map<udp::endpoint, std::unique_ptr<UdpPeer>>::iterator it) {
    EndSession(it->second->session);
    udpPeers.erase(it);  // the timer goes with it, its wait cancelled
  }

  // The endpoint is captured instead of the peer, and it is looked up again on expiry, so a peer
  // erased in the meantime is not touched.
  void ArmUdpTimer(const udp::endpoint& endpoint, UdpPeer& peer) {
    peer.timer.expires_at(peer.session.deadline);
    peer.timer.async_wait([this, endpoint](const asio::error_code& ec) {
      if (ec) return;
      const auto it = udpPeers.find(endpoint);
      if (it == udpPeers.end()) return;
      if (Clock::now() < it->second->session.deadline) {
        ArmUdpTimer(endpoint, *it->second);
      } else {
        EndUdpPeer(it);
      }
    });
  }

  // The shared buffer lives until the send completes. Send errors are ignored, as they are for any
  // datagram.
  void SendDatagram(const udp::endpoint& to, const std::string& name, std::vector<std::uint8_t> bytes) {
    Observe(Direction::Sent, name, bytes);
    auto buffer = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    udpSocket.async_send_to(asio::buffer(*buffer), to, [buffer](const asio::error_code&, std::size_t) {});
  }

  void OnDatagram(std::size_t size) {
    // Copied because the next receive, started as soon as this returns, overwrites datagramSender.
    const udp::endpoint sender = datagramSender;
    const std::string name = PeerName("udp", sender);
    const std::span<const std::uint8_t> raw(datagram.data(), std::min(size, ip::kMaxMessageSize));
    Observe(Direction::Received, name, raw);
    auto it = udpPeers.find(sender);
    ip::Message message;
    const auto parsed = ip::Parse(raw, message);
    // The parse sees at most the largest message size, so size is compared separately. Any bytes
    // after the message also count as garbage.
    if (size > ip::kMaxMessageSize || !Answerable(parsed.error) || parsed.size != size) {
      // Garbage ends the sender's session, and no one else's.
      if (it != udpPeers.end()) EndUdpPeer(it);
      return;
    }
    // Only an initiate can open a session for an unknown sender. The sender is stored only when
    // that initiate succeeds; any other request from it is answered with no state kept.
    if (it == udpPeers.end()) {
      SessionState fresh;
      Outcome out = Handle(fresh, parsed.error, message, raw);
      if (fresh.open && !out.endSession) {
        auto peer = std::make_unique<UdpPeer>(io);
        peer->session = std::move(fresh);
        auto& stored = *udpPeers.emplace(sender, std::move(peer)).first->second;
        ArmUdpTimer(sender, stored);
      } else {
        EndSession(fresh);
      }
      if (!out.reply.empty()) SendDatagram(sender, name, std::move(out.reply));
      return;
    }
    Outcome out = Handle(it->second->session, parsed.error, message, raw);
    // The reply was built before the peer is erased, and sender and name are copies, so it can
    // still be sent.
    if (out.endSession) {
      EndUdpPeer(it);
    } else if (it->second->session.deadline < it->second->timer.expiry()) {
      ArmUdpTimer(sender, *it->second);  // renewed with a shorter timer
    }
    if (!out.reply.empty()) SendDatagram(sender, name, std::move(out.reply));
  }

  // --- Life cycle ----------------------------------------------------------

  void WaitForStop() {
    // A byte arriving, or any error other than a cancellation, shuts the server down.
    stopReader.async_read_some(asio::buffer(stopBytes), [this](const asio::error_code& ec, std::size_t) {
      if (ec == asio::error::operation_aborted) return;
      Shutdown();
    });
  }

  // Connections are iterated over a copy, because each Close erases itself from the set. UDP
  // sessions are ended one by one to keep the count right. io.stop makes Run return.
  void Shutdown() {
    asio::error_code ignored;
    acceptor.close(ignored);
    acceptPause.cancel();
    udpSocket.close(ignored);
    const auto open = connections;
    for (const auto& connection : open) connection->Close();
    for (auto& entry : udpPeers) EndSession(entry.second->session);
    udpPeers.clear();
    io.stop();
  }

  // A second call throws, including one made through Start. Run arms the accept, the UDP receive
  // and the stop wait, and then serves on the calling thread.
  void Run() {
    if (ran.exchange(true)) throw std::logic_error("HartIpServer::Run() runs once");
    Accept();
    ReceiveDatagram();
    WaitForStop();
    io.run();
  }

  // A stop requested before Run leaves its byte in the pipe, so the Run that follows shuts down at
  // once.
  void RequestStop() noexcept {
    const char byte = 's';
    // A full pipe already holds a stop request.
    if (::write(stopWriter, &byte, 1) < 0) {
    }
  }
};

HartIpServer::HartIpServer(PduHandler handler, HartIpServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(handler), std::move(options))) {}

// Joins the thread that Start made; a Run called directly by the owner is only asked to stop.
HartIpServer::~HartIpServer() { Stop(); }

std::uint16_t HartIpServer::TcpPort() const { return impl_->tcpPort; }
std::uint16_t HartIpServer::UdpPort() const { return impl_->udpPort; }

void HartIpServer::Run() { impl_->Run(); }

void HartIpServer::Start() {
  if (impl_->thread.joinable()) throw std::logic_error("HartIpServer::Start() runs once");
  // This pointer is captured, so the server must outlive the thread, which the destructor's Stop
  // ensures.
  impl_->thread = std::thread([this] { impl_->Run(); });
}

void HartIpServer::RequestStop() noexcept { impl_->RequestStop(); }

void HartIpServer::Stop() {
  impl_->RequestStop();
  // A Stop called from the server's own thread only makes the request, since a thread cannot join
  // itself.
  if (impl_->thread.joinable() && impl_->thread.get_id() != std::this_thread::get_id()) impl_->thread.join();
}

std::size_t HartIpServer::SessionCount() const { return impl_->sessionCount.load(); }

}  // namespace hart
