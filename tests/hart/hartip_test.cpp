// The HART-IP message layer, the client and the server over loopback, and the
// client against scripted peers that misbehave.
#include "hart/hartip.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hart/frame.hpp"
#include "hart/hartip_client.hpp"
#include "hart/hartip_server.hpp"
#include "hart/open_link.hpp"

namespace hart {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// --- Frames ------------------------------------------------------------------

FrameBytes MasterFrame(std::uint8_t command, const Bytes& data, std::uint8_t polling = 0) {
  // Encoded with no preambles, as a HART-IP PDU carries a frame.
  Frame frame;
  frame.type = FrameType::MasterToSlave;
  frame.address.pollingAddress = polling;
  frame.command = command;
  std::copy(data.begin(), data.end(), frame.data.begin());
  frame.dataSize = static_cast<std::uint8_t>(data.size());
  FrameBytes out;
  const auto encoded = Encode(frame, out.bytes, 0);
  EXPECT_EQ(encoded.error, Error::None);
  out.size = encoded.size;
  return out;
}

// The device: answers every command with its data, response code 0.
bool EchoDevice(std::span<const std::uint8_t> request, FrameBytes& reply) {
  Frame frame;
  // A request that does not decode as a PDU frame gets no reply.
  if (Decode(request, frame, nullptr, 0).error != Error::None) return false;
  // The reply keeps the request's address, command and data; only the type and both status bytes
  // change. A request with more than 253 data bytes cannot be encoded as a reply and returns
  // false.
  frame.type = FrameType::SlaveToMaster;
  frame.responseCode = 0;
  frame.deviceStatus = 0;
  const auto encoded = Encode(frame, reply.bytes, 0);
  reply.size = encoded.size;
  return encoded.error == Error::None;
}

// The reply the echo handler gives for `request`; what client results are compared against.
FrameBytes ExpectedEcho(const FrameBytes& request) {
  FrameBytes reply;
  EXPECT_TRUE(EchoDevice(request.View(), reply));
  return reply;
}

// Builds a HART-IP message whose buffer is exactly header plus body; Encode fills in the byte
// count as that whole length.
Bytes Message(ip::MessageType type, ip::MessageId id, std::uint16_t sequence, std::span<const std::uint8_t> body = {},
              std::uint8_t status = 0) {
  ip::Header header;
  header.type = type;
  header.id = id;
  header.sequence = sequence;
  header.status = status;
  Bytes out(ip::kHeaderSize + body.size());
  EXPECT_EQ(ip::Encode(header, body, out).error, ip::Error::None);
  return out;
}

// A session initiate for master type 1, asking for the given inactivity timer, 60 s by default.
Bytes InitiateRequest(std::uint16_t sequence, std::uint32_t inactivityMs = 60000) {
  const auto body = ip::EncodeSessionInitiate({1, inactivityMs});
  return Message(ip::MessageType::Request, ip::MessageId::SessionInitiate, sequence, body);
}

// Reads back only the header; a test failure is recorded if it does not decode.
ip::Header HeaderOf(const Bytes& message) {
  ip::Header header;
  EXPECT_EQ(ip::DecodeHeader(message, header), ip::Error::None);
  return header;
}

// --- The message layer ---------------------------------------------------------

TEST(HartIpHeader, EncodesTheHeaderBigEndianWithTheWholeLengthAndDecodesItBack) {
  // Worked bytes: version 1, type 1, id 3, status 35, then sequence 0x1234 and byte count 11 as
  // big-endian pairs. The count covers the 8-byte header plus the 3 body bytes.
  ip::Header header;
  header.type = ip::MessageType::Response;
  header.id = ip::MessageId::TokenPassingPdu;
  header.status = 35;
  header.sequence = 0x1234;
  const std::array<std::uint8_t, 3> body{0x06, 0x80, 0x00};
  std::array<std::uint8_t, 16> out{};
  const auto encoded = ip::Encode(header, body, out);
  ASSERT_EQ(encoded.error, ip::Error::None);
  ASSERT_EQ(encoded.size, 11u);
  const Bytes expected{1, 1, 3, 35, 0x12, 0x34, 0x00, 11, 0x06, 0x80, 0x00};
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 11), expected);

  ip::Message message;
  const auto parsed = ip::Parse(std::span(out).first(11), message);
  ASSERT_EQ(parsed.error, ip::Error::None);
  EXPECT_EQ(parsed.size, 11u);
  EXPECT_EQ(message.header.type, ip::MessageType::Response);
  EXPECT_EQ(message.header.id, ip::MessageId::TokenPassingPdu);
  EXPECT_EQ(message.header.status, 35);
  EXPECT_EQ(message.header.sequence, 0x1234);
  EXPECT_EQ(Bytes(message.body.begin(), message.body.end()), Bytes(body.begin(), body.end()));

  // 10 bytes is one short of the 11 the message needs.
  std::array<std::uint8_t, 10> small{};
  EXPECT_EQ(ip::Encode(header, body, small).error, ip::Error::BufferTooSmall);
}

// Each case is one header fault: a byte count below the 8-byte header, a count over the largest
// message (0x1000), a count of 12 with only 10 bytes present, and so on. Each must come back as
// its own error.
TEST(HartIpHeader, RefusesEachMalformedHeaderWithItsOwnErrorAndNeverReadsPastTheInput) {
  struct Case {
    const char* what;
    Bytes bytes;
    ip::Error error;
  };
  const std::vector<Case> cases = {
      {"shorter than a header", {1, 0, 2, 0, 0, 1, 0}, ip::Error::Truncated},
      {"byte count below 8", {1, 0, 2, 0, 0, 1, 0, 7}, ip::Error::ByteCountTooSmall},
      {"byte count above the largest message", {1, 0, 3, 0, 0, 1, 0x10, 0x00}, ip::Error::ByteCountTooLarge},
      {"body not yet there", {1, 0, 3, 0, 0, 1, 0, 12, 0x02, 0x80}, ip::Error::Truncated},
      {"unknown message type", {1, 7, 2, 0, 0, 1, 0, 8}, ip::Error::UnknownType},
      {"version 2", {2, 0, 2, 0, 0, 1, 0, 8}, ip::Error::BadVersion},
      {"unknown message id", {1, 0, 9, 0, 0, 1, 0, 8}, ip::Error::UnknownId},
  };
  for (const auto& c : cases) {
    // Exactly the bytes, on the heap, so a read past them is caught by a sanitizer.
    const auto copy = std::make_unique<std::uint8_t[]>(c.bytes.size());
    std::copy(c.bytes.begin(), c.bytes.end(), copy.get());
    ip::Message message;
    EXPECT_EQ(ip::Parse({copy.get(), c.bytes.size()}, message).error, c.error) << c.what;
  }
  // A version-2 request still has its header read, so that it can be answered.
  ip::Header header;
  // DecodeHeader reports BadVersion but still fills in the id and sequence, so a server can answer
  // in kind.
  ASSERT_EQ(ip::DecodeHeader(Bytes{2, 0, 0, 0, 0, 9, 0, 13}, header), ip::Error::BadVersion);
  EXPECT_EQ(header.id, ip::MessageId::SessionInitiate);
  EXPECT_EQ(header.sequence, 9);
}

// The body is the master type byte and then the timer as 4 big-endian bytes: 60000 is 00 00 EA 60,
// 5 bytes in all, and 4 bytes are Truncated.
TEST(HartIpHeader, SessionInitiateBodyIsMasterTypeThenTheTimerInMilliseconds) {
  const auto body = ip::EncodeSessionInitiate({1, 60000});
  EXPECT_EQ(Bytes(body.begin(), body.end()), (Bytes{1, 0x00, 0x00, 0xEA, 0x60}));
  ip::SessionInitiate decoded;
  ASSERT_EQ(ip::DecodeSessionInitiate(body, decoded), ip::Error::None);
  EXPECT_EQ(decoded.masterType, 1);
  EXPECT_EQ(decoded.inactivityMs, 60000u);
  EXPECT_EQ(ip::DecodeSessionInitiate(std::span(body).first(4), decoded), ip::Error::Truncated);
}

// --- Raw peers for the tests -----------------------------------------------------

// A socket the test drives by hand, with bounded waits.
class RawClient {
 public:
  // Connects to the loopback port right away. For UDP, connect fixes the peer, so sends go to the
  // server and only its datagrams are received.
  RawClient(IpTransport transport, std::uint16_t port) : transport_(transport), tcp_(io_), udp_(io_) {
    const auto address = asio::ip::make_address("127.0.0.1");
    if (transport_ == IpTransport::Tcp) {
      tcp_.connect({address, port});
    } else {
      udp_.open(asio::ip::udp::v4());
      udp_.connect({address, port});
    }
  }

