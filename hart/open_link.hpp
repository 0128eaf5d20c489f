// Opens a link from a URL: hartip://HOST[:PORT] (TCP), hartip+udp://HOST[:PORT],
// either with ?timeout=MS, serial:///dev/ttyX[?carrier=none].
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hart/frame.hpp"
#include "hart/hartip.hpp"
#include "hart/link.hpp"

namespace hart {

struct LinkOptions {
  // HART-IP: the wait for each answer (a URL's ?timeout=MS wins), the repeats
  // over UDP and of the session initiate, the inactivity timer asked for.
  std::chrono::milliseconds timeout{3000};
  int retries = 2;
  std::uint32_t inactivityMs = 60000;
  // Serial: preambles in front of each request, the wait for the first byte of
  // an answer, the longest pause inside one, whether to set 1200 8O1 and to
  // key the carrier through RTS.
  int preambles = kDefaultPreambles;
  std::chrono::milliseconds replyTimeout{300};
  std::chrono::milliseconds gapTimeout{50};
  bool applyLineSettings = true;
  bool rtsCarrier = true;  // false: the modem keys its carrier itself
  TraceFn trace;           // every HART-IP message or serial frame
};

struct LinkUrl {
  enum class Kind : std::uint8_t { HartIpTcp, HartIpUdp, Serial };
  Kind kind = Kind::HartIpTcp;
  std::string host;  // HART-IP: a name or an address, without brackets
  std::uint16_t port = ip::kDefaultPort;
  std::string device;      // serial: the tty's path
  bool keyCarrier = true;  // serial: key the carrier by RTS
  // HART-IP: ?timeout=MS, 10 to 600000.
  std::optional<std::chrono::milliseconds> timeout;
};

// Throws std::invalid_argument with a one-line message naming the forms
// accepted when the URL is none of them.
LinkUrl ParseLinkUrl(const std::string& url);

// Opens the link (a HART-IP session is opened at once); LinkError when the
// medium fails, std::invalid_argument for a malformed URL.
std::unique_ptr<Link> OpenLink(const std::string& url, const LinkOptions& options = {});

}  // namespace hart
