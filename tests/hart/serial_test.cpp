// The serial link over a pair of ptys joined by socat: the far end plays a
// device that answers, stays silent, babbles or dawdles.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hart/frame.hpp"
#include "hart/open_link.hpp"
#include "hart/serial_link.hpp"

// posix_spawnp below passes this environment on, so socat inherits the test's PATH and settings.
extern char** environ;

namespace hart {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// socat joining two ptys; the paths come from its notices on stderr.
class SocatPair {
 public:
  // Spawns socat with stdin and stdout on /dev/null and stderr on a pipe, then reads that pipe for
  // up to five seconds until two pty paths turn up; on any failure `paths` holds fewer than two
  // entries, which SetUp reports.
  SocatPair() {
    int err[2];
    // O_CLOEXEC keeps both pipe ends out of socat; only the copy made onto its stderr survives the
    // exec.
    if (::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The two -d flags make socat print its notices on stderr, which this routes into the pipe.
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    char* argv[] = {const_cast<char*>("socat"),
                    const_cast<char*>("-d"),
                    const_cast<char*>("-d"),
                    const_cast<char*>("pty,raw,echo=0"),
                    const_cast<char*>("pty,raw,echo=0"),
                    nullptr};
    // posix_spawnp searches PATH for socat and returns an error number, not -1, when it cannot
    // start it.
    const int spawned = posix_spawnp(&pid_, "socat", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    // The read end stays open until the destructor, so socat's later notices still have a reader.
    errFd_ = err[0];
    if (spawned != 0) {
      // On a failed spawn pid_ is not trusted; -1 keeps the destructor from signalling anything.
      pid_ = -1;
      return;
    }
    // "... N PTY is /dev/pts/7", twice, within a bounded wait.
    std::string text;
    // Bounds the wait if socat never reports both ptys.
    const auto deadline = Clock::now() + 5s;
    while (paths.size() < 2 && Clock::now() < deadline) {
      pollfd p{errFd_, POLLIN, 0};
      // The 100 ms poll timeout lets the deadline be checked at least that often; a timeout or
      // poll error just retries.
      if (::poll(&p, 1, 100) <= 0) continue;
      char chunk[256];
      const ssize_t n = ::read(errFd_, chunk, sizeof chunk);
      // Zero means every write end is closed, i.e. socat exited, so no more paths can come.
      if (n <= 0) break;
      text.append(chunk, static_cast<std::size_t>(n));
      std::size_t eol;
      // A read may end mid-line; the unfinished tail stays in `text` until its newline arrives.
      while ((eol = text.find('\n')) != std::string::npos) {
        const std::string line = text.substr(0, eol);
        text.erase(0, eol + 1);
        const auto at = line.find("PTY is ");
        // Skips the seven characters of "PTY is ", so "... N PTY is /dev/pts/7" yields
        // "/dev/pts/7"; paths keep socat's reporting order.
        if (at != std::string::npos) paths.push_back(line.substr(at + 7));
      }
    }
  }

  // SIGTERM then a blocking waitpid, so socat is gone and reaped before the next test spawns
  // another.
  ~SocatPair() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (errFd_ >= 0) ::close(errFd_);
  }

  std::vector<std::string> paths;

 private:
  pid_t pid_ = -1;
  int errFd_ = -1;
};

// Encodes a master request with no preambles; `data` must fit in frame.data, as it is copied
// without a size check.
FrameBytes MasterFrame(std::uint8_t command, const Bytes& data, std::uint8_t polling = 0) {
  Frame frame;
  frame.address.pollingAddress = polling;
  frame.command = command;
  std::copy(data.begin(), data.end(), frame.data.begin());
  frame.dataSize = static_cast<std::uint8_t>(data.size());
  FrameBytes out;
  out.size = Encode(frame, out.bytes, 0).size;
  return out;
}

// The device's answer to a request: its data echoed, polling address shifted by `other`.
Bytes ReplyTo(const Frame& request, int preambles, std::uint8_t other = 0) {
  // Starting from the request carries its command and data over unchanged.
  Frame reply = request;
  reply.type = FrameType::SlaveToMaster;
  // With other = 1 the answer is addressed one above the request, e.g. polling 0 answered as 1.
  reply.address.pollingAddress = static_cast<std::uint8_t>(request.address.pollingAddress + other);
  reply.responseCode = 0;
  // Fixed status bytes make every answer byte-for-byte predictable for the tests' comparisons.
  reply.deviceStatus = 0x10;
  std::array<std::uint8_t, kMaxFrameSize> out{};
  const auto encoded = Encode(reply, out, preambles);
  // Only the encoded bytes, `preambles` 0xFF bytes included, are returned, not the whole buffer.
  return Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(encoded.size));
}

// The far end of the pty pair.
class PtyDevice {
 public:
  // How Answer responds to each request the loop decodes.
  enum class Mode { Answer, Silent, Garbage, OtherDevice, Split, Prefixed };