  // Writes the bytes exactly as given: on TCP as a stream, on UDP as one datagram.
  void Send(const Bytes& bytes) {
    if (transport_ == IpTransport::Tcp) {
      asio::write(tcp_, asio::buffer(bytes));
    } else {
      udp_.send(asio::buffer(bytes));
    }
  }

  // The next message, or nothing within the wait; `closed` when the server hung up.
  std::optional<Bytes> Receive(std::chrono::milliseconds wait = 1000ms) {
    // One deadline for the whole call, so several TCP reads together still wait at most `wait`.
    const auto deadline = Clock::now() + wait;
    if (transport_ == IpTransport::Udp) {
      // One byte more than the largest message, so an oversized datagram arrives longer than any
      // valid one instead of being cut to fit.
      Bytes datagram(ip::kMaxMessageSize + 1);
      std::size_t got = 0;
      if (!Run([&](auto done) { udp_.async_receive(asio::buffer(datagram), done); }, deadline, got)) return {};
      datagram.resize(got);
      return datagram;
    }
    // A TCP message may span reads, and one read may hold more than one message. Buffered bytes
    // are parsed first, a whole message is cut off the front and the rest is kept for the next
    // call. Any parse error, incomplete or not, leads to another read until the deadline.
    while (true) {
      ip::Message message;
      const auto parsed = ip::Parse(stream_, message);
      if (parsed.error == ip::Error::None) {
        Bytes out(stream_.begin(), stream_.begin() + static_cast<std::ptrdiff_t>(parsed.size));
        stream_.erase(stream_.begin(), stream_.begin() + static_cast<std::ptrdiff_t>(parsed.size));
        return out;
      }
      std::array<std::uint8_t, 512> chunk{};
      std::size_t got = 0;
      if (!Run([&](auto done) { tcp_.async_read_some(asio::buffer(chunk), done); }, deadline, got)) return {};
      stream_.insert(stream_.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
  }

  // Set when a read failed for any reason other than the deadline, such as the server closing the
  // connection.
  bool closed = false;

 private:
  // Starts one asynchronous read and runs the io_context until the deadline. If the read is still
  // pending, both sockets are cancelled and the context is run again, so the handler finishes,
  // with operation_aborted, before the locals it refers to go away.
  template <typename Start>
  bool Run(Start start, Clock::time_point deadline, std::size_t& got) {
    // Starts as an error, so a read that never finished counts as a failure.
    asio::error_code result = asio::error::would_block;
    start([&](const asio::error_code& e, std::size_t n) {
      result = e;
      got = n;
    });
    // A context that ran out of work is stopped and must be restarted before it runs again.
    io_.restart();
    io_.run_until(deadline);
    if (!io_.stopped()) {
      asio::error_code ignored;
      tcp_.cancel(ignored);
      udp_.cancel(ignored);
      io_.restart();
      io_.run();
    }
    // A deadline running out is not a closed connection.
    if (result && result != asio::error::operation_aborted) closed = true;
    return !result;
  }

  IpTransport transport_;
  asio::io_context io_;
  asio::ip::tcp::socket tcp_;
  asio::ip::udp::socket udp_;
  // TCP bytes read past the last whole message handed back.
  Bytes stream_;
};

// A HART-IP server played by the test: it opens and closes sessions like a
// real one and leaves each PDU to a script, which returns the bytes to send
// (nothing: stay silent) or closes the connection.
class ScriptedPeer {
 public:
  // What the peer sends, in order, before optionally closing. Only the TCP path honours `close`;
  // the UDP path ignores it, which is why some client cases run over TCP only.
  struct Action {
    std::vector<Bytes> send;
    bool close = false;
  };
  using Script = std::function<Action(const ip::Header& request, std::span<const std::uint8_t> body, int pdu)>;

  // Binds port 0 on loopback and keeps the port the system chose. The first accept or receive is
  // queued before the thread starts, so the context has work from the start. The thread runs the
  // context for at most 20 s.
  ScriptedPeer(IpTransport transport, Script script)
      : transport_(transport), script_(std::move(script)), acceptor_(io_), udp_(io_) {
    const asio::ip::address address = asio::ip::make_address("127.0.0.1");
    if (transport_ == IpTransport::Tcp) {
      acceptor_.open(asio::ip::tcp::v4());
      acceptor_.bind({address, 0});
      acceptor_.listen();
      port_ = acceptor_.local_endpoint().port();
      Accept();
    } else {
      udp_.open(asio::ip::udp::v4());
      udp_.bind({address, 0});
      port_ = udp_.local_endpoint().port();
      ReceiveDatagram();
    }
    thread_ = std::thread([this] { io_.run_for(20s); });
  }

  // Stops the context and joins its thread before the members the handlers use are destroyed.
  ~ScriptedPeer() {
    io_.stop();
    thread_.join();
  }

  std::uint16_t Port() const { return port_; }
  int Pdus() const { return pdus_.load(); }
  // A copy taken under the lock, since the peer's thread appends.
  std::vector<std::uint16_t> PduSequences() {
    std::lock_guard lock(mutex_);
    return sequences_;
  }

 private:
  // Session initiate, keep-alive and close are answered with a Response carrying the same id,
  // sequence and body, so a session initiate is granted exactly the timer it asked for. Each
  // token-passing PDU is recorded and passed to the script with its 1-based count. A message that
  // does not parse gets nothing, and over TCP that also ends the reads on that connection.
  std::optional<Action> Answer(std::span<const std::uint8_t> raw) {
    ip::Message message;
    if (ip::Parse(raw, message).error != ip::Error::None) return {};
    const ip::Header& h = message.header;
    if (h.id != ip::MessageId::TokenPassingPdu) {
      Action standard;
      standard.send.push_back(Message(ip::MessageType::Response, h.id, h.sequence, message.body));
      return standard;
    }
    {
      std::lock_guard lock(mutex_);
      sequences_.push_back(h.sequence);
    }
    return script_(h, message.body, ++pdus_);
  }

  // Re-arms itself after each connection. Each socket lives in a shared_ptr that its read handlers
  // keep alive.
  void Accept() {
    acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
      if (ec) return;
      auto s = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
      ReadHeader(s, std::make_shared<Bytes>());
      Accept();
    });
  }

  // Reads exactly one header, then the rest of the message up to its byte count, into the same
  // buffer. It then answers, and then reads the next header. A header that does not decode, or a
  // read error, ends the chain for that connection.
  void ReadHeader(std::shared_ptr<asio::ip::tcp::socket> s, std::shared_ptr<Bytes> buffer) {
    buffer->assign(ip::kHeaderSize, 0);
    asio::async_read(*s, asio::buffer(*buffer), [this, s, buffer](const asio::error_code& ec, std::size_t) {
      if (ec) return;
      ip::Header header;
      if (ip::DecodeHeader(*buffer, header) != ip::Error::None) return;
      buffer->resize(header.byteCount);
      // The body lands right after the header already in the buffer, so Answer sees the whole
      // message.
      asio::async_read(*s, asio::buffer(buffer->data() + ip::kHeaderSize, header.byteCount - ip::kHeaderSize),
                       [this, s, buffer](const asio::error_code& e, std::size_t) {
                         if (e) return;
                         const auto action = Answer(*buffer);
                         if (!action) return;
                         asio::error_code ignored;
                         // Blocking writes from inside the handler, in order; write errors are
                         // ignored.
                         for (const auto& bytes : action->send) asio::write(*s, asio::buffer(bytes), ignored);
                         if (action->close) {
                           s->close(ignored);
                           return;
                         }
                         ReadHeader(s, buffer);
                       });
    });
  }

  // `sender_` is overwritten by each receive, so each reply goes to whoever sent the datagram just
  // read.
  void ReceiveDatagram() {
    udp_.async_receive_from(asio::buffer(datagram_), sender_, [this](const asio::error_code& ec, std::size_t n) {
      if (ec) return;
      if (const auto action = Answer({datagram_.data(), n})) {
        asio::error_code ignored;
        for (const auto& bytes : action->send) udp_.send_to(asio::buffer(bytes), sender_, 0, ignored);
      }
      ReceiveDatagram();
    });
  }

  IpTransport transport_;
  Script script_;
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::udp::socket udp_;
  std::array<std::uint8_t, 1024> datagram_{};
  asio::ip::udp::endpoint sender_;
  std::uint16_t port_ = 0;
  // A count of PDUs seen, read from the test thread while the peer's thread increments it.
  std::atomic<int> pdus_{0};
  std::mutex mutex_;
  // Sequence numbers of the PDUs seen, in order, guarded by `mutex_`.
  std::vector<std::uint16_t> sequences_;
  std::thread thread_;
};

