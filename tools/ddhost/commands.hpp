// The subcommands of ddhost. Each returns the process exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/ddhost/session.hpp"

namespace ddhost {

// A command-line mistake: reported as one line, exit status 2.
struct UsageError {
  std::string message;
};

int Overview(Session& session);
int Items(Session& session, const std::optional<std::string>& kind, bool json);
// Fills each named item in turn, in one session, after the --set values.
int Describe(Session& session, const std::vector<std::string>& names, const std::vector<std::string>& settings,
             bool json);

}  // namespace ddhost
