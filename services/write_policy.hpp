// The one way the host writes values to the device, whatever face asked: every
// value is checked before anything is sent, then each is written in order
// through its post-edit methods; the first value the device does not take stops
// the rest, and the store goes back to what the device holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/variant.hpp"
#include "refhost/render_json.hpp"

namespace dd {
class DDDataModel;
}

namespace refhost {

class RefHost;

// What the component says of writing a variable now: its description, the
// post-edit methods that carry a value to the device, or why it cannot be
// written (unknown, not valid in the configuration, read-only, no method).
struct Writability {
  Json object;
  std::vector<std::string> methods;
  std::string refusal;  // "" when it can be written
};
Writability CheckWritable(RefHost& host, dd::DDDataModel& model, const std::string& name);

// A value checked against its variable, and the methods that write it.
struct Write {
  std::string name;
  dd::Variant value;
  std::vector<std::string> methods;
};

// Checks typed values as one request: each against its variable as the
// component describes it with the values before it in place (a mode written
// first makes the variables of that mode valid), nothing sent. The store is
// left as it was. The refusal names the variable; the access code's value is
// never repeated.
struct CheckedWrites {
  std::vector<Write> writes;
  std::string refused;  // the variable refused, "" when all are accepted
  std::string refusal;  // why
};
CheckedWrites CheckWrites(RefHost& host, dd::DDDataModel& model,
                          const std::vector<std::pair<std::string, std::string>>& typed, const std::string& language);

struct WriteResult {
  enum class Status { Written, HeldInstead, Refused, NotTried };
  std::string name;
  Status status = Status::NotTried;
  // Refused: why (the device's response text, or what failed); HeldInstead: the
  // value the device holds, as shown.
  std::string message;
};
struct WriteOutcome {
  std::vector<WriteResult> results;  // one per write, in order
  bool AllWritten() const;
};

struct WriteOptions {
  std::string language;
  std::string_view caller = "ddhost";
  std::uint64_t exchangeLimit = 1000;                 // a post-edit method nobody answers may not loop for ever
  std::function<void(const std::string& line)> echo;  // the methods' transcript lines
  // Before each post-edit method runs.
  std::function<void(const Write& write, const std::string& method)> onStep;
};

// Writes in order; a refusal (or a value the device holds instead) stops the
// rest, which are reported as not tried.
WriteOutcome CarryOutWrites(RefHost& host, dd::DDDataModel& model, const std::vector<Write>& writes,
                            const WriteOptions& options);

}  // namespace refhost
