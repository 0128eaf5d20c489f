// What the exchange keeps beside the object model: the road to the device and
// its address, the command descriptions asked of the component, the wire types
// found, and the outcome of the latest exchange.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "exchange/wire_type.hpp"
#include "hart/frame.hpp"
#include "hart/link.hpp"
#include "refhost/state.hpp"

namespace refhost {

struct ExchangeState : ModelState {
  // The component, asked for command descriptions while a method runs (set by
  // RefHost::InitAll), the command names by number as found, and the device the
  // exchanges reach (none: no device answers).
  std::function<void(const std::string& name, dd::Ptr<dd::IDDHartCommand>& obj)> describeCommand;
  std::map<std::int32_t, std::string> commandNames;
  // The component, asked for a variable's type when the host has not asked for
  // it yet; the wire types found (a variable's kind and size never change).
  std::function<void(const std::string& name, dd::Ptr<dd::IDDVariable>& obj)> describeVariable;
  std::map<std::string, WireType, std::less<>> wireTypes;
  // The road to the device (none: no device answers) and its address: a short
  // frame to polling address 0 until the identity command's reply gives the long
  // address.
  std::shared_ptr<hart::Link> link;
  hart::Address deviceAddress;
  // The outcome of the latest exchange, as a host reports it after a write.
  struct LastReply {
    std::int32_t command = -1;  // -1: no exchange yet
    bool answered = false;
    std::uint8_t responseCode = 0;
    bool carriedData = false;
  } lastReply;
  // Every frame sent and received, decoded, as --trace shows it.
  std::function<void(const std::string& line)> trace;
};

}  // namespace refhost