// A short time-out of 150 ms keeps the tests that wait for silence quick.
HartIpClientOptions ClientOptions(IpTransport transport, std::uint16_t port) {
  HartIpClientOptions options;
  options.transport = transport;
  options.host = "127.0.0.1";
  options.port = port;
  options.timeout = 150ms;
  return options;
}

// Returns the LinkError text, or "(no LinkError)" so that a check on the text fails visibly. Any
// other exception passes through.
std::string LinkErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const LinkError& e) {
    return e.what();
  }
  return "(no LinkError)";
}

// The ids of the messages a client sends, through its trace.
struct SentIds {
  std::vector<ip::MessageId> ids;
  // Replaces any trace already set; the trace refers to this object, so it must outlive the
  // client.
  void Attach(HartIpClientOptions& options) {
    // Only sent messages whose header decodes are counted.
    options.trace = [this](Direction direction, std::span<const std::uint8_t> bytes) {
      ip::Header header;
      if (direction == Direction::Sent && ip::DecodeHeader(bytes, header) == ip::Error::None) ids.push_back(header.id);
    };
  }
  long Count(ip::MessageId id) const { return std::count(ids.begin(), ids.end(), id); }
};

// --- Client and server ---------------------------------------------------------

struct Captured {
  // Each message the server's observer reported: which way it went, the peer tag, and the bytes.
  Direction direction;
  std::string peer;
  Bytes bytes;
};

// Frames for this polling address are another device's: the handler of the
// server tests leaves them unanswered.
constexpr std::uint8_t kOtherDevice = 9;

// The server tests, run over TCP and over UDP.
class HartIpServerTest : public ::testing::TestWithParam<IpTransport> {
 protected:
  // port 0: any free one.
  void StartServer(HartIpServerOptions options = {}, std::uint16_t port = 0) {
    // Every message, both ways, is recorded under the mutex. The handler checks that it never runs
    // twice at once, counts its calls and echoes every frame except short-address frames to
    // kOtherDevice. A false return means the server sends nothing.
    options.address = "127.0.0.1";
    options.port = port;
    options.observer = [this](Direction direction, std::string_view peer, std::span<const std::uint8_t> bytes) {
      std::lock_guard lock(mutex_);
      captured_.push_back({direction, std::string(peer), Bytes(bytes.begin(), bytes.end())});
    };
    server_ = std::make_unique<HartIpServer>(
        [this](std::span<const std::uint8_t> request, FrameBytes& reply) {
          EXPECT_EQ(inHandler_.fetch_add(1), 0) << "the handler ran twice at once";
          ++calls_;
          Frame frame;
          // A request that does not decode, or one with a long address, still counts as ours; only
          // a short frame to kOtherDevice is left unanswered.
          const bool ours = Decode(request, frame, nullptr, 0).error != Error::None || frame.address.isLong ||
                            frame.address.pollingAddress != kOtherDevice;
          const bool answered = answer_ && ours ? EchoDevice(request, reply) : false;
          --inHandler_;
          return answered;
        },
        options);
    server_->Start();
  }

  void TearDown() override {
    // Tests that stop and reset the server themselves leave `server_` null.
    if (server_) server_->Stop();
  }

  // The test's transport picks the port; with port 0 both ports are the same number, as the first
  // test checks.
  std::uint16_t Port() const { return GetParam() == IpTransport::Tcp ? server_->TcpPort() : server_->UdpPort(); }

  HartIpClientOptions Options() const { return ClientOptions(GetParam(), Port()); }

