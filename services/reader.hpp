// Reading variables from the device as a host does: each variable through a
// read command that carries it, in as few exchanges as cover them all.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "methods/state.hpp"

namespace dd {
class DDDataModel;
}

namespace refhost {

class RefHost;

// One exchange of the plan: a read command's transaction, with the index value
// it selects where the transaction has an index.
struct ReadUnit {
  std::int32_t command = 0;
  std::int32_t transaction = 0;
  std::string index;  // the index variable, "" for none
  std::int32_t indexValue = 0;
  // The device gives this index value another meaning in another configuration
  // (another transaction admits it too): read only when its element is valid.
  bool ambiguous = false;
  std::vector<std::string> variables;  // what its reply carries
  bool forced = false;                 // it carries a variable no other exchange carries
};

// Every variable a read command carries, each with the exchanges that carry it.
struct ReadPlan {
  std::vector<ReadUnit> units;          // the chosen exchanges, in command order
  std::vector<std::string> unreadable;  // asked for, but no read command carries them
};

// Every exchange of every read command, with what each carries.
std::vector<ReadUnit> ReadExchanges(RefHost& host);
// No plan covers the variables in fewer exchanges: the exchanges that alone
// carry one of them, plus what the rest need at the most any other exchange
// covers of them.
std::int32_t LowerBound(const std::vector<ReadUnit>& exchanges, const std::vector<std::string>& variables);

// Plans the exchanges that cover the variables (all readable ones when empty):
// a variable carried by one exchange only takes it, the rest go greedily to the
// exchange that covers most of what is left.
ReadPlan PlanReads(RefHost& host, const std::vector<std::string>& wanted);
// All variables some read command carries, in registration order.
std::vector<std::string> ReadableVariables(RefHost& host);

// Why an exchange of an index the configuration gives another meaning was left out.
inline constexpr std::string_view kOtherMeaning = "its index means another parameter in the device's configuration";

struct ReadOutcome {
  std::int32_t exchanges = 0;  // exchanges made (retries included)
  std::int32_t planned = 0;    // exchanges of the plan carried out (retries aside)
  // Of those, the ones no plan can do without (ReadUnit::forced): when they are
  // all, no plan is smaller.
  std::int32_t forced = 0;
  std::int32_t skipped = 0;       // exchanges of the plan left out: their element is not valid
  std::vector<std::string> read;  // the variables read, in plan order
  // Variables not read, with the reason ("no answer", "response code 2",
  // "not valid in the device's configuration").
  std::map<std::string, std::string> notRead;
};

// Carries the plan out through the host's link, storing every reply. Ambiguous
// exchanges come last, once the values they depend on are in.
// Told before each exchange of the plan (done so far, all planned); false stops
// the read there, and what is left is "not read (cancelled)".
using ReadStep = std::function<bool(std::int32_t done, std::int32_t total)>;
ReadOutcome ReadFromDevice(RefHost& host, dd::DDDataModel& model, const ReadPlan& plan, const ReadStep& step = {});

}  // namespace refhost
