/*
 * Turns a link URL into a LinkUrl and then into an open Link. ParseLinkUrl picks the kind from the
 * scheme prefix and cuts off any query, which goes to ParseTimeout for HART-IP or is matched
 * against the carrier option for serial. It then hands the rest to ParseHostPort, or keeps it as
 * the device path. Every rejection goes through Malformed and throws std::invalid_argument.
 * OpenLink parses before it builds anything, so a bad URL throws before any medium is touched; it
 * then copies the caller's LinkOptions into the serial or HART-IP client options, letting values
 * taken from the URL override them.
 */
#include "hart/open_link.hpp"

#include <chrono>
#include <stdexcept>
#include <string_view>

#include "hart/hartip_client.hpp"
#include "hart/serial_link.hpp"

namespace hart {

namespace {

// Bounds of ?timeout=MS, both inclusive, matching the 10 to 600000 documented on LinkUrl.
constexpr long kMinTimeoutMs = 10;
constexpr long kMaxTimeoutMs = 600000;

// The reason comes first, then the accepted forms, so one message says both what was wrong and
// what would work.
[[noreturn]] void Malformed(const std::string& url, std::string_view why) {
  throw std::invalid_argument(
      "malformed link URL '" + url + "' (" + std::string(why) +
      "): expected hartip://HOST[:PORT], hartip+udp://HOST[:PORT] or serial:///dev/ttyX[?carrier=none]; "
      "HART-IP takes ?timeout=MS");
}

// "timeout=2500": the only option of HART-IP URLs.
std::chrono::milliseconds ParseTimeout(const std::string& url, std::string_view query) {
  static constexpr std::string_view kKey = "timeout=";
  const std::string range = "the time-out is a whole number of milliseconds from " + std::to_string(kMinTimeoutMs) +
                            " to " + std::to_string(kMaxTimeoutMs);
  // An empty query ("host?") fails here. So does any second option, because the value check below
  // rejects "timeout=5&x=1" for its '&'.
  if (!query.starts_with(kKey)) Malformed(url, "the only option is ?timeout=MS");
  const auto value = query.substr(kKey.size());
  // Six digits at most keeps std::stol far from overflow before the range check; 600000 is exactly
  // six. Leading zeros pass: "timeout=0010" gives 10.
  if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789") != std::string_view::npos) {
    Malformed(url, range);
  }
  // Cannot throw: the value is one to six decimal digits.
  const long ms = std::stol(std::string(value));
  if (ms < kMinTimeoutMs || ms > kMaxTimeoutMs) Malformed(url, range);
  return std::chrono::milliseconds(ms);
}

// ASCII letters, digits, '-', '.' and '_' only, enough for host names and IPv4 addresses; no user
// info or percent escapes.
bool HostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

void ParseHostPort(const std::string& url, std::string_view rest, LinkUrl& out) {
  // Only one trailing slash is dropped: "host/" parses, while "host//" keeps a '/' in the host and
  // is rejected.
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::string_view host;
  std::string_view port;
  // Bracketed IPv6: "[::1]:5094" gives host "::1" and port "5094"; the brackets are not kept, and
  // "[]" fails as an empty address.
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string_view::npos) Malformed(url, "unclosed '['");
    host = rest.substr(1, close - 1);
    const auto after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') Malformed(url, "unexpected text after the address");
      port = after.substr(1);
      if (port.empty()) Malformed(url, "empty port");
    }
    if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) {
      Malformed(url, "bad IPv6 address");
    }
  } else {
    // The first colon splits host from port, so a bare IPv6 address such as "::1" yields an empty
    // host and fails with "no host".
    const auto colon = rest.find(':');
    host = rest.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = rest.substr(colon + 1);
      if (port.empty()) Malformed(url, "empty port");
    }
    if (host.empty()) Malformed(url, "no host");
    for (const char c : host) {
      if (!HostCharacter(c)) Malformed(url, "bad character in the host");
    }
  }
  out.host = std::string(host);
  // With no port given, out.port keeps its default, ip::kDefaultPort. Up to five digits are read,
  // so "00080" gives 80, while "0" and "65536" are rejected.
  if (!port.empty()) {
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) {
      Malformed(url, "the port is not a number");
    }
    const unsigned long value = std::stoul(std::string(port));
    if (value == 0 || value > 65535) Malformed(url, "the port is not within 1 to 65535");
    out.port = static_cast<std::uint16_t>(value);
  }
}

}  // namespace

LinkUrl ParseLinkUrl(const std::string& url) {
  static constexpr std::string_view kTcp = "hartip://";
  static constexpr std::string_view kUdp = "hartip+udp://";
  static constexpr std::string_view kSerial = "serial://";
  const std::string_view view(url);
  LinkUrl out;
  if (view.starts_with(kTcp) || view.starts_with(kUdp)) {
    const bool udp = view.starts_with(kUdp);
    out.kind = udp ? LinkUrl::Kind::HartIpUdp : LinkUrl::Kind::HartIpTcp;
    auto rest = view.substr(udp ? kUdp.size() : kTcp.size());
    // The query is cut at the first '?' before the host is parsed, so ParseHostPort never sees it.
    if (const auto query = rest.find('?'); query != std::string_view::npos) {
      out.timeout = ParseTimeout(url, rest.substr(query + 1));
      rest = rest.substr(0, query);
    }
    ParseHostPort(url, rest, out);
  } else if (view.starts_with(kSerial)) {
    out.kind = LinkUrl::Kind::Serial;
    auto path = view.substr(kSerial.size());
    // "?carrier=none": a modem that keys itself (or a pty) has no RTS to key.
    if (const auto query = path.find('?'); query != std::string_view::npos) {
      // Exact match only: "?carrier=rts" or a second option is rejected.
      if (path.substr(query + 1) != "carrier=none") Malformed(url, "the only option is ?carrier=none");
      out.keyCarrier = false;
      path = path.substr(0, query);
    }
    if (path.size() < 2 || path.front() != '/' || path.back() == '/') Malformed(url, "no absolute device path");
    out.device = std::string(path);
  } else {
    Malformed(url, "unknown scheme");
  }
  return out;
}

std::unique_ptr<Link> OpenLink(const std::string& url, const LinkOptions& options) {
  const LinkUrl parsed = ParseLinkUrl(url);
  if (parsed.kind == LinkUrl::Kind::Serial) {
    SerialOptions serial;
    serial.preambles = options.preambles;
    serial.replyTimeout = options.replyTimeout;
    serial.gapTimeout = options.gapTimeout;
    serial.applyLineSettings = options.applyLineSettings;
    serial.trace = options.trace;
    // RTS keys the carrier only when both the options and the URL allow it; either one turning it
    // off passes a NoCarrier instead of null.
    return std::make_unique<SerialLink>(
        parsed.device, std::move(serial),
        options.rtsCarrier && parsed.keyCarrier ? nullptr : std::make_unique<NoCarrier>());
  }
  HartIpClientOptions client;
  client.transport = parsed.kind == LinkUrl::Kind::HartIpUdp ? IpTransport::Udp : IpTransport::Tcp;
  client.host = parsed.host;
  client.port = parsed.port;
  // A URL's timeout wins over options.timeout. The serial timeouts and preambles are not used for
  // HART-IP.
  client.timeout = parsed.timeout.value_or(options.timeout);
  client.retries = options.retries;
  client.inactivityMs = options.inactivityMs;
  client.trace = options.trace;
  return std::make_unique<HartIpClient>(std::move(client));
}

}  // namespace hart