  // Waits (bounded) until the server's session count is `count`.
  bool SessionsBecome(std::size_t count) {
    // 200 tries of 5 ms: about a second at most.
    for (int i = 0; i < 200; ++i) {
      if (server_->SessionCount() == count) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  std::vector<Captured> CapturedMessages() {
    std::lock_guard lock(mutex_);
    return captured_;
  }

  // Held by pointer so a test can stop and destroy it, then start another on the same port.
  std::unique_ptr<HartIpServer> server_;
  std::atomic<int> calls_{0};
  std::atomic<int> inHandler_{0};
  std::atomic<bool> answer_{true};
  std::mutex mutex_;
  std::vector<Captured> captured_;
};

// One client session: the constructor opens it, three PDUs are echoed, and leaving the block
// closes it. The client's trace must show initiate, three PDUs and close, with sequence numbers
// rising.
TEST_P(HartIpServerTest, ServesAPduOverASessionThatOpensAndCloses) {
  StartServer();
  EXPECT_EQ(server_->TcpPort(), server_->UdpPort());
  std::vector<Bytes> sent;
  {
    auto options = Options();
    options.trace = [&sent](Direction direction, std::span<const std::uint8_t> bytes) {
      if (direction == Direction::Sent) sent.emplace_back(bytes.begin(), bytes.end());
    };
    HartIpClient client(options);
    // The session exists as soon as the constructor returns.
    EXPECT_EQ(server_->SessionCount(), 1u);
    for (std::uint8_t command : {0, 3, 48}) {
      const auto request = MasterFrame(command, {command, 0x55});
      FrameBytes reply;
      ASSERT_TRUE(client.Transact(request.View(), reply));
      const auto expected = ExpectedEcho(request);
      EXPECT_EQ(Bytes(reply.View().begin(), reply.View().end()), Bytes(expected.View().begin(), expected.View().end()));
    }
  }
  EXPECT_TRUE(SessionsBecome(0)) << "the client's session close did not end the session";
  EXPECT_EQ(calls_.load(), 3);

  // Initiate, three PDUs, close: ids in order, sequence numbers rising.
  ASSERT_EQ(sent.size(), 5u);
  const std::vector<ip::MessageId> ids = {ip::MessageId::SessionInitiate, ip::MessageId::TokenPassingPdu,
                                          ip::MessageId::TokenPassingPdu, ip::MessageId::TokenPassingPdu,
                                          ip::MessageId::SessionClose};
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(HeaderOf(sent[i]).id, ids[i]);
    if (i > 0) {
      EXPECT_GT(HeaderOf(sent[i]).sequence, HeaderOf(sent[i - 1]).sequence);
    }
  }
  // The session initiate asks for a primary master and the timer, as the body says.
  const Bytes& initiate = sent[0];
  ASSERT_EQ(initiate.size(), ip::kHeaderSize + ip::kSessionInitiateBodySize);
  // The first body byte is the master type, 1 here.
  EXPECT_EQ(initiate[ip::kHeaderSize], 1);

  // The observer saw every message both ways, tagged with the peer.
  const auto captured = CapturedMessages();
  const auto received = std::count_if(captured.begin(), captured.end(),
                                      [](const Captured& c) { return c.direction == Direction::Received; });
  // The observer sees each of the 5 requests and each of the 5 answers.
  EXPECT_EQ(received, 5);
  EXPECT_EQ(captured.size(), 10u);
  // The peer tag starts with the transport and the loopback address.
  EXPECT_EQ(captured.front().peer.rfind(GetParam() == IpTransport::Tcp ? "tcp 127.0.0.1:" : "udp 127.0.0.1:", 0), 0u);
}

// Three clients on their own threads, each with its own session. The command is the client index
// and the data is the request index, so every reply is distinct. The handler's own check proves it
// is never entered twice at once.
TEST_P(HartIpServerTest, ServesSeveralMastersAtOnceWithOneHandlerCallAtATime) {
  StartServer();
  constexpr int kClients = 3;
  constexpr int kRequests = 15;
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([&, c] {
      try {
        HartIpClient client(Options());
        for (int i = 0; i < kRequests; ++i) {
          const auto request = MasterFrame(static_cast<std::uint8_t>(c), {static_cast<std::uint8_t>(i)});
          FrameBytes reply;
          const auto expected = ExpectedEcho(request);
          if (client.Transact(request.View(), reply) && reply.size == expected.size &&
              std::equal(expected.View().begin(), expected.View().end(), reply.View().begin())) {
            ++good;
          }
        }
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), kClients * kRequests);
  EXPECT_TRUE(SessionsBecome(0));
}

// A frame for kOtherDevice gets no answer, and its repeat with the same sequence never reaches the
// handler again. The first answer to arrive is for sequence 3, and the handler ran twice in all,
// once for the other device and once for ours.
TEST_P(HartIpServerTest, AFrameTheDeviceLeavesUnansweredGetsNoAnswerAtAllNorDoesItsRepeat) {
  StartServer();
  RawClient raw(GetParam(), Port());
  raw.Send(InitiateRequest(1));
  ASSERT_TRUE(raw.Receive());
  const auto other = MasterFrame(0, {}, kOtherDevice);
  const Bytes unanswered = Message(ip::MessageType::Request, ip::MessageId::TokenPassingPdu, 2, other.View());
  raw.Send(unanswered);
  raw.Send(unanswered);
  const auto ours = MasterFrame(0, {});
  raw.Send(Message(ip::MessageType::Request, ip::MessageId::TokenPassingPdu, 3, ours.View()));
  // Answers go out in order: the first one there is for the third request.
  const auto answer = raw.Receive(5000ms);
  ASSERT_TRUE(answer);
  EXPECT_EQ(HeaderOf(*answer).sequence, 3);
  EXPECT_EQ(HeaderOf(*answer).status, ip::status::kSuccess);
  EXPECT_EQ(calls_.load(), 2) << "the repeat reached the device";
  EXPECT_EQ(server_->SessionCount(), 1u);

  // A master sees no reply, and the device is reached again afterwards.
  auto options = Options();
  options.timeout = 200ms;
  HartIpClient client(options);
  FrameBytes reply;
  // Through the client, an unanswered frame is a false result rather than an exception, and the
  // session still serves the next frame.
  EXPECT_FALSE(client.Transact(other.View(), reply));
  EXPECT_TRUE(client.Transact(ours.View(), reply));
}

// The checksum byte is flipped, and the server answers on its own. It sends a reply frame with the
// request's address and command, a communication-error response code with the checksum bit, device
// status 0 and no data. The handler is never called. The second case uses a long secondary-master
// address to check that the address is copied whole.
TEST_P(HartIpServerTest, AFrameWithABadChecksumIsAnsweredWithACommunicationErrorAndNeverReachesTheDevice) {
  StartServer();
  RawClient raw(GetParam(), Port());
  raw.Send(InitiateRequest(1));
  ASSERT_TRUE(raw.Receive());
  Frame longFrame;
  longFrame.address = Address{.isLong = true, .primaryMaster = false, .deviceType = 0x1193, .deviceId = 4711};
  longFrame.command = 48;
  longFrame.dataSize = 0;
  FrameBytes longBytes;
  // Encoded with no preambles, as a PDU; the decode just below checks the result.
  longBytes.size = Encode(longFrame, longBytes.bytes, 0).size;
  const struct {
    const char* what;
    FrameBytes frame;
  } cases[] = {
      {"short address, data", MasterFrame(3, {1, 2, 3})},
      {"long address, secondary master", longBytes},
  };
  std::uint16_t sequence = 2;
  for (const auto& c : cases) {
    Frame sent;
    ASSERT_EQ(Decode(c.frame.View(), sent, nullptr, 0).error, Error::None) << c.what;
    Bytes damaged(c.frame.View().begin(), c.frame.View().end());
    // Only the last byte, the checksum, is changed.
    damaged.back() ^= 0x5A;
    raw.Send(Message(ip::MessageType::Request, ip::MessageId::TokenPassingPdu, sequence, damaged));
    const auto answer = raw.Receive(5000ms);
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(HeaderOf(*answer).sequence, sequence) << c.what;
    EXPECT_EQ(HeaderOf(*answer).status, ip::status::kSuccess) << c.what;
    Frame reply;
    ASSERT_EQ(Decode(std::span(*answer).subspan(ip::kHeaderSize), reply, nullptr, 0).error, Error::None) << c.what;
    EXPECT_EQ(reply.type, FrameType::SlaveToMaster) << c.what;
    EXPECT_TRUE(reply.address == sent.address) << c.what;
    EXPECT_EQ(reply.command, sent.command) << c.what;
    EXPECT_EQ(reply.responseCode, comm::kError | comm::kChecksum) << c.what;
    EXPECT_EQ(reply.deviceStatus, 0) << c.what;
    EXPECT_EQ(reply.dataSize, 0) << c.what;
    ++sequence;
  }
  EXPECT_EQ(calls_.load(), 0);
}

// The same sequence number with the same frame is answered with a byte-for-byte copy of the last
// reply, and the handler runs only once.
TEST_P(HartIpServerTest, ARepeatedRequestIsAnsweredFromTheLastReplyWithoutRunningTheCommandAgain) {
  StartServer();
  RawClient raw(GetParam(), Port());
  raw.Send(InitiateRequest(1));
  ASSERT_TRUE(raw.Receive());
  const auto frame = MasterFrame(38, {});
  const Bytes pdu = Message(ip::MessageType::Request, ip::MessageId::TokenPassingPdu, 2, frame.View());
  raw.Send(pdu);
  const auto first = raw.Receive();
  raw.Send(pdu);
  const auto again = raw.Receive();
  ASSERT_TRUE(first && again);
  EXPECT_EQ(*first, *again);
  EXPECT_EQ(HeaderOf(*first).status, ip::status::kSuccess);
  EXPECT_EQ(calls_.load(), 1);

  // The same sequence number with another frame is a new request, as is the next number.
  const auto other = MasterFrame(38, {1});
  raw.Send(Message(ip::MessageType::Request, ip::MessageId::TokenPassingPdu, 2, other.View()));
  ASSERT_TRUE(raw.Receive());
  raw.Send(Message(ip::MessageType::Request, ip::MessageId::TokenPassingPdu, 3, frame.View()));
  ASSERT_TRUE(raw.Receive());
  EXPECT_EQ(calls_.load(), 3);
}

// With no session, a PDU gets an Error message with the same id and sequence and a one-byte body
// holding the SessionClosed code. Nothing reaches the handler and no session is created.
TEST_P(HartIpServerTest, APduWithoutASessionIsRefusedAndNeverReachesTheDevice) {
  StartServer();
  RawClient raw(GetParam(), Port());
  const auto frame = MasterFrame(0, {});
  raw.Send(Message(ip::MessageType::Request, ip::MessageId::TokenPassingPdu, 7, frame.View()));
  const auto answer = raw.Receive();
  ASSERT_TRUE(answer);
  const auto header = HeaderOf(*answer);
  EXPECT_EQ(header.type, ip::MessageType::Error);
  EXPECT_EQ(header.id, ip::MessageId::TokenPassingPdu);
  EXPECT_EQ(header.sequence, 7);
  ASSERT_EQ(answer->size(), ip::kHeaderSize + 1);
  EXPECT_EQ(answer->back(), static_cast<std::uint8_t>(ip::ErrorCode::SessionClosed));
  EXPECT_EQ(calls_.load(), 0);
  EXPECT_EQ(server_->SessionCount(), 0u);
}

// The server allows timers from 1 to 5 s. A body that is too short and an unknown master type are
// refused by status. A timer over the bound is granted at 5000 with "set to nearest", and one
// inside is granted as asked. The refused initiates leave one session in all.
TEST_P(HartIpServerTest, SessionInitiateIsCheckedAndAnsweredWithTheGrantedTimer) {
  HartIpServerOptions options;
  options.minInactivityMs = 1000;
  options.maxInactivityMs = 5000;
  StartServer(options);
  RawClient raw(GetParam(), Port());
  struct Case {
    const char* what;
    Bytes request;
    std::uint8_t status;
    // 0: a refusal, whose body is not checked.
    std::uint32_t granted;  // 0: no body expected
  };
  const std::array<std::uint8_t, 2> shortBody{1, 0};
  const std::vector<Case> cases = {
      {"too few bytes", Message(ip::MessageType::Request, ip::MessageId::SessionInitiate, 1, shortBody),
       ip::status::kTooFewDataBytes, 0},
      {"unknown master type",
       Message(ip::MessageType::Request, ip::MessageId::SessionInitiate, 2, ip::EncodeSessionInitiate({7, 2000})),
       ip::status::kInvalidSelection, 0},
      {"timer above the bounds", InitiateRequest(3, 999999), ip::status::kSetToNearest, 5000},
      {"timer within", InitiateRequest(4, 2000), ip::status::kSuccess, 2000},
  };
  for (const auto& c : cases) {
    raw.Send(c.request);
    const auto answer = raw.Receive();
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(HeaderOf(*answer).type, ip::MessageType::Response) << c.what;
    EXPECT_EQ(HeaderOf(*answer).status, c.status) << c.what;
    if (c.granted != 0) {
      ip::SessionInitiate granted;
      ASSERT_EQ(ip::DecodeSessionInitiate(std::span(*answer).subspan(ip::kHeaderSize), granted), ip::Error::None);
      EXPECT_EQ(granted.inactivityMs, c.granted) << c.what;
    }
  }
  EXPECT_EQ(server_->SessionCount(), 1u);
  // A version this server does not speak.
  Bytes v2 = InitiateRequest(5);
  // Only the version byte changes; the header still decodes far enough for the server to answer
  // with "version not supported".
  v2[0] = 2;
  raw.Send(v2);
  const auto answer = raw.Receive();
  ASSERT_TRUE(answer);
  EXPECT_EQ(HeaderOf(*answer).status, ip::status::kVersionNotSupported);
}

// Asking for 0xFFFFFFFF ms is cut to the server's cap, 60000 by default or 2000 when set, with
// "set to nearest". Each case starts, stops and resets its own server.
TEST_P(HartIpServerTest, AMasterAskingForeverGetsTheCap) {
  struct Case {
    const char* what;
    std::optional<std::uint32_t> cap;  // none: the default
    std::uint32_t granted;
  };
  const Case cases[] = {
      {"the default cap", std::nullopt, 60000},
      {"a cap of its own", 2000, 2000},
  };
  for (const auto& c : cases) {
    HartIpServerOptions options;
    if (c.cap) options.maxInactivityMs = *c.cap;
    StartServer(options);
    RawClient raw(GetParam(), Port());
    raw.Send(InitiateRequest(1, 0xFFFFFFFF));
    const auto answer = raw.Receive(5000ms);
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(HeaderOf(*answer).status, ip::status::kSetToNearest) << c.what;
    ip::SessionInitiate granted;
    ASSERT_EQ(ip::DecodeSessionInitiate(std::span(*answer).subspan(ip::kHeaderSize), granted), ip::Error::None);
    EXPECT_EQ(granted.inactivityMs, c.granted) << c.what;
    server_->Stop();
    server_.reset();
  }
}

// With maxSessions 1, a second client's constructor throws a LinkError saying all sessions are in
// use, and the first is still served.
TEST_P(HartIpServerTest, SessionsBeyondTheLimitAreRefused) {
  HartIpServerOptions options;
  options.maxSessions = 1;
  StartServer(options);
  HartIpClient first(Options());
  const auto error = LinkErrorOf([&] { HartIpClient second(Options()); });
  EXPECT_NE(error.find("all sessions in use"), std::string::npos) << error;
  FrameBytes reply;
  EXPECT_TRUE(first.Transact(MasterFrame(0, {}).View(), reply));
}

// Bytes that are no HART-IP header end only the sender's session: the count drops from 2 to 1.
// Over TCP the connection is closed. Over UDP a later PDU gets an Error message, as it would
// without a session. The bystander is still served, and the handler ran only for it.
TEST_P(HartIpServerTest, GarbageEndsTheSenderSessionAndNoOtherOne) {
  StartServer();
  HartIpClient bystander(Options());
  RawClient raw(GetParam(), Port());
  raw.Send(InitiateRequest(1));
  ASSERT_TRUE(raw.Receive());
  ASSERT_EQ(server_->SessionCount(), 2u);
  raw.Send(Bytes{0x47, 0x45, 0x54, 0x20, 0x2F, 0x20, 0x48, 0x54, 0x54, 0x50});  // "GET / HTTP"
  EXPECT_TRUE(SessionsBecome(1));
  if (GetParam() == IpTransport::Tcp) {
    EXPECT_FALSE(raw.Receive(500ms));
    EXPECT_TRUE(raw.closed) << "the server kept a connection that sent garbage";
  } else {
    const auto frame = MasterFrame(0, {});
    raw.Send(Message(ip::MessageType::Request, ip::MessageId::TokenPassingPdu, 2, frame.View()));
    const auto answer = raw.Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(HeaderOf(*answer).type, ip::MessageType::Error);
  }
  FrameBytes reply;
  EXPECT_TRUE(bystander.Transact(MasterFrame(0, {}).View(), reply));
  EXPECT_EQ(calls_.load(), 1);
}

// The server allows a 10 ms minimum, so the 100 ms asked for is granted. With no keep-alives the
// session runs out within SessionsBecome's second, and the next Transact opens a new one: two
// initiates in the trace.
TEST_P(HartIpServerTest, AnIdleSessionIsClosedAndTheClientOpensANewOneWhenNeeded) {
  HartIpServerOptions serverOptions;
  serverOptions.minInactivityMs = 10;
  StartServer(serverOptions);
  auto options = Options();
  options.inactivityMs = 100;
  options.keepAlive = false;  // left to itself, the session runs out
  std::vector<ip::MessageId> sent;
  options.trace = [&sent](Direction direction, std::span<const std::uint8_t> bytes) {
    ip::Header header;
    if (direction == Direction::Sent && ip::DecodeHeader(bytes, header) == ip::Error::None) sent.push_back(header.id);
  };
  HartIpClient client(options);
  EXPECT_EQ(client.GrantedInactivityMs(), 100u);
  ASSERT_EQ(server_->SessionCount(), 1u);
  EXPECT_TRUE(SessionsBecome(0)) << "the server kept an idle session";
  FrameBytes reply;
  EXPECT_TRUE(client.Transact(MasterFrame(0, {}).View(), reply));
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ip::MessageId::SessionInitiate), 2);
}

