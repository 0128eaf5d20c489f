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
int Describe(Session& session, const std::string& name, const std::vector<std::string>& settings, bool json);

}  // namespace ddhost