  // `pause` is used only by Mode::Split, as the delay between the two halves of the answer.
  PtyDevice(const std::string& path, Mode mode, std::chrono::milliseconds pause = 0ms) : mode_(mode), pause_(pause) {
    Attach(path);
  }
  // Mode::Prefixed: these bytes, then the answer, in one go.
  PtyDevice(const std::string& path, Bytes prefix) : mode_(Mode::Prefixed), prefix_(std::move(prefix)) { Attach(path); }

  // stop_ ends Loop within one 10 ms poll and cuts Garbage short; joining before close keeps the
  // thread off a closed descriptor.
  ~PtyDevice() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }

  // The loop thread runs only when this is true.
  bool Open() const { return fd_ >= 0; }
  int Requests() const { return requests_.load(); }
  int LastPreambles() const { return preambles_.load(); }

 private:
  void Attach(const std::string& path) {
    // Non-blocking so reads and writes never hang the loop; O_NOCTTY keeps the pty from becoming a
    // controlling terminal.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    // Raw mode so bytes pass unaltered, without echo or line editing; the results of these calls
    // are not checked.
    termios tio{};
    ::tcgetattr(fd_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd_, TCSANOW, &tio);
    // Started last, once fd_ and the terminal settings are in place.
    thread_ = std::thread([this] { Loop(); });
  }

  // Retries partial and refused writes, sleeping 1 ms after each refusal; after 100 attempts any
  // unwritten rest is dropped.
  void Write(const Bytes& bytes) {
    std::size_t at = 0;
    for (int tries = 0; at < bytes.size() && tries < 100; ++tries) {
      const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
      if (n > 0) {
        at += static_cast<std::size_t>(n);
      } else {
        std::this_thread::sleep_for(1ms);
      }
    }
  }

  void Answer(const Frame& request) {
    switch (mode_) {
      case Mode::Silent: break;
      case Mode::Answer: {
        // Line noise, then a burst frame of the same device, then the answer.
        Bytes out{0x00, 0x13, 0xFF, 0x37};
        Frame burst = request;
        burst.type = FrameType::Burst;
        std::array<std::uint8_t, kMaxFrameSize> b{};
        // A burst frame of the same device with 5 preambles, to be skipped as not being the
        // answer.
        const auto encoded = Encode(burst, b, 5);
        out.insert(out.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(encoded.size));
        const Bytes reply = ReplyTo(request, 5);
        out.insert(out.end(), reply.begin(), reply.end());
        // One write, so noise, burst and answer reach the master together.
        Write(out);
        break;
      }
      case Mode::Garbage: {
        // Five blocks of 40 identical bytes, 0x20 through 0x24, 20 ms apart: about 100 ms of bytes
        // that never form a frame.
        for (int i = 0; i < 5 && !stop_; ++i) {
          Write(Bytes(40, static_cast<std::uint8_t>(0x20 + i)));
          std::this_thread::sleep_for(20ms);
        }
        break;
      }
      // A well-formed answer for the next polling address, which the master must not take as its
      // own.
      case Mode::OtherDevice: Write(ReplyTo(request, 5, 1)); break;
      case Mode::Prefixed: {
        Bytes out = prefix_;
        const Bytes reply = ReplyTo(request, 5);
        out.insert(out.end(), reply.begin(), reply.end());
        Write(out);
        break;
      }
      case Mode::Split: {
        const Bytes reply = ReplyTo(request, 5);
        // The first write gets size / 2 bytes and the second the rest, e.g. 7 and 8 of a 15-byte
        // answer.
        const auto half = static_cast<std::ptrdiff_t>(reply.size() / 2);
        Write(Bytes(reply.begin(), reply.begin() + half));
        std::this_thread::sleep_for(pause_);
        Write(Bytes(reply.begin() + half, reply.end()));
        break;
      }
    }
  }

