// The device end of a serial line on a pty: requests that lost or garbled a
// byte, a master and a device joined through a line that drops bytes, and the
// server's life cycle.
#include "hart/serial_device.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hart/frame.hpp"
#include "hart/serial_link.hpp"

namespace hart {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// A pty: the test holds the master side, a server or a link opens the path.
class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return;
    char name[128];
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
      Close();
      return;
    }
    path_ = name;
    // Raw before anyone opens it, and kept open so that the line stays up
    // between the test's steps.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    Close();
    if (slave_ >= 0) ::close(slave_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool Open() const { return master_ >= 0 && slave_ >= 0; }
  int Master() const { return master_; }
  const std::string& Path() const { return path_; }
  void Close() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  void Write(const Bytes& bytes) const {
    std::size_t at = 0;
    const auto deadline = Clock::now() + 5s;
    while (at < bytes.size() && Clock::now() < deadline) {
      const ssize_t n = ::write(master_, bytes.data() + at, bytes.size() - at);
      if (n > 0) {
        at += static_cast<std::size_t>(n);
      } else {
        std::this_thread::sleep_for(1ms);
      }
    }
  }

  // The next slave frame off the line (its bytes, preambles included), or
  // nothing within the wait.
  std::optional<Bytes> NextAnswer(std::chrono::milliseconds wait = 5000ms) {
    const auto deadline = Clock::now() + wait;
    for (;;) {
      Frame frame;
      const auto decoded = Decode(pending_, frame);
      if (decoded.error == Error::None) {
        Bytes out(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(decoded.consumed));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(decoded.consumed));
        if (frame.IsReply()) return out;
        continue;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left <= 0ms) return {};
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      std::uint8_t chunk[256];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n > 0) pending_.insert(pending_.end(), chunk, chunk + n);
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  Bytes pending_;
};

Bytes Encoded(const Frame& frame, int preambles) {
  std::array<std::uint8_t, kMaxFrameSize> out{};
  const auto encoded = Encode(frame, out, preambles);
  EXPECT_EQ(encoded.error, Error::None);
  return Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(encoded.size));
}

Frame Request(std::uint8_t command, const Bytes& data, std::uint8_t polling = 0) {
  Frame frame;
  frame.address.pollingAddress = polling;
  frame.command = command;
  std::copy(data.begin(), data.end(), frame.data.begin());
  frame.dataSize = static_cast<std::uint8_t>(data.size());
  return frame;
}

Frame Reply(Frame request) {
  request.type = FrameType::SlaveToMaster;
  request.responseCode = 0;
  request.deviceStatus = 0;
  return request;
}

// Frames for this polling address are another device's: no answer.
constexpr std::uint8_t kOtherDevice = 9;

// The device: answers with the request's data; counts what reached it.
struct EchoDevice {
  std::atomic<int> calls{0};
  DeviceHandler Handler() {
    return [this](std::span<const std::uint8_t> request, FrameBytes& reply) {
      ++calls;
      Frame frame;
      if (Decode(request, frame, nullptr, 0).error != Error::None) return false;
      if (!frame.address.isLong && frame.address.pollingAddress == kOtherDevice) return false;
      const auto encoded = Encode(Reply(frame), reply.bytes, 0);
      reply.size = encoded.size;
      return encoded.error == Error::None;
    };
  }
};

class SerialDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(line_.Open()) << "no pty"; }

  void StartServer(SerialDeviceOptions options = {}) {
    server_ = std::make_unique<SerialDeviceServer>(line_.Path(), device_.Handler(), std::move(options));
    server_->Start();
  }

  void TearDown() override {
    if (server_) server_->Stop();
  }

  Pty line_;
  EchoDevice device_;
  std::unique_ptr<SerialDeviceServer> server_;
};

