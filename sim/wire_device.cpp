/*
 * Carries raw master frames to the simulated device and frames its answers. Answer decodes a frame
 * and checks the address against the device's own parameters. Choose then finds the command
 * description and the transaction meant. The request and reply are laid out from that description,
 * the decoded request is handed to SimulatedDevice::Exchange as a DeviceFrame, and the returned
 * values are encoded back. DeviceDescriptions keeps a separate reference host and data model:
 * Choose copies the device's parameters into it before describing a command, and it caches each
 * command's selectors and the factory values. RequestSecrets goes through the same decoding and
 * selection but only locates the access-code bytes.
 */
#include "sim/wire_device.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "exchange/command_exchange.hpp"
#include "exchange/master.hpp"
#include "exchange/wire_codec.hpp"
#include "host/error.hpp"
#include "host/item_kind.hpp"
#include "methods/host.hpp"
#include "refhost/list_node.hpp"
#include "refhost/model_objects.hpp"
#include "refhost/render_json.hpp"
#include "shell/dd_data_model.hpp"

namespace sim {

using namespace refhost;  // the device reads frames with the host's own tools

namespace {

// Passed to every description and layout call, so any error they raise names the device as its
// caller.
constexpr std::string_view kCaller = "SimulatedDevice";

// Response codes the device gives before it carries anything out.
constexpr std::uint8_t kInvalidSelection = 2;
constexpr std::uint8_t kTooFewBytes = 5;
constexpr std::uint8_t kDeviceSpecific = 6;
// Choose returns 0 for "no refusal", so none of these codes may be 0; a command number the
// description does not know gets kNotImplemented.
constexpr std::uint8_t kNotImplemented = 64;

// A value without a number reads as 0, and a float is truncated toward zero, so an unset device_id
// gives an address id of 0.
std::int64_t WholeParameter(const SimulatedDevice& device, std::string_view name) {
  return static_cast<std::int64_t>(device.Parameter(name).Number().value_or(0));
}

}  // namespace

// Holds the device-side host and model, with caches that are filled on first use and kept for the
// life of the object.
class DeviceDescriptions {
 public:
  RefHost host;
  // Built after host, because members are built in declaration order and the model is given host.
  dd::DDDataModel model{host, dd::ComponentSettings{}};

  // For a command of several transactions: each transaction's index variable
  // and the index values it admits.
  struct Selector {
    std::int32_t transaction = 0;
    std::string index;
    std::set<std::int64_t> admits;
  };
  // Keyed by command number, and filled by the first SelectorsOf call for that command.
  std::map<std::int32_t, std::vector<Selector>> selectors;

  // The host is set up with the model before any command is described.
  DeviceDescriptions() {
    host.InitAll(model);
    host.Connect(model);
  }

  const std::shared_ptr<State>& Shared() { return host.SharedState(); }

  // try_emplace makes only the first call build the list; later calls return it as cached, even
  // when it is empty. A transaction without an index field gets no selector. A missing IndexValues
  // list leaves admits empty, so that transaction can never be chosen.
  const std::vector<Selector>& SelectorsOf(const CommandDescription& command) {
    auto [it, added] = selectors.try_emplace(command.number);
    if (!added) return it->second;
    for (const auto& transaction : command.transactions) {
      const auto* field = IndexField(transaction);
      if (!field) continue;
      Selector selector{transaction.number, RefName(*field), {}};
      const auto item = host.Items().Find(selector.index, dd::Code(dd::ItemKind::Variable));
      const auto type = item ? item->Child("TypeInfo") : nullptr;
      const auto values = type ? std::dynamic_pointer_cast<ListNode>(type->Child("IndexValues")) : nullptr;
      if (values) {
        for (const auto& value : values->Items()) {
          if (const auto number = value.Number()) selector.admits.insert(static_cast<std::int64_t>(*number));
        }
      }
      it->second.push_back(std::move(selector));
    }
    return it->second;
  }

  // The command described with the index variable at that value, so that the
  // array fields resolve to the element it selects.
  CommandDescription DescribeAt(std::int32_t number, const std::string& index, std::int64_t value) {
    // Sets the value on this object's own host, not the master's, so that DescribeCommand resolves
    // array fields to that element; an empty index leaves the host as it is.
    if (!index.empty()) host.SetValue(index, dd::Variant::Long(static_cast<std::int32_t>(value)));
    return DescribeCommand(Shared(), number, kCaller);
  }

  // The element variable a transaction's reply carries last.
  static std::string ElementOf(const CommandDescription& command, std::int32_t transaction) {
    // Gives an empty name when no transaction has that number or its reply is empty, and Valid
    // then answers false.
    for (const auto& t : command.transactions) {
      if (t.number == transaction && !t.reply.empty()) return RefName(*t.reply.back());
    }
    return {};
  }