  // Accumulates bytes until Decode finds a whole frame, drops what it consumed and answers only
  // valid master frames, on this thread, so a slow answer delays the next read.
  void Loop() {
    Bytes buffer;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      std::uint8_t chunk[256];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      // Nothing arrived, or the read failed; poll again.
      if (n <= 0) continue;
      buffer.insert(buffer.end(), chunk, chunk + n);
      Frame request;
      const auto decoded = Decode(buffer, request);
      // Keeps the buffer intact until more bytes complete the frame.
      if (decoded.error == Error::Truncated) continue;
      buffer.erase(buffer.begin(),
                   buffer.begin() + static_cast<std::ptrdiff_t>(std::min(decoded.consumed, buffer.size())));
      if (decoded.error != Error::None || request.IsReply()) continue;
      // Recorded before answering, so the value is in place once the master's Transact returns.
      preambles_ = decoded.preambles;
      ++requests_;
      Answer(request);
    }
  }

  Mode mode_;
  std::chrono::milliseconds pause_{0};
  Bytes prefix_;
  int fd_ = -1;
  // The three atomics are written by the loop thread or destructor and read from the test thread.
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> preambles_{0};
  std::thread thread_;
};

class SerialLinkTest : public ::testing::Test {
 protected:
  // socat_ is built with the fixture, so each test gets its own pty pair or stops here.
  void SetUp() override { ASSERT_EQ(socat_.paths.size(), 2u) << "socat did not report two ptys"; }

  SerialOptions Options() {
    SerialOptions options;
    options.applyLineSettings = false;  // a pty has no parity
    // A 100 ms reply timeout and 40 ms gap keep failing cases short; tests that need more override
    // them.
    options.replyTimeout = 100ms;
    options.gapTimeout = 40ms;
    return options;
  }

  // The first pty socat reports is the master's side, the second the simulated device's.
  const std::string& MasterPath() const { return socat_.paths[0]; }
  const std::string& DevicePath() const { return socat_.paths[1]; }

  SocatPair socat_;
};