TEST_F(SerialDeviceTest, AnswersEachRequestAfterItsPreamblesAndShowsBothWays) {
  SerialDeviceOptions options;
  options.preambles = 7;
  std::mutex mutex;
  std::vector<std::pair<Direction, Bytes>> seen;
  options.observer = [&](Direction direction, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex);
    seen.emplace_back(direction, Bytes(bytes.begin(), bytes.end()));
  };
  StartServer(options);
  EXPECT_EQ(server_->Name(), "serial://" + line_.Path());

  const Frame request = Request(3, {0x11, 0xFF, 0xFF, 0x22});
  line_.Write(Encoded(request, 5));
  const auto answer = line_.NextAnswer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, Encoded(Reply(request), 7));

  // Another device's request goes unanswered: the next answer is to the request after it.
  line_.Write(Encoded(Request(0, {}, kOtherDevice), 5));
  const Frame next = Request(1, {});
  line_.Write(Encoded(next, 5));
  const auto nextAnswer = line_.NextAnswer();
  ASSERT_TRUE(nextAnswer);
  EXPECT_EQ(*nextAnswer, Encoded(Reply(next), 7));
  EXPECT_EQ(device_.calls.load(), 3);

  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].first, Direction::Received);
  EXPECT_EQ(seen[0].second, Encoded(request, 0));
  EXPECT_EQ(seen[1].first, Direction::Sent);
  EXPECT_EQ(seen[1].second, *answer);
}

TEST_F(SerialDeviceTest, ARequestThatLostOrGarbledAByteCostsOnlyItself) {
  StartServer();
  const Frame damagedRequest = Request(3, {0xA1, 0xA2, 0xA3});
  const Bytes whole = Encoded(damagedRequest, 5);
  // Preambles 0-4, delimiter 5, address 6, command 7, byte count 8, data 9-11, checksum 12.
  const auto without = [&whole](std::size_t at) {
    Bytes out = whole;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
    return out;
  };
  const auto garbled = [&whole](std::size_t at) {
    Bytes out = whole;
    out[at] ^= 0x24;
    return out;
  };
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"lost its delimiter", without(5)},
      {"lost its address", without(6)},
      {"lost its byte count", without(8)},
      {"lost a data byte", without(10)},
      {"lost its checksum", without(12)},
      {"a garbled data byte", garbled(10)},
      {"a garbled byte count", garbled(8)},
      {"a frame start promising 200 bytes", {0xFF, 0xFF, 0xFF, 0x02, 0x80, 0x03, 0xC8, 0x01}},
  };
  std::uint8_t tag = 0;
  for (const auto& c : cases) {
    // Straight on, as a master's retry may come, and after a pause.
    for (const auto pause : {0ms, 300ms}) {
      const int calls = device_.calls.load();
      const Frame good = Request(3, {++tag});
      line_.Write(c.bytes);
      std::this_thread::sleep_for(pause);
      line_.Write(Encoded(good, 5));
      const auto answer = line_.NextAnswer();
      ASSERT_TRUE(answer) << c.what << ", pause " << pause.count() << " ms: the next request went unanswered";
      EXPECT_EQ(*answer, Encoded(Reply(good), 5)) << c.what << ", pause " << pause.count() << " ms";
      EXPECT_EQ(device_.calls.load() - calls, 1) << c.what << ", pause " << pause.count() << " ms";
    }
  }
}

// Joins a master's pty to a device's, dropping every `toDevice`th byte on the
// way to the device and every `toMaster`th on the way back.
class LossyLine {
 public:
  LossyLine(const Pty& master, const Pty& device, int toDevice, int toMaster)
      : ends_{&master, &device}, periods_{toDevice, toMaster} {
    thread_ = std::thread([this] { Relay(); });
  }
  ~LossyLine() {
    stop_ = true;
    thread_.join();
  }
  int Dropped() const { return dropped_.load(); }