  // False when no variable carries that name, as well as when the model finds it invalid.
  bool Valid(const std::string& variable) {
    const auto item = host.Items().Find(variable, dd::Code(dd::ItemKind::Variable));
    auto obj = std::dynamic_pointer_cast<dd::IDDVariable>(item);
    return obj && model.ComputeVarValidity(host.Kernel(), host.Model(), variable, obj);
  }

  // Factory values in each parameter's own type, so that every reply frames:
  // texts empty, floats 0, an enumeration without 0 at its first entry.
  const std::vector<std::pair<std::string, dd::Variant>>& Factory() {
    // Computed on the first call only. The integer kinds get no entry, so they keep the device's
    // default of 0. For example, an enumeration listing 1, 2 and 3 starts at Long(1), while one
    // that lists 0 gets no entry.
    if (factoryFound) return factory;
    for (const auto& item : host.RegisteredItems()) {
      if (item->RefNode()->Kind() != dd::Code(dd::ItemKind::Variable)) continue;
      const auto name = item->RefNode()->Name();
      const auto object = RenderObject(*item);
      const auto type = object.find("TypeInfo");
      if (type == object.end() || !type->contains("Kind")) continue;
      switch (static_cast<WireKind>(type->at("Kind").get<int>())) {
        case WireKind::Float: factory.emplace_back(name, dd::Variant::Single(0.0f)); break;
        case WireKind::Double: factory.emplace_back(name, dd::Variant::Double(0.0)); break;
        case WireKind::Ascii:
        case WireKind::PackedAscii:
        case WireKind::Password: factory.emplace_back(name, dd::Variant::String("")); break;
        case WireKind::Enumerated: {
          const auto entries = type->find("EnumValues");
          if (entries == type->end() || !entries->is_array() || entries->empty()) break;
          bool zero = false;
          // An entry without "Value" counts as -1, so it never counts as the zero entry.
          for (const auto& entry : *entries) zero = zero || entry.value("Value", -1) == 0;
          if (!zero) factory.emplace_back(name, dd::Variant::Long(entries->front().value("Value", 0)));
          break;
        }
        default: break;
      }
    }
    factoryFound = true;
    return factory;
  }
  std::vector<std::pair<std::string, dd::Variant>> factory;
  bool factoryFound = false;
};

std::shared_ptr<DeviceDescriptions> MakeDeviceDescriptions() { return std::make_shared<DeviceDescriptions>(); }

// A null descriptions argument builds a fresh set. The factory values are pushed into the device
// here, before any exchange.
WireDevice::WireDevice(std::shared_ptr<SimulatedDevice> device, std::shared_ptr<DeviceDescriptions> descriptions)
    : device_(std::move(device)), session_(descriptions ? std::move(descriptions) : MakeDeviceDescriptions()) {
  for (const auto& [name, value] : session_->Factory()) device_->Factory(name, value);
}

WireDevice::~WireDevice() = default;

// The manufacturer id's low 6 bits fill the high byte and device_type fills the low byte:
// manufacturer_id 0x1A with device_type 0x05 gives 0x1A05. The device id keeps 24 bits.
hart::Address WireDevice::LongAddress() const {
  hart::Address address;
  address.isLong = true;
  address.deviceType = static_cast<std::uint16_t>((WholeParameter(*device_, "manufacturer_id") & 0x3F) << 8 |
                                                  (WholeParameter(*device_, "device_type") & 0xFF));
  address.deviceId = static_cast<std::uint32_t>(WholeParameter(*device_, "device_id") & 0xFFFFFF);
  return address;
}

// On 0, command holds the description and chosen holds the transaction number; otherwise the
// result is the refusal code.
std::uint8_t WireDevice::Choose(const hart::Frame& in, CommandDescription& command, std::int32_t& chosen) {
  auto& session = *session_;
  try {
    command = DescribeCommand(session.Shared(), in.command, kCaller);
  } catch (const dd::Error&) {
    return kNotImplemented;
  }
  // With no transactions chosen is 0, and with exactly one it is that transaction, whatever the
  // data holds.
  chosen = command.transactions.empty() ? 0 : command.transactions.front().number;
  if (command.transactions.size() <= 1) return 0;
  // A command of several transactions tells them apart by the index it carries.
  // Index values mean different parameters in different configurations, as in
  // the real device: of the transactions that admit the index, the one whose
  // element is valid with the device's parameters is meant.
  const auto& selectors = session.SelectorsOf(command);
  if (in.dataSize < 1 || selectors.empty()) return kTooFewBytes;
  // Only the first data byte selects, so index values range from 0 to 255.
  const std::int64_t value = in.data[0];
  std::vector<const DeviceDescriptions::Selector*> candidates;
  for (const auto& selector : selectors) {
    if (selector.admits.contains(value)) candidates.push_back(&selector);
  }
  if (candidates.empty()) return kInvalidSelection;
  const auto* pick = candidates.front();
  // The current parameters are copied first, so validity reflects the device as it is now. The
  // first candidate whose element is valid wins; if none is valid, the first candidate that admits
  // the index is kept.
  if (candidates.size() > 1) {
    for (const auto& [name, parameter] : device_->Parameters()) session.host.SetValue(name, parameter);
    for (const auto* candidate : candidates) {
      const auto described = session.DescribeAt(command.number, candidate->index, value);
      if (session.Valid(DeviceDescriptions::ElementOf(described, candidate->transaction))) {
        pick = candidate;
        break;
      }
    }
  }
  chosen = pick->transaction;
  // Described again at the picked index, so the layouts the caller builds use that element.
  command = session.DescribeAt(command.number, pick->index, value);
  return 0;
}

// Any decoding, selection or layout failure gives an empty list.
std::vector<SecretBytes> WireDevice::RequestSecrets(std::span<const std::uint8_t> request) {
  hart::Frame in;
  if (hart::Decode(request, in, nullptr, 0).error != hart::Error::None) return {};
  if (in.type != hart::FrameType::MasterToSlave) return {};
  CommandDescription command;
  std::int32_t chosen = 0;
  if (Choose(in, command, chosen) != 0) return {};
  try {
    const auto& transaction = command.Pick(chosen, kCaller);
    return SecretsOf(LayoutOf(session_->Shared(), command, transaction, false, kCaller), request);
  } catch (const dd::Error&) {
    return {};
  }
}

bool WireDevice::Answer(std::span<const std::uint8_t> request, hart::FrameBytes& reply) {
  // A slow device or line: every request waits before anything is read.
  if (const auto delay = device_->Options().delayMs; delay > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  }
  hart::Frame in;
  if (hart::Decode(request, in, nullptr, 0).error != hart::Error::None) return false;
  if (in.type != hart::FrameType::MasterToSlave) return false;
  // A long address must match LongAddress; a short one must equal the polling_address parameter.
  if (in.address.isLong ? !in.address.SameDevice(LongAddress())
                        : in.address.pollingAddress != WholeParameter(*device_, "polling_address")) {
    return false;
  }

  hart::Frame out;
  out.type = hart::FrameType::SlaveToMaster;
  out.address = in.address;
  out.address.burst = false;
  out.command = in.command;
  // Encodes whatever out holds at that moment, data included, and answers false if encoding fails.
  const auto send = [&](const DeviceAnswer& answer) {
    out.responseCode = answer.responseCode;
    out.deviceStatus = answer.deviceStatus;
    const auto encoded = hart::Encode(out, reply.bytes, 0);
    reply.size = encoded.size;
    return encoded.error == hart::Error::None;
  };
  // Reject gives nothing while the device restarts, and then no reply is sent.
  const auto refuse = [&](std::uint8_t code) {
    const auto answer = device_->Reject(code);
    return answer && send(*answer);
  };

  auto& session = *session_;
  CommandDescription command;
  std::int32_t chosen = 0;
  if (const auto refusal = Choose(in, command, chosen)) return refuse(refusal);

  DeviceFrame frame;
  frame.command = command.number;
  frame.transaction = chosen;
  frame.operation = command.operation;
  // Copies the command's response-code table, so the device knows which codes exist and their
  // types.
  for (const auto& row : command.codes) frame.codes.emplace_back(row.code, row.type);
  WireLayout replyLayout;
  try {
    const auto& transaction = command.Pick(chosen, kCaller);
    const auto requestLayout = LayoutOf(session.Shared(), command, transaction, false, kCaller);
    replyLayout = LayoutOf(session.Shared(), command, transaction, true, kCaller);
    // Data shorter than the request layout is refused; extra bytes are accepted and ignored.
    if (in.dataSize < requestLayout.size) return refuse(kTooFewBytes);
    frame.request = DecodeFields(requestLayout, in.Data(), "command " + std::to_string(command.number), kCaller);
    for (const auto& field : requestLayout.fields) {
      if (field.isIndex) frame.index.push_back(field.variable);
    }
    for (const auto& field : replyLayout.fields) {
      if (!field.variable.empty()) frame.reply.push_back(field.variable);
    }
  } catch (const dd::Error&) {
    // A transaction the device's own description cannot lay out.
    return refuse(kDeviceSpecific);
  }

  const auto answer = device_->Exchange(frame);
  if (!answer) return false;
  // Data goes out only with a response code that the command marks as carrying data; otherwise
  // dataSize stays 0.
  if (CarriesData(command, answer->responseCode)) {
    try {
      EncodeFields(replyLayout, answer->values, out.data, kCaller);
      out.dataSize = static_cast<std::uint8_t>(replyLayout.size);
    } catch (const dd::Error&) {
      // A parameter the reply cannot carry: the device says so rather than send half a reply.
      DeviceAnswer failed = *answer;
      // Keeps the device status and replaces only the response code.
      failed.responseCode = kDeviceSpecific;
      out.dataSize = 0;
      return send(failed);
    }
  }
  return send(*answer);
}

}  // namespace sim
