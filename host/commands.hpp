// Command objects: the command, its transactions, request and reply data items,
// and response codes (declared in host/host_members.def).
#pragma once

#include <cstdint>

#include "host/interfaces.hpp"

namespace dd {

enum class CommandOperation : std::int32_t { Read = 0, Write = 1, Command = 2 };
enum class DataItemKind : std::int32_t { Constant = 0, Reference = 1 };
enum class ResponseCodeType : std::int32_t {
  Success = 0,
  DataEntryWarning = 1,
  MiscWarning = 2,
  DataEntryError = 3,
  ModeError = 4,
  ProcessError = 5,
  MiscError = 6,
};

}  // namespace dd