 private:
  void Relay() {
    pollfd fds[2] = {{ends_[0]->Master(), POLLIN, 0}, {ends_[1]->Master(), POLLIN, 0}};
    long counts[2] = {0, 0};
    while (!stop_) {
      if (::poll(fds, 2, 20) <= 0) continue;
      for (int from = 0; from < 2; ++from) {
        if ((fds[from].revents & POLLIN) == 0) continue;
        std::uint8_t chunk[256];
        const ssize_t n = ::read(fds[from].fd, chunk, sizeof chunk);
        Bytes kept;
        for (ssize_t i = 0; i < n; ++i) {
          if (++counts[from] % periods_[from] == 0) {
            ++dropped_;
          } else {
            kept.push_back(chunk[i]);
          }
        }
        ends_[1 - from]->Write(kept);
      }
    }
  }

  const Pty* ends_[2];
  int periods_[2];
  std::atomic<int> dropped_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(SerialLine, EachDroppedByteCostsOneExchangeAtMost) {
  Pty masterEnd;
  Pty deviceEnd;
  ASSERT_TRUE(masterEnd.Open() && deviceEnd.Open()) << "no pty";
  EchoDevice device;
  SerialDeviceServer server(deviceEnd.Path(), device.Handler());
  server.Start();
  // Periods apart from the frames' lengths, so that the bytes lost fall on
  // every part of a request and of an answer in turn.
  LossyLine line(masterEnd, deviceEnd, 29, 53);
  SerialOptions options;
  options.applyLineSettings = false;
  options.replyTimeout = 250ms;
  SerialLink link(masterEnd.Path(), options, std::make_unique<NoCarrier>());

  int failed = 0;
  for (int exchange = 0; exchange < 12; ++exchange) {
    // As a host sends them once it knows the device: a long address, and data
    // that reads as a long byte count when the byte count itself is lost.
    const auto n = static_cast<std::uint8_t>(exchange);
    Frame request = Request(static_cast<std::uint8_t>(128 + n), {static_cast<std::uint8_t>(0xC0 | n), 0x5A, 0xA5});
    request.address = Address{.isLong = true, .deviceType = 0x1193, .deviceId = 4711};
    const Bytes bytes = Encoded(request, 0);
    bool answered = false;
    for (int attempt = 0; attempt < 10 && !answered; ++attempt) {
      FrameBytes reply;
      answered = link.Transact(bytes, reply);
      if (!answered) {
        ++failed;
        continue;
      }
      EXPECT_EQ(Bytes(reply.View().begin(), reply.View().end()), Encoded(Reply(request), 0)) << exchange;
    }
    ASSERT_TRUE(answered) << "exchange " << exchange << " failed ten times (" << line.Dropped()
                          << " bytes dropped so far)";
  }
  EXPECT_GT(line.Dropped(), 0) << "the line dropped nothing: the test proves nothing";
  EXPECT_LE(failed, line.Dropped());
  server.Stop();
  EXPECT_EQ(server.Failure(), "");
}

TEST_F(SerialDeviceTest, StopsWhenAskedAndSaysSoWhenItsLineGoesAway) {
  StartServer();
  const Frame request = Request(0, {});
  line_.Write(Encoded(request, 5));
  ASSERT_TRUE(line_.NextAnswer());
  line_.Close();
  const auto deadline = Clock::now() + 10s;
  while (server_->Failure().empty() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  const std::string failure = server_->Failure();
  EXPECT_EQ(failure.rfind("serial://" + line_.Path() + ": cannot read: ", 0), 0u) << failure;
  server_->Stop();

  // A server stopped while its line is up ends without a failure.
  Pty other;
  ASSERT_TRUE(other.Open());
  SerialDeviceServer stopped(other.Path(), device_.Handler());
  stopped.Start();
  stopped.Stop();
  EXPECT_EQ(stopped.Failure(), "");
}

TEST(SerialDevice, AMissingPortIsALinkErrorNamingIt) {
  try {
    SerialDeviceServer server("/dev/ttyNoSuchPort9", [](std::span<const std::uint8_t>, FrameBytes&) { return false; });
    FAIL() << "opened a missing port";
  } catch (const LinkError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("serial:///dev/ttyNoSuchPort9: cannot open the port", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace hart
