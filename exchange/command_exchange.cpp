/*
 * Runs the host's side of a command exchange. A command number is mapped to its name by describing
 * every registered command once. DescribeCommand then asks the component afresh and copies the
 * node tree into a plain CommandDescription. Callers pick a transaction and build a DeviceFrame
 * from the values in state. StoreReply writes the device's answer back into those values.
 * RequestLine and StoreReply produce the log lines, masking the access code through ShownValue.
 */
#include "exchange/command_exchange.hpp"

#include <cstdio>
#include <map>

#include "host/commands.hpp"
#include "host/item_kind.hpp"
#include "refhost/command_objects.hpp"
#include "refhost/list_node.hpp"
#include "refhost/multilingual.hpp"

namespace refhost {
namespace {

[[noreturn]] void Fail(std::string_view caller, const std::string& message) {
  throw dd::Error(dd::hresult::kFail, std::string(caller), message);
}

// A missing property reads as 0.
std::int32_t LongOf(const Node& node, std::string_view property) {
  const auto* slot = node.Find(property);
  return slot ? slot->value.AsLong() : 0;
}

std::vector<Ptr<Node>> NodesOf(const Node& node, std::string_view property) {
  const auto list = std::dynamic_pointer_cast<ListNode>(node.Child(property));
  // A property that is missing or not a list yields no nodes.
  return list ? list->Nodes() : std::vector<Ptr<Node>>{};
}

// A fresh command object for every question, so that the component appends its
// transactions to an empty list. What the component reports about transactions
// other than the one sent is not the run's business: a field of the sent one that
// does not resolve stops the exchange with an error instead.
Ptr<HartCommandNode> Describe(const std::shared_ptr<ExchangeState>& state, const std::string& name,
                              std::string_view caller) {
  if (!state->describeCommand) Fail(caller, "the host has no component to ask for command descriptions");
  auto command = std::make_shared<HartCommandNode>(state);
  Ptr<dd::IDDHartCommand> obj = command;
  // Diagnostics appended during the call are dropped by cutting the list back to its earlier
  // length.
  const auto reported = state->diagnostics.size();
  state->describeCommand(name, obj);
  state->diagnostics.resize(reported);
  return command;
}

// The registered commands' numbers, found once: numbers do not change. Kept
// only when every command answered, so that a failed search is made again.
const std::string& CommandName(const std::shared_ptr<ExchangeState>& state, std::int32_t number,
                               std::string_view caller) {
  auto& names = state->commandNames;
  // Empty means never searched, or the last search threw before the assignment below; a device
  // with no commands is searched each time.
  if (names.empty()) {
    const auto items = state->items.lock();
    if (!items) Fail(caller, "the host has no component model");
    std::map<std::int32_t, std::string> found;
    for (const auto& item : items->All()) {
      const auto ref = item->RefNode();
      if (ref->Kind() != dd::Code(dd::ItemKind::Command)) continue;
      // If two commands report the same number, emplace keeps the first one's name.
      found.emplace(LongOf(*Describe(state, ref->Name(), caller), "Number"), ref->Name());
    }
    names = std::move(found);
  }
  const auto it = names.find(number);
  if (it == names.end()) {
    throw dd::Error(dd::hresult::kInvalidArg, std::string(caller),
                    "the device has no command " + std::to_string(number));
  }
  return it->second;
}

Ptr<ItemRefNode> RefOf(const Node& item) { return std::dynamic_pointer_cast<ItemRefNode>(item.Child("Ref")); }

std::string Hex(std::uint8_t byte) {
  char text[8];
  // 5 gives "0x05"; eight chars hold "0xFF" and the terminator.
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

template <class Pairs>
std::string Fields(const Pairs& fields) {
  std::string out;
  // For a=1 and b=2 this gives ": a=1, b=2"; no fields give "".
  for (const auto& [name, value] : fields) out += (out.empty() ? ": " : ", ") + name + "=" + ShownValue(name, value);
  return out;
}

}  // namespace

const ResponseCodeRow* CommandDescription::Code(std::int32_t code) const {
  for (const auto& row : codes) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

std::string CommandDescription::ResponseText(std::int32_t code, std::string_view language) const {
  const auto* row = Code(code);
  // An unlisted code 7 gives "Command 42: response code 7, not one of the command's codes".
  return "Command " + std::to_string(number) + ": " +
         (row ? PickLanguage(row->description, language)
              : "response code " + std::to_string(code) + ", not one of the command's codes");
}

const CommandDescription::Transaction& CommandDescription::Pick(std::optional<std::int32_t> wanted,
                                                                std::string_view caller) const {
  const auto what = "command " + std::to_string(number);
  if (!wanted) {
    // Without a number, zero transactions is an error as well as several.
    if (transactions.size() != 1) {
      throw dd::Error(dd::hresult::kInvalidArg, std::string(caller),
                      what + " has " + std::to_string(transactions.size()) + " transactions: name one");
    }
    return transactions.front();
  }
  for (const auto& transaction : transactions) {
    if (transaction.number == *wanted) return transaction;
  }
  throw dd::Error(dd::hresult::kInvalidArg, std::string(caller),
                  what + " has no transaction " + std::to_string(*wanted));
}

CommandDescription DescribeCommand(const std::shared_ptr<ExchangeState>& state, std::int32_t number,
                                   std::string_view caller) {
  CommandDescription out;
  // The name is looked up first, so an unknown number fails before the command is described.
  out.name = CommandName(state, number, caller);
  const auto command = Describe(state, out.name, caller);
  out.number = LongOf(*command, "Number");
  out.operation = LongOf(*command, "Operation");
  for (const auto& transaction : NodesOf(*command, "Transactions")) {
    out.transactions.push_back(
        {LongOf(*transaction, "Number"), NodesOf(*transaction, "Request"), NodesOf(*transaction, "Reply")});
  }
  for (const auto& code : NodesOf(*command, "ResponseCodes")) {
    const auto* text = code->Find("Description");
    out.codes.push_back(
        {LongOf(*code, "Code"), LongOf(*code, "Type"), text ? std::string(text->value.AsString()) : std::string()});
  }
  return out;
}

const Node* IndexField(const CommandDescription::Transaction& transaction) {
  for (const auto& item : transaction.request) {
    if (const auto* index = item->Find("IsIndex"); index && index->value.AsBoolean()) return item.get();
  }
  return nullptr;
}

std::string RefName(const Node& item) {
  const auto ref = RefOf(item);
  return ref ? ref->Name() : std::string();
}

std::string ShownValue(std::string_view variable, const dd::Variant& value) {
  return variable == kAccessCodeParameter ? std::string(kMasked) : value.ToString();
}

DeviceFrame BuildFrame(const ExchangeState& state, const CommandDescription& command,
                       const CommandDescription::Transaction& transaction, std::string_view caller) {
  DeviceFrame frame;
  frame.command = command.number;
  frame.transaction = transaction.number;
  frame.operation = command.operation;
  for (const auto& row : command.codes) frame.codes.emplace_back(row.code, row.type);
  // Fields are numbered from 1 in messages, and reply fields keep their position, so reply[2] is
  // reported as field 3.
  const auto where = [&](const char* list, std::size_t field) {
    return "command " + std::to_string(command.number) + " transaction " + std::to_string(transaction.number) + " " +
           list + " field " + std::to_string(field + 1);
  };
  for (std::size_t i = 0; i < transaction.request.size(); ++i) {
    const auto& item = *transaction.request[i];
    // Constant items refer to no variable and are left out of the frame.
    if (LongOf(item, "DataKind") == static_cast<std::int32_t>(dd::DataItemKind::Constant)) continue;
    const auto ref = RefOf(item);
    if (!ref) Fail(caller, where("request", i) + " refers to no variable: nothing was sent");
    const auto value = state.values.find(ref->Name());
    // One missing value fails the whole frame; no partial frame is returned.
    if (value == state.values.end()) Fail(caller, where("request", i) + ": the host holds no value of " + ref->Name());
    frame.request.emplace_back(ref->Name(), value->second);
    // An index field stays in request and is also named in index.
    if (const auto* index = item.Find("IsIndex"); index && index->value.AsBoolean()) frame.index.push_back(ref->Name());
  }
  // The reply opens with the response code and the device status.
  for (std::size_t i = 2; i < transaction.reply.size(); ++i) {
    const auto& item = *transaction.reply[i];
    if (LongOf(item, "DataKind") == static_cast<std::int32_t>(dd::DataItemKind::Constant)) continue;
    const auto ref = RefOf(item);
    if (!ref) Fail(caller, where("reply", i) + " refers to no variable: nothing was sent");
    // Only names are listed; the values come later from the device's answer.
    frame.reply.push_back(ref->Name());
  }
  return frame;
}

std::string RequestLine(const CommandDescription& command, const DeviceFrame& frame) {
  return "-> command " + std::to_string(command.number) + " transaction " + std::to_string(frame.transaction) + " (" +
         command.name + ")" + Fields(frame.request);
}

std::string StoreReply(ExchangeState& state, const CommandDescription::Transaction& transaction,
                       const DeviceAnswer& answer) {
  const auto codes =
      "<- response code " + std::to_string(answer.responseCode) + ", device status " + Hex(answer.deviceStatus);
  // An error reply carries no data: what the host holds stays as it was.
  if (!answer.carriesData) return codes + " (no data)";
  // The response code and status go to the variables of the first two reply items, as Long.
  const std::uint8_t status[] = {answer.responseCode, answer.deviceStatus};
  // A reply with fewer than two items stores only what it has.
  for (std::size_t i = 0; i < 2 && i < transaction.reply.size(); ++i) {
    if (const auto ref = RefOf(*transaction.reply[i])) state.values[ref->Name()] = dd::Variant::Long(status[i]);
  }
  // Answer values overwrite whatever the store held under the same name.
  for (const auto& [name, value] : answer.values) state.values[name] = value;
  return codes + Fields(answer.values);
}

}  // namespace refhost
