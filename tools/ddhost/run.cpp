// ddhost run: runs one method through the component against the simulated
// device, with scripted answers or at the terminal, and prints the dialogue, the
// exchanges and the device's state afterwards.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <iostream>
#include <iterator>

#include "exchange/command_exchange.hpp"
#include "host/item_kind.hpp"
#include "methods/method_run.hpp"
#include "sim/simulated_device.hpp"
#include "tools/ddhost/commands.hpp"
#include "tools/ddhost/wire.hpp"

namespace ddhost {
namespace {

// The terminal as it was before a hidden entry, while one is in progress: a
// signal that ends ddhost gives it back first, so that the user's shell does not
// stay without echo.
termios gEchoing{};
volatile std::sig_atomic_t gHiding = 0;

// Ctrl-C during a run: the first asks the builtins to abort the method, the
// second quits at once.
std::atomic<int> gInterrupts{0};
static_assert(std::atomic<int>::is_always_lock_free, "the interrupt is set from a signal handler");

void RestoreAndRaise(int signal) {
  if (gHiding) tcsetattr(STDIN_FILENO, TCSANOW, &gEchoing);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void OnInterrupt(int signal) {
  if (gInterrupts.fetch_add(1) > 0) RestoreAndRaise(signal);
}

void Handle(int signal, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Output is not cut short by the signal; the terminal read polls instead.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, previous);
}

// Watches Ctrl-C while the method runs; the previous handling comes back after.
class InterruptWatch {
 public:
  InterruptWatch() { Handle(SIGINT, OnInterrupt, &previous_); }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
  ~InterruptWatch() { sigaction(SIGINT, &previous_, nullptr); }

 private:
  struct sigaction previous_ {};
};

// One line typed at the terminal; nothing at the end of input or when the user
// interrupts. The wait polls, so that an interrupt is seen within a moment.
std::optional<std::string> ReadLine(int interruptsBefore) {
  std::string line;
  for (;;) {
    if (gInterrupts.load() != interruptsBefore) return std::nullopt;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    constexpr int kPollMs = 100;
    const int ready = poll(&input, 1, kPollMs);
    if (ready < 0 && errno != EINTR) return std::nullopt;
    if (ready <= 0) continue;
    char c = 0;
    const auto n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return line.empty() ? std::nullopt : std::optional(line);
    if (c == '\n') return line;
    line += c;
  }
}

// One line from the terminal per prompt; a secret entry is not echoed. `taken`:
// the interrupts the run has acted on already, so that one that came just
// before the prompt still ends it.
std::optional<std::string> AskTerminal(bool secret, int taken) {
  std::cout << "? " << std::flush;
  const bool hide = secret && tcgetattr(STDIN_FILENO, &gEchoing) == 0;
  constexpr int kEnding[] = {SIGTERM, SIGHUP, SIGQUIT};
  struct sigaction previous[std::size(kEnding)]{};
  if (hide) {
    gHiding = 1;
    for (std::size_t i = 0; i < std::size(kEnding); ++i) Handle(kEnding[i], RestoreAndRaise, &previous[i]);
    termios quiet = gEchoing;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  const int interrupts = taken;
  auto line = ReadLine(interrupts);
  if (hide) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gEchoing);
    gHiding = 0;
    for (std::size_t i = 0; i < std::size(kEnding); ++i) sigaction(kEnding[i], &previous[i], nullptr);
  }
  // The line the user typed ended without a newline.
  if (hide || gInterrupts.load() != interrupts) std::cout << "\n";
  return line;
}

}  // namespace

int RunMethod(Session& session, const RunRequest& request, const DeviceRequest& where) {
  const auto method = session.host.Items().Find(request.method, dd::Code(dd::ItemKind::Method));
  if (!method)
    throw UsageError{"no method named '" + request.method + "' is registered (see 'ddhost items --kind method')"};
  if (!request.language.empty() && !IsLanguageCode(request.language)) {
    throw UsageError{"--lang takes a two-letter language code such as de, not '" + request.language + "'"};
  }
  if (request.maxExchanges && *request.maxExchanges <= 0) {
    throw UsageError{"--max-exchanges takes a whole number from 1, not " + std::to_string(*request.maxExchanges)};
  }
  auto deviceRequest = where;
  deviceRequest.deviceOptions = request.deviceOptions;
  ConnectWith(session, request.settings);
  const auto device = AttachDevice(session, deviceRequest);
  ReadOnConnect(session, deviceRequest);

  auto& state = session.host.HostState();
  const auto firstMessage = state.diagnostics.size();
  refhost::RunHooks hooks;
  hooks.answers.assign(request.answers.begin(), request.answers.end());
  hooks.language = request.language;
  hooks.echo = [](const std::string& line) { std::cout << "  " << line << "\n" << std::flush; };
  const bool terminal = isatty(STDIN_FILENO) != 0;
  const bool interactive = terminal && request.answers.empty();
  if (terminal) {
    hooks.ask = [&state](const std::string&, bool secret) { return AskTerminal(secret, state.interruptTaken ? 1 : 0); };
    hooks.sleepDelays = interactive;
  }
  // A person at the terminal can stop a run; nobody stops a script's.
  hooks.exchangeLimit = static_cast<std::uint64_t>(request.maxExchanges.value_or(interactive ? 0 : kMaxExchanges));
  hooks.interrupt = &gInterrupts;
  const refhost::MethodRun run(state, std::move(hooks));

  std::cout << "run " << request.method << " against "
            << (device ? std::string("the simulated device") : session.host.HostState().link->Name()) << ":\n";
  dd::Ptr<dd::HostObject> obj = method;
  bool inAbort = false;
  {
    const InterruptWatch watch;
    session.model.ExecuteMethodBody(session.host.Kernel(), session.host.Model(), request.method, obj, inAbort);
  }
  if (state.transcript.empty()) std::cout << "  (the component ran nothing)\n";
  if (!state.answers.empty()) std::cout << "unused answers: " << state.answers.size() << "\n";
  const auto limit = state.exchangeLimit;
  std::cout << "diagnostics:" << (state.diagnostics.size() == firstMessage ? " none" : "") << "\n";
  for (auto i = firstMessage; i < state.diagnostics.size(); ++i) std::cout << "  " << state.diagnostics[i] << "\n";
  if (device) PrintDevice(*device);
  std::cout << std::flush;
  using Abort = refhost::State::HostAbort;
  switch (state.hostAbort) {
    case Abort::None: return 0;
    case Abort::Interrupted:
      std::cerr << "ddhost: interrupted: " << request.method << " was aborted\n";
      return kInterruptedStatus;
    case Abort::AnswersRanOut:
      std::cerr << "ddhost: the scripted answers ran out: " << request.method << " was aborted (see --answer)\n";
      return 1;
    case Abort::ExchangeLimit:
      std::cerr << "ddhost: " << request.method << " was aborted after " << limit
                << " exchanges (see --max-exchanges)\n";
      return 1;
  }
  return 1;
}

}  // namespace ddhost
