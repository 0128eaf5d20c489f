// The subcommands of ddhost. Each returns the process exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ddhost/session.hpp"
#include "tools/ddhost/wire.hpp"

namespace ddhost {

// A command-line mistake: reported as one line, exit status 2.
struct UsageError {
  std::string message;
};

// Gives variables current values from "VAR=VALUE" settings (an integer becomes a
// Long, a number with a decimal point a Double), then connects with them.
void ConnectWith(Session& session, const std::vector<std::string>& settings);
// Runs the computing operation that belongs to the item's kind; returns the
// validity where the kind has one.
std::optional<bool> Compute(Session& session, const dd::Ptr<refhost::ItemNode>& item, const std::string& name);

// A two-letter language code such as "de".
bool IsLanguageCode(std::string_view code);

int Overview(Session& session);
int Items(Session& session, const std::optional<std::string>& kind, bool json);
// Fills each named item in turn, in one session, after the --set values.
int Describe(Session& session, const std::vector<std::string>& names, const std::vector<std::string>& settings,
             bool json);
// Prints the menu tree below the menu NAME after the --set values, labels in the
// language of the code given ("" for the default text).
int Menu(Session& session, const std::string& name, const std::vector<std::string>& settings,
         const std::string& language);

// What --device takes, as the help and the errors list it.
inline constexpr std::string_view kDeviceOptions =
    "silent=N, answer=CMD:CODE, answer-once=CMD:CODE, fixed-range=LO:HI, locked=0|1, mode=0|1|2, delay=MS";

// The exchanges a run that nobody watches may make before the method is
// aborted (--max-exchanges); its abort methods get as many again.
inline constexpr std::int64_t kMaxExchanges = 1000;
// The exit status of a run the user interrupted (Ctrl-C), as a shell reports one.
inline constexpr int kInterruptedStatus = 130;

struct RunRequest {
  std::string method;
  std::vector<std::string> answers;
  std::vector<std::string> deviceOptions;
  std::string language;
  std::vector<std::string> settings;
  // None: kMaxExchanges, or no bound in an interactive run (a terminal, no --answer).
  std::optional<std::int64_t> maxExchanges;
};
// Runs the method against the simulated device and prints the dialogue, the
// exchanges and the device's state afterwards. The host aborts the method in
// the user's place at Ctrl-C, when the scripted answers run out without a
// terminal, and at the exchange bound: the status is then kInterruptedStatus,
// or 1 with a one-line message, after the device's state.
int RunMethod(Session& session, const RunRequest& request, const DeviceRequest& where);

// ddhost serve: the web API over this session on HOST:PORT until SIGINT or
// SIGTERM; prints the URL with its access token.
int Serve(Session& session, const std::string& listen, const std::string& language, const DeviceRequest& request);

}  // namespace ddhost
