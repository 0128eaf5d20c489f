// The host's side of a command exchange: the command's description, asked from
// the component by number, turned into a frame of current values for the device,
// and the device's answer stored back into the value store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/device_frame.hpp"
#include "exchange/exchange_state.hpp"
#include "exchange/secrets.hpp"
#include "refhost/node.hpp"

namespace refhost {

struct ResponseCodeRow {
  std::int32_t code = 0;
  std::int32_t type = 0;
  std::string description;
};

// A command as the component describes it at this moment (index variables included).
struct CommandDescription {
  struct Transaction {
    std::int32_t number = 0;
    std::vector<Ptr<Node>> request;
    std::vector<Ptr<Node>> reply;
  };
  std::string name;
  std::int32_t number = 0;
  std::int32_t operation = 0;
  std::vector<Transaction> transactions;
  std::vector<ResponseCodeRow> codes;

  const ResponseCodeRow* Code(std::int32_t code) const;
  // "Command 42: Access restricted", in that language; a code the command does
  // not list is said to be none of its codes.
  std::string ResponseText(std::int32_t code, std::string_view language) const;
  // The transaction of that number; the only one when number is absent.
  const Transaction& Pick(std::optional<std::int32_t> number, std::string_view caller) const;
};

// Asks the component for the command of that number; an unknown number is an error.
CommandDescription DescribeCommand(const std::shared_ptr<ExchangeState>& state, std::int32_t number,
                                   std::string_view caller);

// The request field that selects array elements, if the transaction has one.
const Node* IndexField(const CommandDescription::Transaction& transaction);
// The name of the variable a data item refers to; "" when it refers to none.
std::string RefName(const Node& item);

// What the host shows of a variable's value: the access code never.
std::string ShownValue(std::string_view variable, const dd::Variant& value);

// The frame of one transaction with the current values of its request fields.
// A field that did not resolve, or a variable the host holds no value of, is an
// error: nothing is sent.
DeviceFrame BuildFrame(const ExchangeState& state, const CommandDescription& command,
                       const CommandDescription::Transaction& transaction, std::string_view caller);

// "-> command 145 transaction 1 (name): a=1, b=2"
std::string RequestLine(const CommandDescription& command, const DeviceFrame& frame);
// Stores the reply's fields (the two status fields included) in the value store;
// returns the line that shows them.
std::string StoreReply(ExchangeState& state, const CommandDescription::Transaction& transaction,
                       const DeviceAnswer& answer);

}  // namespace refhost
