// ddhost run: runs one method through the component against the simulated
// device, with scripted answers or at the terminal, and prints the dialogue, the
// exchanges and the device's state afterwards.
#include <termios.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <iostream>

#include "host/item_kind.hpp"
#include "refhost/command_exchange.hpp"
#include "refhost/simulated_device.hpp"
#include "tools/ddhost/commands.hpp"

namespace ddhost {
namespace {

template <class T>
std::optional<T> NumberOf(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

class DeviceOptionParser {
 public:
  explicit DeviceOptionParser(Session& session) : session_(session) {}

  void Parse(const std::string& option) {
    option_ = option;
    const auto eq = option.find('=');
    const auto key = option.substr(0, eq);
    const auto value = eq == std::string::npos ? std::string() : option.substr(eq + 1);
    if (eq == std::string::npos) Bad("takes KEY=VALUE");
    if (key == "silent") {
      options.silentExchanges = Whole(value, 0, 1000);
    } else if (key == "locked") {
      options.locked = Whole(value, 0, 1) == 1;
    } else if (key == "mode") {
      options.mode = Whole(value, 0, 2);
    } else if (key == "fixed-range") {
      const auto [low, high] = Pair<double>(value);
      if (!(low > 0 && low < high)) Bad("needs 0 < LO < HI");
      options.fixedLow = low;
      options.fixedHigh = high;
    } else if (key == "answer" || key == "answer-once") {
      const auto [command, code] = Pair<std::int32_t>(value);
      if (code < 0 || code > 255) Bad("takes a response code from 0 to 255");
      try {
        refhost::DescribeCommand(session_.host.SharedState(), command, "ddhost");
      } catch (const dd::Error&) {
        Bad("names no command of the device");
      }
      told.push_back({command, code, key == "answer-once"});
    } else {
      throw UsageError{"unknown device option '" + option + "' (options: " + std::string(kDeviceOptions) + ")"};
    }
  }

  refhost::DeviceOptions options;
  std::vector<refhost::ToldAnswer> told;

 private:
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
    const auto first = colon == std::string::npos ? std::nullopt : NumberOf<T>(text.substr(0, colon));
    const auto second = colon == std::string::npos ? std::nullopt : NumberOf<T>(text.substr(colon + 1));
    if (!first || !second) Bad("takes two numbers separated by ':'");
    return {*first, *second};
  }

  Session& session_;
  std::string option_;
};

// The terminal as it was before a hidden entry: an interrupt during the entry
// gives it back, so that the user's shell does not stay without echo.
termios gEchoing{};

void RestoreAndRaise(int signal) {
  tcsetattr(STDIN_FILENO, TCSANOW, &gEchoing);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// One line from the terminal per prompt; a secret entry is not echoed.
std::optional<std::string> AskTerminal(bool secret) {
  std::cout << "? " << std::flush;
  const bool hide = secret && tcgetattr(STDIN_FILENO, &gEchoing) == 0;
  constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  if (hide) {
    for (const int signal : kInterrupts) std::signal(signal, RestoreAndRaise);
    termios quiet = gEchoing;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  if (hide) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gEchoing);
    for (const int signal : kInterrupts) std::signal(signal, SIG_DFL);
    std::cout << "\n";
  }
  if (!read) return std::nullopt;
  return line;
}

void PrintDevice(const refhost::SimulatedDevice& device) {
  std::cout << "device:\n"
            << "  locked: " << (device.Locked() ? "yes" : "no") << "\n"
            << "  mode (manu_mode): " << device.Mode() << "\n"
            << "  fixed current: "
            << (device.FixedCurrentMode() ? dd::Variant::Double(device.FixedCurrent()).ToString() + " mA" : "off")
            << "\n"
            << "  configuration changed: " << (device.ConfigChanged() ? "yes" : "no") << "\n";
  if (device.Silent() > 0) std::cout << "  restarting: silent for " << device.Silent() << " more exchanges\n";
  const auto changed = device.Changed();
  std::cout << "  parameters changed:" << (changed.empty() ? " none" : "") << "\n";
  for (const auto& c : changed) {
    std::cout << "    " << c.name << ": " << refhost::ShownValue(c.name, c.before) << " -> "
              << refhost::ShownValue(c.name, c.after) << "\n";
  }
}

}  // namespace

int RunMethod(Session& session, const RunRequest& request) {
  const auto method = session.host.Items().Find(request.method, dd::Code(dd::ItemKind::Method));
  if (!method)
    throw UsageError{"no method named '" + request.method + "' is registered (see 'ddhost items --kind method')"};
  if (!request.language.empty() && !IsLanguageCode(request.language)) {
    throw UsageError{"--lang takes a two-letter language code such as de, not '" + request.language + "'"};
  }
  DeviceOptionParser parser(session);
  for (const auto& option : request.deviceOptions) parser.Parse(option);
  parser.options.accessCode = session.settings.deviceAccessCode;

  auto device = std::make_shared<refhost::SimulatedDevice>(parser.options, parser.told);
  session.host.AttachDevice(device);
  ConnectWith(session, request.settings);
  session.host.ReadDevice();

  auto& state = session.host.HostState();
  const auto firstMessage = state.diagnostics.size();
  state.answers.assign(request.answers.begin(), request.answers.end());
  state.language = request.language;
  state.echo = [](const std::string& line) { std::cout << "  " << line << "\n" << std::flush; };
  if (isatty(STDIN_FILENO)) {
    state.ask = [](const std::string&, bool secret) { return AskTerminal(secret); };
    state.sleepDelays = request.answers.empty();
  }

  std::cout << "run " << request.method << " against the simulated device:\n";
  dd::Ptr<dd::HostObject> obj = method;
  bool inAbort = false;
  session.model.ExecuteMethodBody(session.host.Kernel(), session.host.Model(), request.method, obj, inAbort);
  if (state.transcript.empty()) std::cout << "  (the component ran nothing)\n";
  if (!state.answers.empty()) std::cout << "unused answers: " << state.answers.size() << "\n";
  std::cout << "diagnostics:" << (state.diagnostics.size() == firstMessage ? " none" : "") << "\n";
  for (auto i = firstMessage; i < state.diagnostics.size(); ++i) std::cout << "  " << state.diagnostics[i] << "\n";
  PrintDevice(*device);
  return 0;
}

}  // namespace ddhost
