/*
 * Builds the device a command talks to and runs the read, write and device-serving commands.
 * DeviceOptionParser turns --device KEY=VALUE options into simulated-device settings, and
 * AttachDevice either opens a --connect link or makes a SimulatedDevice from them. ReadVariables
 * and WriteVariables connect the host, attach, then read through session.core or check and carry
 * out writes through refhost's write policy. ServeDevice wraps the simulated device in a
 * WireDevice and answers frames over HART-IP or a serial line, stopped by signal handlers that
 * reach the server through file-level pointers. Bad input throws UsageError.
 */
#include "tools/ddhost/wire.hpp"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <iostream>
#include <map>
#include <set>

#include "exchange/command_exchange.hpp"
#include "exchange/master.hpp"
#include "hart/hartip_server.hpp"
#include "hart/open_link.hpp"
#include "hart/serial_device.hpp"
#include "host/item_kind.hpp"
#include "services/configuration.hpp"
#include "services/presentation.hpp"
#include "services/reader.hpp"
#include "services/write_policy.hpp"
#include "services/write_value.hpp"
#include "sim/attach.hpp"
#include "sim/wire_device.hpp"
#include "tools/ddhost/capture.hpp"
#include "tools/ddhost/commands.hpp"

namespace ddhost {
namespace {

template <class T>
std::optional<T> NumberOf(std::string_view text) {
  T value{};
  // from_chars must consume the whole text, so "12" gives 12 while "", " 12" and "12a" give
  // nothing; out-of-range text such as "70000" for uint16 also gives nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

class DeviceOptionParser {
 public:
  explicit DeviceOptionParser(Session& session) : session_(session) {}

  // Each call keeps the option text for Bad's messages; repeating a key overwrites the earlier
  // value, except answer keys, which accumulate.
  void Parse(const std::string& option) {
    option_ = option;
    const auto eq = option.find('=');
    const auto key = option.substr(0, eq);
    const auto value = eq == std::string::npos ? std::string() : option.substr(eq + 1);
    // Checked after splitting so that key and value are always defined; "silent" alone is refused
    // here.
    if (eq == std::string::npos) Bad("takes KEY=VALUE");
    if (key == "silent") {
      out.options.silentExchanges = Whole(value, 0, 1000);
    } else if (key == "locked") {
      out.options.locked = Whole(value, 0, 1) == 1;
    } else if (key == "mode") {
      out.options.mode = Whole(value, 0, 2);
    } else if (key == "delay") {
      out.options.delayMs = Whole(value, 0, 60000);
    } else if (key == "fixed-range") {
      const auto [low, high] = Pair<double>(value);
      // Written as a negation so NaN also fails; "4:20" passes, while "20:4" and "0:20" are
      // refused.
      if (!(low > 0 && low < high)) Bad("needs 0 < LO < HI");
      out.options.fixedLow = low;
      out.options.fixedHigh = high;
    } else if (key == "answer" || key == "answer-once") {
      // "answer=3:16" tells the device to answer command 3 with code 16; the command must be one
      // DescribeCommand knows.
      const auto [command, code] = Pair<std::int32_t>(value);
      if (code < 0 || code > 255) Bad("takes a response code from 0 to 255");
      try {
        refhost::DescribeCommand(session_.host.SharedState(), command, "ddhost");
      } catch (const dd::Error&) {
        Bad("names no command of the device");
      }
      // The third field is true only for answer-once.
      out.told.push_back({command, code, key == "answer-once"});
    } else {
      throw UsageError{"unknown device option '" + option + "' (options: " + std::string(kDeviceOptions) + ")"};
    }
  }

  ParsedDeviceOptions out;

 private:
  // [[noreturn]] lets Whole and Pair dereference their optionals after calling it.
  [[noreturn]] void Bad(const std::string& why) { throw UsageError{"--device " + option_ + ": " + why}; }

  std::int32_t Whole(const std::string& text, std::int32_t low, std::int32_t high) {
    const auto value = NumberOf<std::int32_t>(text);
    if (!value || *value < low || *value > high) {
      Bad("takes a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return *value;
  }

  template <class T>
  std::pair<T, T> Pair(const std::string& text) {
    const auto colon = text.find(':');
    // Splits at the first colon, so "1:2:3" fails because "2:3" is not one number.
    const auto first = colon == std::string::npos ? std::nullopt : NumberOf<T>(text.substr(0, colon));
    const auto second = colon == std::string::npos ? std::nullopt : NumberOf<T>(text.substr(colon + 1));
    if (!first || !second) Bad("takes two numbers separated by ':'");
    return {*first, *second};
  }

  Session& session_;
  std::string option_;
};

// Looks up only variables; the context word starts the error so the user sees which command
// refused the name.
dd::Ptr<refhost::ItemNode> VariableNamed(Session& session, const std::string& name, std::string_view context) {
  auto item = session.host.Items().Find(name, dd::Code(dd::ItemKind::Variable));
  if (!item) {
    throw UsageError{std::string(context) + ": no variable named '" + name +
                     "' is registered (see 'ddhost items --kind variable')"};
  }
  return item;
}

// The server a signal stops: HART-IP or a serial line.
hart::HartIpServer* gServer = nullptr;
// File-level because a signal handler cannot capture; each pointer is set just before its server
// runs and cleared after.
hart::SerialDeviceServer* gSerialServer = nullptr;
// The handler only asks for a stop; Run returns once the server acts on it.
void StopServer(int) {
  if (gServer) gServer->RequestStop();
  if (gSerialServer) gSerialServer->RequestStop();
}

// The device on a serial line (a HART modem, or a pty in tests) until SIGINT
// or SIGTERM; a line that fails is a LinkError, after the device's state.
void ServeSerialLine(const sim::SimulatedDevice& device, const hart::DeviceHandler& handler, const std::string& path) {
  // On a LinkError the pointer is cleared and the device state printed before the error goes on.
  hart::SerialDeviceServer server(path, handler);
  gSerialServer = &server;
  std::signal(SIGINT, StopServer);
  std::signal(SIGTERM, StopServer);
  std::cout << "serving the simulated device on serial://" << path << "; Ctrl-C ends\n" << std::flush;
  try {
    server.Run();
  } catch (const hart::LinkError&) {
    gSerialServer = nullptr;
    PrintDevice(device);
    std::cout << std::flush;
    throw;
  }
  gSerialServer = nullptr;
  std::cout << "stopped\n";
  PrintDevice(device);
  std::cout << std::flush;
}

}  // namespace

ParsedDeviceOptions ParseDeviceOptions(Session& session, const std::vector<std::string>& options) {
  DeviceOptionParser parser(session);
  // Options apply in order, so a later value of the same key wins.
  for (const auto& option : options) parser.Parse(option);
  return parser.out;
}

std::shared_ptr<sim::SimulatedDevice> AttachDevice(Session& session, const DeviceRequest& request) {
  auto& state = session.host.HostState();
  // Trace lines go to stdout, indented and flushed one by one.
  if (request.trace) state.trace = [](const std::string& line) { std::cout << "  " << line << "\n" << std::flush; };
  if (!request.connect.empty()) {
    // Options would otherwise be silently ignored for a real device.
    if (!request.deviceOptions.empty()) {
      throw UsageError{"--device options are the simulated device's: a device behind --connect takes none"};
    }
    std::shared_ptr<hart::Link> link;
    try {
      link = hart::OpenLink(request.connect);
    } catch (const std::invalid_argument& e) {
      // OpenLink's invalid_argument for a bad URL becomes a usage error naming --connect.
      throw UsageError{std::string("--connect: ") + e.what()};
    }
    session.host.AttachLink(std::move(link));
    // No simulated device behind a link, so callers test the pointer before PrintDevice.
    return nullptr;
  }
  auto parsed = ParseDeviceOptions(session, request.deviceOptions);
  // The access code comes from the component's settings after parsing, so no option can change it.
  parsed.options.accessCode = session.settings.deviceAccessCode;
  auto device = std::make_shared<sim::SimulatedDevice>(parsed.options, parsed.told);
  sim::Attach(session.host, device);
  return device;
}

void ReadOnConnect(Session& session, const DeviceRequest&) {
  // In process or behind --connect alike, through the link: --set values win.
  session.core.Connect(session.host.HostState().link);
}

void PrintDevice(const sim::SimulatedDevice& device) {
  std::cout << "device:\n"
            << "  locked: " << (device.Locked() ? "yes" : "no") << "\n"
            << "  mode (manu_mode): " << device.Mode() << "\n"
            << "  fixed current: "
            << (device.FixedCurrentMode() ? dd::Variant::Double(device.FixedCurrent()).ToString() + " mA" : "off")
            << "\n"
            << "  configuration changed: " << (device.ConfigChanged() ? "yes" : "no") << "\n";
  // Shown only while silent exchanges remain.
  if (device.Silent() > 0) std::cout << "  restarting: silent for " << device.Silent() << " more exchanges\n";
  const auto changed = device.Changed();
  std::cout << "  parameters changed:" << (changed.empty() ? " none" : "") << "\n";
  for (const auto& c : changed) {
    std::cout << "    " << c.name << ": " << refhost::ShownValue(c.name, c.before) << " -> "
              << refhost::ShownValue(c.name, c.after) << "\n";
  }
}

int ServeDevice(Session& session, const std::string& listen, const std::string& serial, const std::string& capture,
                const DeviceRequest& request) {
  const auto colon = listen.rfind(':');
  hart::HartIpServerOptions options;
  // Without a colon the whole text is the address and the port keeps its default; brackets are not
  // stripped here, unlike Serve.
  options.address = colon == std::string::npos ? listen : listen.substr(0, colon);
  if (colon != std::string::npos) {
    // uint16 parsing refuses "65536" and "-1" alike.
    const auto port = NumberOf<std::uint16_t>(listen.substr(colon + 1));
    if (!port) throw UsageError{"--listen takes HOST:PORT with a port from 0 to 65535, not '" + listen + "'"};
    options.port = *port;
  }
  // ":5094" leaves an empty address and is refused.
  if (options.address.empty()) throw UsageError{"--listen takes HOST:PORT, not '" + listen + "'"};
  if (!request.connect.empty()) throw UsageError{"device serves the simulated device: it takes no --connect"};
  auto parsed = ParseDeviceOptions(session, request.deviceOptions);
  parsed.options.accessCode = session.settings.deviceAccessCode;
  auto device = std::make_shared<sim::SimulatedDevice>(parsed.options, parsed.told);
  sim::WireDevice wire(device);
  const bool trace = request.trace;
  // The handler holds wire by reference; wire outlives both servers because they run inside this
  // function.
  const auto handler = [&wire, trace](std::span<const std::uint8_t> in, hart::FrameBytes& out) {
    // Request secrets are passed so the trace can keep them out of the printed line.
    if (trace) std::cout << refhost::TraceLine("->", in, wire.RequestSecrets(in)) << "\n" << std::flush;
    const bool answered = wire.Answer(in, out);
    if (trace) std::cout << (answered ? refhost::TraceLine("<-", out.View()) : "<- (no answer)") << "\n" << std::flush;
    return answered;
  };
  if (!serial.empty()) {
    // A serial path takes precedence: --listen was only checked and --capture is not used.
    ServeSerialLine(*device, handler, serial);
    return 0;
  }
  std::unique_ptr<Capture> pcap;
  std::uint16_t boundPort = options.port;
  if (!capture.empty()) {
    // The capture keeps the wire but never the access code: its bytes in a
    // master's token-passing PDU are written as '*'.
    options.observer = [&pcap, &wire](hart::Direction direction, std::string_view peer,
                                      std::span<const std::uint8_t> bytes) {
      if (!pcap) return;
      // A copy is masked so the server's own bytes are left unchanged.
      std::vector<std::uint8_t> kept(bytes.begin(), bytes.end());
      constexpr std::size_t kHeader = hart::ip::kHeaderSize;
      constexpr auto kPdu = static_cast<std::uint8_t>(hart::ip::MessageId::TokenPassingPdu);
      // Byte 2 of the header is checked for the message id; only received token-passing PDUs with
      // a frame after the header are masked.
      if (direction == hart::Direction::Received && kept.size() > kHeader && kept[2] == kPdu) {
        const auto frame = std::span(kept).subspan(kHeader);
        refhost::MaskSecrets(frame, wire.RequestSecrets(frame));
      }
      pcap->Message(peer, direction == hart::Direction::Received, kept);
    };
  }
  // A port that cannot be bound is a LinkError, said as it is.
  auto server = std::make_unique<hart::HartIpServer>(handler, options);
  if (!capture.empty()) {
    // The bound TCP port is used, so port 0 records the port actually chosen.
    boundPort = server->TcpPort();
    pcap = std::make_unique<Capture>(capture, options.address, boundPort);
    if (!pcap->Open()) throw UsageError{"--capture: cannot write '" + capture + "'"};
  }
  // The pointer is set before the handlers are installed so that a signal always finds the server.
  gServer = server.get();
  std::signal(SIGINT, StopServer);
  std::signal(SIGTERM, StopServer);
  std::cout << "serving the simulated device on hartip://" << options.address << ":" << server->TcpPort()
            << " (TCP and UDP); Ctrl-C ends\n"
            << std::flush;
  server->Run();
  // A second signal while the state is printed changes nothing.
  std::cout << "stopped\n";
  PrintDevice(*device);
  std::cout << std::flush;
  // Cleared only after printing, so a signal meanwhile still reaches a live object.
  gServer = nullptr;
  return 0;
}

int ReadVariables(Session& session, const std::vector<std::string>& names, bool json, const std::string& language,
                  const DeviceRequest& request) {
  // Every name is checked before connecting, so a typo fails before any exchange.
  for (const auto& name : names) VariableNamed(session, name, "read");
  if (!language.empty() && !IsLanguageCode(language)) {
    throw UsageError{"--lang takes a two-letter language code such as de, not '" + language + "'"};
  }
  session.Connect();
  const auto device = AttachDevice(session, request);
  // A value whose unit another variable holds is read with that variable.
  const auto& units = session.core.UnitHolders();
  const auto outcome = session.core.Read(names);
  std::vector<std::string> shown = names;
  // With no names given, every readable variable is shown.
  if (shown.empty()) shown = refhost::ReadableVariables(session.host);

  refhost::Json all = refhost::Json::array();
  bool failed = false;
  for (const auto& name : shown) {
    const auto item = VariableNamed(session, name, "read");
    // A variable without a computed validity counts as valid.
    const auto valid = Compute(session, item, name).value_or(true);
    const auto object = refhost::RenderObject(*item);
    const auto value = session.host.Value(name);
    const auto notRead = outcome.notRead.find(name);
    const auto label = refhost::LabelOf(object, name, language);
    auto unit = refhost::UnitOf(object, language);
    // Only when the variable has no unit of its own is the holder's value used, and only if it has
    // one.
    if (const auto holder = units.find(name); unit.empty() && holder != units.end()) {
      const auto unitItem = VariableNamed(session, holder->second, "read");
      Compute(session, unitItem, holder->second);
      const auto unitValue = session.host.Value(holder->second);
      if (!unitValue.IsEmpty()) {
        unit = refhost::ShowValue(holder->second, refhost::RenderObject(*unitItem), unitValue, language);
      }
    }
    const auto text = refhost::ShowValue(name, object, value, language);
    // The command fails for any variable not read, except one not read for kOtherMeaning.
    if (notRead != outcome.notRead.end()) failed = failed || notRead->second != refhost::kOtherMeaning;
    if (json) {
      refhost::Json row = refhost::Json::object();
      row["name"] = name;
      row["label"] = label;
      // A value not read, or that of the access code parameter, is null in the JSON.
      row["value"] = notRead != outcome.notRead.end() || name == refhost::kAccessCodeParameter
                         ? refhost::Json(nullptr)
                         : refhost::RenderVariant(value);
      row["shown"] = notRead != outcome.notRead.end() ? refhost::Json(nullptr) : refhost::Json(text);
      row["unit"] = unit;
      row["valid"] = valid;
      row["error"] = notRead != outcome.notRead.end() ? refhost::Json(notRead->second) : refhost::Json(nullptr);
      all.push_back(std::move(row));
      continue;
    }
    std::cout << name << "  " << label << ": ";
    if (notRead != outcome.notRead.end()) {
      std::cout << "not read (" << notRead->second << ")";
    } else {
      std::cout << text << (unit.empty() ? "" : " " + unit);
    }
    std::cout << (valid ? "" : "  [not valid]") << "\n";
  }
  if (json) {
    std::cout << all.dump(2) << "\n";
  } else {
    std::cout << shown.size() << " variables in " << outcome.exchanges << " exchanges (planned " << outcome.planned
              << ", of which " << outcome.forced << " unavoidable";
    if (outcome.skipped > 0) std::cout << "; " << outcome.skipped << " left out: " << refhost::kOtherMeaning;
    std::cout << ")\n";
  }
  // The device state is printed only in text mode and only for the simulated device.
  if (device && !json) PrintDevice(*device);
  return failed ? 1 : 0;
}

int WriteVariables(Session& session, const std::vector<std::string>& assignments, const std::string& language,
                   const DeviceRequest& request) {
  // Connecting, attaching and reading on connect come before any check, so the checks see the
  // device's values.
  if (assignments.empty()) throw UsageError{"write takes VAR=VALUE..."};
  if (!language.empty() && !IsLanguageCode(language)) {
    throw UsageError{"--lang takes a two-letter language code such as de, not '" + language + "'"};
  }
  session.Connect();
  const auto device = AttachDevice(session, request);
  ReadOnConnect(session, request);

  // Every value is checked before anything is written, each with the ones before it in place.
  std::vector<std::pair<std::string, std::string>> typed;
  for (const auto& assignment : assignments) {
    const auto eq = assignment.find('=');
    // "=5" is refused, while "x=" passes with an empty value.
    if (eq == std::string::npos || eq == 0) throw UsageError{"write takes VAR=VALUE, not '" + assignment + "'"};
    typed.emplace_back(assignment.substr(0, eq), assignment.substr(eq + 1));
    VariableNamed(session, typed.back().first, "write");
  }
  const auto checked = refhost::CheckWrites(session.host, session.model, typed, language);
  if (!checked.refused.empty()) {
    // The access code is never repeated, not even in a refusal.
    const auto it = std::find_if(typed.begin(), typed.end(), [&](const auto& t) { return t.first == checked.refused; });
    const auto shown =
        checked.refused == refhost::kAccessCodeParameter ? checked.refused + "=**" : it->first + "=" + it->second;
    throw UsageError{"write " + shown + ": " + checked.refusal};
  }
  const auto& writes = checked.writes;

  // Status is 1 when any write was not taken; the device state is printed in either case.
  const bool failed = !CarryOutWrites(session, writes, language);
  if (device) PrintDevice(*device);
  return failed ? 1 : 0;
}

bool CarryOutWrites(Session& session, const std::vector<PendingWrite>& writes, const std::string& language) {
  refhost::WriteOptions options;
  options.language = language;
  options.caller = "ddhost";
  // Nobody answers a write's methods: a device that keeps refusing cannot hold them.
  options.exchangeLimit = static_cast<std::uint64_t>(kMaxExchanges);
  options.echo = [](const std::string& line) { std::cout << "  " << line << "\n" << std::flush; };
  // Printed before each method runs, with the value shown as ShownValue makes it.
  options.onStep = [](const refhost::Write& write, const std::string& method) {
    std::cout << "write " << write.name << " = " << refhost::ShownValue(write.name, write.value) << " through "
              << method << ":\n"
              << std::flush;
  };
  // Results follow the writes' order; once one is not taken, the later ones come back NotTried.
  const auto outcome = refhost::CarryOutWrites(session.host, session.model, writes, options);
  using Status = refhost::WriteResult::Status;
  for (const auto& result : outcome.results) {
    switch (result.status) {
      case Status::Written: break;
      case Status::Refused: std::cout << "  not written: " << result.message << "\n"; break;
      case Status::HeldInstead: std::cout << "  the device holds " << result.message << "\n"; break;
      // Only this status starts its line without indent, since no step was printed for it.
      case Status::NotTried: std::cout << "not tried: " << result.name << " (an earlier value was not taken)\n"; break;
    }
  }
  return outcome.AllWritten();
}

}  // namespace ddhost