// 550 ms idle is past half the 1000 ms timer, so the client sends a keep-alive before the second
// PDU and the session survives.
TEST_P(HartIpServerTest, ASessionIdleForHalfItsTimerGetsAKeepAliveFirst) {
  HartIpServerOptions serverOptions;
  serverOptions.minInactivityMs = 10;
  StartServer(serverOptions);
  auto options = Options();
  options.inactivityMs = 1000;
  options.keepAlive = false;  // the request itself sends it
  std::vector<ip::MessageId> sent;
  options.trace = [&sent](Direction direction, std::span<const std::uint8_t> bytes) {
    ip::Header header;
    if (direction == Direction::Sent && ip::DecodeHeader(bytes, header) == ip::Error::None) sent.push_back(header.id);
  };
  HartIpClient client(options);
  FrameBytes reply;
  ASSERT_TRUE(client.Transact(MasterFrame(0, {}).View(), reply));
  std::this_thread::sleep_for(550ms);  // past half the timer, well short of all of it
  ASSERT_TRUE(client.Transact(MasterFrame(0, {}).View(), reply));
  const std::vector<ip::MessageId> expected = {ip::MessageId::SessionInitiate, ip::MessageId::TokenPassingPdu,
                                               ip::MessageId::KeepAlive, ip::MessageId::TokenPassingPdu};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(server_->SessionCount(), 1u);
}

// The client is built once and the server is restarted on the same port. A request made while it
// is down may return false or throw, and both are allowed. Afterwards each request reaches the
// device once over a single new session. The 1 s time-out gives the reconnection room.
TEST_P(HartIpServerTest, AClientCarriesOnWhenItsServerRestartsOnTheSamePort) {
  struct Case {
    const char* what;
    bool requestWhileDown;
  };
  const Case cases[] = {
      {"no request while the server was down", false},
      {"a request failed while the server was down", true},
  };
  for (const auto& c : cases) {
    StartServer();
    const std::uint16_t port = Port();
    auto options = Options();
    options.timeout = 1000ms;
    HartIpClient client(options);
    const auto request = MasterFrame(0, {});
    FrameBytes reply;
    ASSERT_TRUE(client.Transact(request.View(), reply)) << c.what;

    server_->Stop();
    server_.reset();
    if (c.requestWhileDown) {
      try {
        EXPECT_FALSE(client.Transact(request.View(), reply)) << c.what;
      } catch (const LinkError&) {
      }
    }
    const int callsBefore = calls_.load();
    StartServer({}, port);
    EXPECT_TRUE(client.Transact(request.View(), reply)) << c.what;
    EXPECT_TRUE(client.Transact(request.View(), reply)) << c.what;
    // Each request reached the device once, over one new session.
    EXPECT_EQ(calls_.load() - callsBefore, 2) << c.what;
    EXPECT_EQ(server_->SessionCount(), 1u) << c.what;
    server_->Stop();
    server_.reset();
  }
}

TEST_P(HartIpServerTest, ARequestOfNoFrameOrTooLongIsALinkErrorAndLeavesTheSessionAlone) {
  StartServer();
  auto options = Options();
  options.timeout = 1000ms;
  SentIds sent;
  sent.Attach(options);
  HartIpClient client(options);
  // The LinkError names the link as scheme, host and port before the reason.
  const std::string prefix = std::string(GetParam() == IpTransport::Tcp ? "hartip://" : "hartip+udp://") +
                             "127.0.0.1:" + std::to_string(Port()) + ": ";
  // The largest body that fits in one message; one byte more cannot be sent.
  const std::size_t largest = ip::kMaxMessageSize - ip::kHeaderSize;
  const struct {
    const char* what;
    Bytes request;
  } cases[] = {
      {"empty", Bytes{}},
      {"one byte over the largest message", Bytes(largest + 1, 0x02)},
      {"far over", Bytes(4 * ip::kMaxMessageSize, 0x02)},
  };
  // Each bad request must throw a LinkError without costing the session: one initiate in all, and
  // only the final good frame reaches the handler.
  for (const auto& c : cases) {
    FrameBytes reply;
    try {
      client.Transact(c.request, reply);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const LinkError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << c.what << ": " << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.what << ": " << e.what() << " is no LinkError";
    }
  }
  FrameBytes reply;
  EXPECT_TRUE(client.Transact(MasterFrame(0, {}).View(), reply));
  EXPECT_EQ(sent.Count(ip::MessageId::SessionInitiate), 1) << "a refused request cost the session";
  EXPECT_EQ(calls_.load(), 1);
}