TEST_F(SerialLinkTest, SendsPreamblesAndReturnsTheAnswerFromItsDelimiterSkippingNoiseAndBursts) {
  PtyDevice device(DevicePath(), PtyDevice::Mode::Answer);
  ASSERT_TRUE(device.Open());
  auto options = Options();
  options.preambles = 7;
  std::vector<Bytes> sent;
  std::vector<Bytes> received;
  options.trace = [&](Direction direction, std::span<const std::uint8_t> bytes) {
    (direction == Direction::Sent ? sent : received).emplace_back(bytes.begin(), bytes.end());
  };
  // NoCarrier because a pty has no RTS to key, see APortWithoutRtsCannotKeyTheCarrier.
  SerialLink link(MasterPath(), options, std::make_unique<NoCarrier>());
  EXPECT_EQ(link.Name(), "serial://" + MasterPath());
  // Two transactions on one link, so a second request also works after the noise and burst of the
  // first.
  for (std::uint8_t command : {0, 3}) {
    const auto request = MasterFrame(command, {command, 0xAB, 0xFF});
    FrameBytes reply;
    ASSERT_TRUE(link.Transact(request.View(), reply)) << int{command};
    Frame requestFrame;
    ASSERT_EQ(Decode(request.View(), requestFrame, nullptr, 0).error, Error::None);
    // The expected answer has no preambles: the returned reply starts at the delimiter.
    const Bytes expected = ReplyTo(requestFrame, 0);
    EXPECT_EQ(Bytes(reply.View().begin(), reply.View().end()), expected);
  }
  // The device saw seven preambles in front of the last request, matching options.preambles.
  EXPECT_EQ(device.LastPreambles(), 7);
  ASSERT_EQ(sent.size(), 2u);
  // Only the first seven bytes of the first sent block are checked to be 0xFF.
  EXPECT_TRUE(std::all_of(sent[0].begin(), sent[0].begin() + 7, [](auto b) { return b == 0xFF; }));
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(SerialLinkTest, NoUsableAnswerIsNoReplyWithinTheTimeOuts) {
  struct Case {
    const char* what;
    PtyDevice::Mode mode;
    std::chrono::milliseconds pause;
  };
  const std::vector<Case> cases = {
      {"silent", PtyDevice::Mode::Silent, 0ms},
      {"garbage", PtyDevice::Mode::Garbage, 0ms},
      {"another device", PtyDevice::Mode::OtherDevice, 0ms},
      {"a pause inside the answer longer than the gap", PtyDevice::Mode::Split, 150ms},
  };
  // A fresh device and link per case, so leftovers of one case cannot reach the next.
  for (const auto& c : cases) {
    PtyDevice device(DevicePath(), c.mode, c.pause);
    ASSERT_TRUE(device.Open());
    SerialLink link(MasterPath(), Options(), std::make_unique<NoCarrier>());
    FrameBytes reply;
    const auto start = Clock::now();
    EXPECT_FALSE(link.Transact(MasterFrame(1, {}).View(), reply)) << c.what;
    // A generous bound; it catches a link that waits far past its 100 ms and 40 ms time-outs.
    EXPECT_LT(Clock::now() - start, 1500ms) << c.what;
    // Exactly one request reached the device, so a failed transaction was not sent twice.
    EXPECT_EQ(device.Requests(), 1) << c.what;
  }
}

TEST_F(SerialLinkTest, ABrokenFrameInFrontOfTheAnswerDoesNotHideIt) {
  // Whatever a lost or garbled byte left on the line, the answer's own
  // preambles start it anew.
  Frame request;
  const auto requestBytes = MasterFrame(3, {1, 2});
  ASSERT_EQ(Decode(requestBytes.View(), request, nullptr, 0).error, Error::None);
  Bytes badChecksum = ReplyTo(request, 5);
  // Flips the low bit of the last byte, the checksum.
  badChecksum.back() ^= 0x01;
  Bytes noChecksum = ReplyTo(request, 5);
  noChecksum.pop_back();
  Bytes noByteCount = ReplyTo(request, 5);
  // Index 8 is the fourth frame byte after the 5 preambles, the byte this case calls the byte
  // count.
  noByteCount.erase(noByteCount.begin() + 5 + 3);
  const struct {
    const char* what;
    Bytes prefix;
  } cases[] = {
      {"a frame start promising 200 bytes", {0xFF, 0xFF, 0xFF, 0x06, 0x80, 0x03, 0xC8}},
      {"an answer that lost its byte count", noByteCount},
      {"an answer with a bad checksum", badChecksum},
      {"an answer that lost its checksum", noChecksum},
  };
  for (const auto& c : cases) {
    PtyDevice device(DevicePath(), c.prefix);
    ASSERT_TRUE(device.Open()) << c.what;
    auto options = Options();
    // A longer reply timeout, so the real answer is given time to arrive after the broken prefix.
    options.replyTimeout = 1000ms;
    SerialLink link(MasterPath(), options, std::make_unique<NoCarrier>());
    FrameBytes reply;
    ASSERT_TRUE(link.Transact(requestBytes.View(), reply)) << c.what;
    EXPECT_EQ(Bytes(reply.View().begin(), reply.View().end()), ReplyTo(request, 0)) << c.what;
  }
}

TEST_F(SerialLinkTest, APauseShorterThanTheGapKeepsTheAnswerTogether) {
  // A 20 ms pause inside the answer against a 200 ms gap timeout.
  PtyDevice device(DevicePath(), PtyDevice::Mode::Split, 20ms);
  ASSERT_TRUE(device.Open());
  auto options = Options();
  options.gapTimeout = 200ms;
  SerialLink link(MasterPath(), options, std::make_unique<NoCarrier>());
  FrameBytes reply;
  EXPECT_TRUE(link.Transact(MasterFrame(2, {1, 2, 3, 4, 5, 6}).View(), reply));
}

TEST_F(SerialLinkTest, OpensByUrl) {
  PtyDevice device(DevicePath(), PtyDevice::Mode::Answer);
  ASSERT_TRUE(device.Open());
  LinkOptions options;
  options.applyLineSettings = false;
  // rtsCarrier false plays the part NoCarrier plays elsewhere, since the pty has no RTS.
  options.rtsCarrier = false;
  options.replyTimeout = 100ms;
  const auto link = OpenLink("serial://" + MasterPath(), options);
  FrameBytes reply;
  EXPECT_TRUE(link->Transact(MasterFrame(0, {}).View(), reply));
}

// Each malformed request must throw LinkError with the link's name as prefix; returning or any
// other exception fails the case.
TEST_F(SerialLinkTest, RefusesARequestThatIsNotOneMasterFrameAsALinkError) {
  // A caller handles LinkError only; anything else would escape it.
  SerialLink link(MasterPath(), Options(), std::make_unique<NoCarrier>());
  const auto request = MasterFrame(0, {});
  Bytes withTail(request.View().begin(), request.View().end());
  withTail.push_back(0);
  // Two 0xFF preamble bytes in front of an otherwise valid request.
  Bytes withPreambles{0xFF, 0xFF};
  withPreambles.insert(withPreambles.end(), request.View().begin(), request.View().end());
  Frame master;
  ASSERT_EQ(Decode(request.View(), master, nullptr, 0).error, Error::None);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"a byte after the checksum", withTail}, {"cut short", Bytes{0x02, 0x80}},        {"empty", Bytes{}},
      {"preambles in front", withPreambles},   {"a slave's frame", ReplyTo(master, 0)},
  };
  for (const auto& c : cases) {
    FrameBytes reply;
    try {
      link.Transact(c.bytes, reply);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const LinkError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("serial://" + MasterPath() + ": ", 0), 0u) << c.what << ": " << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.what << ": " << e.what() << " is no LinkError";
    }
  }
}

TEST_F(SerialLinkTest, APortWithoutRtsCannotKeyTheCarrier) {
  // The default carrier follows RTS; a pty has none.
  try {
    // Without a carrier argument the link uses the RTS carrier, which must fail on a pty.
    SerialLink link(MasterPath(), Options());
    FAIL() << "keyed a carrier through a pty";
  } catch (const LinkError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("serial://" + MasterPath() + ": cannot switch the carrier (RTS)", 0), 0u) << message;
  }
}

// A plain TEST with no socat: opening a path that does not exist must name it in the error.
TEST(SerialLink, AMissingPortIsALinkErrorNamingIt) {
  try {
    SerialLink link("/dev/ttyNoSuchPort9", {}, std::make_unique<NoCarrier>());
    FAIL() << "opened a missing port";
  } catch (const LinkError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("serial:///dev/ttyNoSuchPort9: cannot open the port", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace hart