// A URL with the test's scheme opens the same client; the link's name is the URL followed by the
// transport in parentheses.
TEST_P(HartIpServerTest, OpensByUrl) {
  StartServer();
  const std::string scheme = GetParam() == IpTransport::Tcp ? "hartip://" : "hartip+udp://";
  const std::string url = scheme + "127.0.0.1:" + std::to_string(Port());
  LinkOptions options;
  options.timeout = 200ms;
  const auto link = OpenLink(url, options);
  EXPECT_EQ(link->Name(), url + (GetParam() == IpTransport::Tcp ? " (TCP)" : " (UDP)"));
  FrameBytes reply;
  EXPECT_TRUE(link->Transact(MasterFrame(0, {}).View(), reply));
}

// The suite is instantiated with readable names for the two transports.
INSTANTIATE_TEST_SUITE_P(Transports, HartIpServerTest, ::testing::Values(IpTransport::Tcp, IpTransport::Udp),
                         [](const auto& info) { return info.param == IpTransport::Tcp ? "Tcp" : "Udp"; });

// 12 TCP connections that never send; the 60 s initiate time-out keeps them open for the whole
// test. maxSessions masters still get sessions, one more is refused, and the silent connections
// are not counted as sessions.
TEST(HartIpServer, ConnectionsThatSayNothingLockNoMasterOut) {
  // They would be closed in time; what counts is that the masters after them
  // get in, or get their answer, at once.
  HartIpServerOptions options;
  options.port = 0;
  options.initiateTimeout = 60s;
  HartIpServer server(EchoDevice, options);
  server.Start();
  std::vector<std::unique_ptr<RawClient>> silent;
  for (int i = 0; i < 12; ++i) silent.push_back(std::make_unique<RawClient>(IpTransport::Tcp, server.TcpPort()));
  auto clientOptions = ClientOptions(IpTransport::Tcp, server.TcpPort());
  clientOptions.timeout = 5000ms;
  std::vector<std::unique_ptr<HartIpClient>> masters;
  for (std::size_t i = 0; i < options.maxSessions; ++i) {
    try {
      masters.push_back(std::make_unique<HartIpClient>(clientOptions));
    } catch (const LinkError& e) {
      // FAIL returns from the test body, so no later master is tried.
      FAIL() << "master " << i + 1 << " behind 12 silent connections: " << e.what();
    }
  }
  const auto refused = LinkErrorOf([&] { HartIpClient another(clientOptions); });
  EXPECT_NE(refused.find("all sessions in use"), std::string::npos) << refused;
  FrameBytes reply;
  for (auto& master : masters) EXPECT_TRUE(master->Transact(MasterFrame(0, {}).View(), reply));
  EXPECT_EQ(server.SessionCount(), options.maxSessions);
  server.Stop();
}

// With a 200 ms initiate time-out, a connection that sends nothing is closed by the server;
// Receive waits up to 10 s and must see the close.
TEST(HartIpServer, AConnectionThatSendsNothingIsClosed) {
  HartIpServerOptions options;
  options.port = 0;
  options.initiateTimeout = 200ms;
  HartIpServer server(EchoDevice, options);
  server.Start();
  RawClient raw(IpTransport::Tcp, server.TcpPort());
  EXPECT_FALSE(raw.Receive(10s));
  EXPECT_TRUE(raw.closed) << "the connection was still open after 10 s";
  server.Stop();
}

// Keep-alives are left at their default here. Both clients must still be served after 6 s, three
// times the 2 s grant, with exactly one initiate each as seen by the server.
TEST(HartIpClient, KeepsAnIdleSessionOpenByItselfWhileItsOwnerWaits) {
  // The server grants 2 s whatever is asked; the owners then wait three times
  // as long (for a user at a prompt, say) before their next request.
  HartIpServerOptions options;
  options.port = 0;
  options.maxInactivityMs = 2000;
  std::atomic<int> initiates{0};
  options.observer = [&](Direction direction, std::string_view, std::span<const std::uint8_t> bytes) {
    ip::Header header;
    if (direction == Direction::Received && ip::DecodeHeader(bytes, header) == ip::Error::None &&
        header.id == ip::MessageId::SessionInitiate) {
      ++initiates;
    }
  };
  HartIpServer server(EchoDevice, options);
  server.Start();
  auto clientOptions = [&](IpTransport transport) {
    // The TCP port number also serves the UDP client, since with port 0 both ports are the same.
    auto o = ClientOptions(transport, server.TcpPort());
    o.timeout = 5000ms;
    return o;
  };
  HartIpClient tcp(clientOptions(IpTransport::Tcp));
  HartIpClient udp(clientOptions(IpTransport::Udp));
  EXPECT_EQ(tcp.GrantedInactivityMs(), 2000u);
  EXPECT_EQ(server.SessionCount(), 2u);
  std::this_thread::sleep_for(6s);
  FrameBytes reply;
  EXPECT_TRUE(tcp.Transact(MasterFrame(0, {}).View(), reply));
  EXPECT_TRUE(udp.Transact(MasterFrame(0, {}).View(), reply));
  EXPECT_EQ(server.SessionCount(), 2u);
  EXPECT_EQ(initiates.load(), 2) << "a session ran out and was opened anew";
  server.Stop();
}

// Run blocks on its own thread until RequestStop from this thread makes it return. The client
// connected while it ran then gets a LinkError on its next request.
TEST(HartIpServer, StopsFromAnotherThreadWhileMastersAreConnected) {
  HartIpServerOptions options;
  options.port = 0;
  HartIpServer server(EchoDevice, options);
  std::thread runner([&server] { server.Run(); });
  auto client = std::make_unique<HartIpClient>(ClientOptions(IpTransport::Tcp, server.TcpPort()));
  server.RequestStop();
  runner.join();  // Run() returned
  FrameBytes reply;
  EXPECT_THROW(client->Transact(MasterFrame(0, {}).View(), reply), LinkError);
  client.reset();
}

// The constructor already binds, without Start. A second server on the first one's TCP port throws
// a LinkError naming the address and port.
TEST(HartIpServer, APortInUseIsAClearError) {
  HartIpServerOptions options;
  options.port = 0;
  HartIpServer first(EchoDevice, options);
  options.port = first.TcpPort();
  try {
    HartIpServer second(EchoDevice, options);
    FAIL() << "bound a port in use";
  } catch (const LinkError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot listen on 127.0.0.1:" + std::to_string(first.TcpPort())),
              std::string::npos)
        << e.what();
  }
}

// --- The client against peers that misbehave -----------------------------------

class HartIpClientTest : public ::testing::TestWithParam<IpTransport> {
 protected:
  // The start of every LinkError text from a client on `port`.
  std::string Prefix(std::uint16_t port) const {
    return std::string(GetParam() == IpTransport::Tcp ? "hartip://" : "hartip+udp://") +
           "127.0.0.1:" + std::to_string(port) + ": ";
  }
};

// The echo reply as a PDU response; `sequenceShift` moves its sequence number away from the
// request's to fake an answer out of sequence.
Bytes PduResponse(const ip::Header& request, std::span<const std::uint8_t> body, std::int32_t sequenceShift = 0) {
  FrameBytes reply;
  EXPECT_TRUE(EchoDevice(body, reply));
  return Message(ip::MessageType::Response, ip::MessageId::TokenPassingPdu,
                 static_cast<std::uint16_t>(request.sequence + sequenceShift), reply.View());
}

// The peer misbehaves on the first PDU. The client's Transact must throw a LinkError that starts
// with the link prefix and contains the case's wording. The close case runs over TCP only, since
// the UDP peer ignores `close`.
TEST_P(HartIpClientTest, EachMisbehaviourIsALinkErrorThatSaysWhatHappened) {
  using Action = ScriptedPeer::Action;
  struct Case {
    const char* what;
    ScriptedPeer::Script script;
    const char* message;
    bool tcpOnly;
  };
  const std::vector<Case> cases = {
      {"closes mid-session",
       [](const ip::Header&, auto, int) {
         return Action{{}, true};
       },
       "the peer closed the connection", true},
      {"sends garbage",
       [](const ip::Header&, auto, int) {
         return Action{{Bytes{0x48, 0x54, 0x54, 0x50, 0x2F, 0x31, 0x2E, 0x31, 0x20, 0x34}}, false};
       },
       "the peer sent garbage", false},
      {"answers ahead of the sequence",
       [](const ip::Header& h, std::span<const std::uint8_t> body, int) {
         return Action{{PduResponse(h, body, 5)}, false};
       },
       "the peer answered out of sequence", false},
      {"answers with an error message",
       [](const ip::Header& h, auto, int) {
         const std::array<std::uint8_t, 1> code{2};
         return Action{{Message(ip::MessageType::Error, h.id, h.sequence, code)}, false};
       },
       "with an error: service unavailable", false},
      {"answers with a NAK",
       [](const ip::Header& h, auto, int) {
         return Action{{Message(ip::MessageType::Nak, h.id, h.sequence)}, false};
       },
       "with a NAK", false},
      {"answers with an error status",
       [](const ip::Header& h, auto, int) {
         return Action{{Message(ip::MessageType::Response, h.id, h.sequence, {}, 5)}, false};
       },
       "status 5 (too few data bytes)", false},
      {"answers with another message id",
       [](const ip::Header& h, auto, int) {
         return Action{{Message(ip::MessageType::Response, ip::MessageId::KeepAlive, h.sequence)}, false};
       },
       "answered a token-passing PDU with a keep-alive response", false},
      {"answers with a broken frame",
       [](const ip::Header& h, auto, int) {
         const std::array<std::uint8_t, 6> broken{0x06, 0x80, 0x00, 0x02, 0x00, 0x00};
         return Action{{Message(ip::MessageType::Response, h.id, h.sequence, broken)}, false};
       },
       "no valid HART frame", false},
  };
  for (const auto& c : cases) {
    if (c.tcpOnly && GetParam() != IpTransport::Tcp) continue;
    ScriptedPeer peer(GetParam(), c.script);
    HartIpClient client(ClientOptions(GetParam(), peer.Port()));
    FrameBytes reply;
    const auto error = LinkErrorOf([&] { client.Transact(MasterFrame(0, {}).View(), reply); });
    EXPECT_EQ(error.rfind(Prefix(peer.Port()), 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

// A peer that never answers a PDU. Over UDP the request goes 1 + 2 retries = 3 times, and over TCP
// once. The elapsed time must be at least attempts × 100 ms, with 250 ms of slack. Every attempt
// carries the same sequence number.
TEST_P(HartIpClientTest, APeerThatStallsIsATimeOutRetriedOnlyOverUdp) {
  ScriptedPeer peer(GetParam(), [](const ip::Header&, auto, int) { return ScriptedPeer::Action{}; });
  auto options = ClientOptions(GetParam(), peer.Port());
  options.timeout = 100ms;
  options.retries = 2;
  HartIpClient client(options);
  FrameBytes reply;
  const auto start = Clock::now();
  EXPECT_FALSE(client.Transact(MasterFrame(0, {}).View(), reply));
  const auto elapsed = Clock::now() - start;
  const int attempts = GetParam() == IpTransport::Udp ? 3 : 1;
  EXPECT_GE(elapsed, attempts * 100ms);
  EXPECT_LT(elapsed, attempts * 100ms + 250ms);
  // Waits up to about 250 ms for the peer's thread to count the last PDU.
  for (int i = 0; i < 50 && peer.Pdus() < attempts; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(peer.Pdus(), attempts);
  // Every repeat carries the request's own sequence number.
  const auto sequences = peer.PduSequences();
  EXPECT_TRUE(std::all_of(sequences.begin(), sequences.end(), [&](auto s) { return s == sequences.front(); }));
}

// The first PDU's answer is held back and sent just before the second PDU's own answer. The client
// must skip the stale one by its sequence number and return the right echo. With no retries, the
// first Transact simply times out after 80 ms.
TEST_P(HartIpClientTest, ALateAnswerToAnEarlierRequestIsSkipped) {
  // The first PDU is answered late (after the next one was sent), and the
  // second gets that stale answer in front of its own.
  Bytes held;
  ScriptedPeer peer(GetParam(), [&held](const ip::Header& h, std::span<const std::uint8_t> body, int pdu) {
    ScriptedPeer::Action action;
    if (pdu == 1) {
      held = PduResponse(h, body);
    } else {
      action.send = {held, PduResponse(h, body)};
    }
    return action;
  });
  auto options = ClientOptions(GetParam(), peer.Port());
  options.timeout = 80ms;
  options.retries = 0;
  HartIpClient client(options);
  FrameBytes reply;
  EXPECT_FALSE(client.Transact(MasterFrame(1, {1}).View(), reply));
  const auto second = MasterFrame(2, {2});
  ASSERT_TRUE(client.Transact(second.View(), reply));
  const auto expected = ExpectedEcho(second);
  EXPECT_EQ(Bytes(reply.View().begin(), reply.View().end()), Bytes(expected.View().begin(), expected.View().end()));
}

// Whatever way the first PDU fails, a false result or a LinkError, the client drops that session
// and the next Transact opens a new one. Over UDP the client sends a SessionClose first; the trace
// must match exactly.
TEST_P(HartIpClientTest, AFailedSessionIsDroppedAndTheNextRequestOpensANewOne) {
  using Action = ScriptedPeer::Action;
  using First = std::function<Action(const ip::Header&, std::span<const std::uint8_t>)>;
  struct Case {
    const char* what;
    First first;  // how the peer treats the first PDU
    bool tcpOnly;
  };
  const std::vector<Case> cases = {
      {"closes the connection",
       [](const ip::Header&, auto) {
         return Action{{}, true};
       },
       true},
      {"stays silent", [](const ip::Header&, auto) { return Action{}; }, false},
      {"answers with an error status",
       [](const ip::Header& h, auto) {
         return Action{{Message(ip::MessageType::Response, h.id, h.sequence, {}, 5)}, false};
       },
       false},
      {"answers with a NAK",
       [](const ip::Header& h, auto) {
         return Action{{Message(ip::MessageType::Nak, h.id, h.sequence)}, false};
       },
       false},
      {"sends garbage",
       [](const ip::Header&, auto) {
         return Action{{Bytes{0x48, 0x54, 0x54, 0x50, 0x2F, 0x31, 0x2E, 0x31, 0x20, 0x34}}, false};
       },
       false},
  };
  for (const auto& c : cases) {
    if (c.tcpOnly && GetParam() != IpTransport::Tcp) continue;
    ScriptedPeer peer(GetParam(), [&c](const ip::Header& h, std::span<const std::uint8_t> body, int pdu) {
      // Only the first PDU gets the case's treatment; every later one is echoed.
      return pdu == 1 ? c.first(h, body) : Action{{PduResponse(h, body)}, false};
    });
    auto options = ClientOptions(GetParam(), peer.Port());
    options.timeout = 1000ms;
    options.retries = 0;
    SentIds sent;
    sent.Attach(options);
    HartIpClient client(options);
    FrameBytes reply;
    try {
      EXPECT_FALSE(client.Transact(MasterFrame(0, {}).View(), reply)) << c.what;
    } catch (const LinkError&) {
    }
    const auto request = MasterFrame(1, {7});
    ASSERT_TRUE(client.Transact(request.View(), reply)) << c.what;
    const auto expected = ExpectedEcho(request);
    EXPECT_EQ(Bytes(reply.View().begin(), reply.View().end()), Bytes(expected.View().begin(), expected.View().end()))
        << c.what;
    // Over UDP nothing else tells the server that the old session is over.
    std::vector<ip::MessageId> ids = {ip::MessageId::SessionInitiate, ip::MessageId::TokenPassingPdu,
                                      ip::MessageId::SessionInitiate, ip::MessageId::TokenPassingPdu};
    if (GetParam() == IpTransport::Udp) ids.insert(ids.begin() + 2, ip::MessageId::SessionClose);
    EXPECT_EQ(sent.ids, ids) << c.what;
  }
}

// A SessionClosed error makes the client open a new session and send the request once more. If
// that is refused too, it throws a LinkError mentioning "session closed". Either way the peer sees
// exactly two PDUs and two initiates.
TEST_P(HartIpClientTest, ARequestRefusedForWantOfASessionGoesOnceMoreOnANewOne) {
  // The server says it ran nothing, so sending again cannot run a command twice;
  // a server that refuses the new session's request too is not asked a third time.
  struct Case {
    const char* what;
    int refusals;
    bool answered;
  };
  const Case cases[] = {
      {"refused once", 1, true},
      {"refused always", 1000, false},
  };
  for (const auto& c : cases) {
    ScriptedPeer peer(GetParam(), [&c](const ip::Header& h, std::span<const std::uint8_t> body, int pdu) {
      if (pdu > c.refusals) return ScriptedPeer::Action{{PduResponse(h, body)}, false};
      const std::array<std::uint8_t, 1> closed{static_cast<std::uint8_t>(ip::ErrorCode::SessionClosed)};
      return ScriptedPeer::Action{{Message(ip::MessageType::Error, h.id, h.sequence, closed)}, false};
    });
    auto options = ClientOptions(GetParam(), peer.Port());
    options.timeout = 1000ms;
    SentIds sent;
    sent.Attach(options);
    HartIpClient client(options);
    FrameBytes reply;
    if (c.answered) {
      EXPECT_TRUE(client.Transact(MasterFrame(0, {}).View(), reply)) << c.what;
    } else {
      const auto error = LinkErrorOf([&] { client.Transact(MasterFrame(0, {}).View(), reply); });
      EXPECT_NE(error.find("session closed"), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_EQ(peer.Pdus(), 2) << c.what;
    EXPECT_EQ(sent.Count(ip::MessageId::SessionInitiate), 2) << c.what;
  }
}

// Retries are left at their default here; the first answer is withheld and the repeat is answered,
// so one Transact succeeds after two PDUs.
TEST(HartIpClient, OverUdpRecoversFromALostAnswerByRepeatingTheRequest) {
  ScriptedPeer peer(IpTransport::Udp, [](const ip::Header& h, std::span<const std::uint8_t> body, int pdu) {
    ScriptedPeer::Action action;
    if (pdu > 1) action.send.push_back(PduResponse(h, body));  // the first answer is "lost"
    return action;
  });
  auto options = ClientOptions(IpTransport::Udp, peer.Port());
  options.timeout = 80ms;
  HartIpClient client(options);
  FrameBytes reply;
  EXPECT_TRUE(client.Transact(MasterFrame(0, {}).View(), reply));
  EXPECT_EQ(peer.Pdus(), 2);
}

TEST_P(HartIpClientTest, NoServerIsAClearErrorAtOnce) {
  // A port that was free a moment ago.
  std::uint16_t port = 0;
  {
    // The acceptor binds an ephemeral port and closes at the end of the block, leaving a port that
    // nothing listens on.
    asio::io_context io;
    asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
    port = probe.local_endpoint().port();
  }
  auto options = ClientOptions(GetParam(), port);
  options.timeout = 50ms;
  options.retries = 1;
  const auto error = LinkErrorOf([&] { HartIpClient client(options); });
  EXPECT_EQ(error.rfind(Prefix(port), 0), 0u) << error;
  // Over UDP the host's port-unreachable answer tells it as soon as it comes.
  EXPECT_NE(error.find(GetParam() == IpTransport::Tcp ? "the peer refused the connection"
                                                      : "the peer refused the datagram (nothing listens there)"),
            std::string::npos)
      << error;
}

INSTANTIATE_TEST_SUITE_P(Transports, HartIpClientTest, ::testing::Values(IpTransport::Tcp, IpTransport::Udp),
                         [](const auto& info) { return info.param == IpTransport::Tcp ? "Tcp" : "Udp"; });

// --- Link URLs ------------------------------------------------------------------

TEST(LinkUrl, ReadsTheThreeForms) {
  // Expectations per URL; the port is 5094 where none is given, keyCarrier is true unless
  // "carrier=none", and the timeout is absent unless the query sets it.
  struct Case {
    std::string url;
    LinkUrl::Kind kind;
    std::string host;
    std::uint16_t port;
    std::string device;
    bool keyCarrier = true;
    std::optional<std::chrono::milliseconds> timeout = std::nullopt;
  };
  // Covered forms: the TCP and UDP schemes with and without a port, a trailing slash, IPv6 in
  // brackets (given back without them), a timeout query, and a serial device path after three
  // slashes.
  const std::vector<Case> cases = {
      {"hartip://127.0.0.1", LinkUrl::Kind::HartIpTcp, "127.0.0.1", 5094, ""},
      {"hartip://analyser.local:20004/", LinkUrl::Kind::HartIpTcp, "analyser.local", 20004, ""},
      {"hartip+udp://[::1]:5095", LinkUrl::Kind::HartIpUdp, "::1", 5095, ""},
      {"hartip+udp://10.0.0.7", LinkUrl::Kind::HartIpUdp, "10.0.0.7", 5094, ""},
      {"hartip://gateway:5094?timeout=10000", LinkUrl::Kind::HartIpTcp, "gateway", 5094, "", true, 10000ms},
      {"hartip+udp://[fe80::1]?timeout=10", LinkUrl::Kind::HartIpUdp, "fe80::1", 5094, "", true, 10ms},
      {"hartip://10.0.0.7/?timeout=600000", LinkUrl::Kind::HartIpTcp, "10.0.0.7", 5094, "", true, 600000ms},
      {"serial:///dev/ttyUSB0", LinkUrl::Kind::Serial, "", 5094, "/dev/ttyUSB0"},
      {"serial:///dev/pts/3?carrier=none", LinkUrl::Kind::Serial, "", 5094, "/dev/pts/3", false},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseLinkUrl(c.url);
    EXPECT_EQ(parsed.kind, c.kind) << c.url;
    EXPECT_EQ(parsed.host, c.host) << c.url;
    EXPECT_EQ(parsed.port, c.port) << c.url;
    EXPECT_EQ(parsed.device, c.device) << c.url;
    EXPECT_EQ(parsed.keyCarrier, c.keyCarrier) << c.url;
    EXPECT_EQ(parsed.timeout, c.timeout) << c.url;
  }
}

TEST(LinkUrl, RefusesMalformedUrlsNamingTheFormsExpected) {
  // Among the refusals: no scheme, an empty host, ports 0, 65536 and non-numeric, unbalanced
  // brackets, a serial path without a device name, and a query option the scheme does not take.
  // Each message must name the accepted forms on one line.
  for (const std::string url :
       {"", "127.0.0.1:5094", "http://127.0.0.1", "hartip://", "hartip://:5094", "hartip://host:", "hartip://host:0",
        "hartip://host:65536", "hartip://host:50x4", "hartip://ho st", "hartip+udp://[::1", "hartip://[::1]x",
        "serial://dev/ttyS0", "serial:///", "serial:///dev/", "serial:///dev/ttyS0?carrier=rts",
        "serial:///dev/ttyS0?timeout=3000", "hartip://host?carrier=none", "hartip://host?timeout"}) {
    try {
      ParseLinkUrl(url);
      ADD_FAILURE() << "accepted " << url;
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("hartip://HOST[:PORT], hartip+udp://HOST[:PORT] or serial:///dev/ttyX"), std::string::npos)
          << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

TEST(LinkUrl, RefusesATimeOutThatIsNoSensibleWaitSayingWhatIs) {
  // The time-out must be a single whole number of milliseconds from 10 to 600000; the message
  // starts with the URL and says so.
  for (const std::string query : {"timeout=", "timeout=0", "timeout=9", "timeout=600001", "timeout=-5", "timeout=1.5",
                                  "timeout=3s", "timeout=99999999999999999999", "timeout=3000&timeout=4000"}) {
    const std::string url = "hartip://127.0.0.1?" + query;
    try {
      ParseLinkUrl(url);
      ADD_FAILURE() << "accepted " << url;
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("malformed link URL '" + url +
                                  "' (the time-out is a whole number of milliseconds "
                                  "from 10 to 600000)",
                              0),
                0u)
          << message;
    }
  }
}

TEST(LinkUrl, TheTimeOutOfTheUrlIsTheOneTheLinkWaits) {
  // A UDP socket that never answers: the session initiate goes unanswered.
  asio::io_context io;
  // Bound but never read, since its context never runs, so the session initiate goes unanswered.
  asio::ip::udp::socket deaf(io, {asio::ip::make_address("127.0.0.1"), 0});
  const std::string url = "hartip+udp://127.0.0.1:" + std::to_string(deaf.local_endpoint().port()) + "?timeout=50";
  LinkOptions options;
  options.retries = 1;
  const auto error = LinkErrorOf([&] { OpenLink(url, options); });
  // retries 1 means 2 attempts, each waiting the URL's 50 ms rather than the option's time-out.
  EXPECT_NE(error.find("no answer to the session initiate (2 attempts of 50 ms)"), std::string::npos) << error;
}

}  // namespace
}  // namespace hart
