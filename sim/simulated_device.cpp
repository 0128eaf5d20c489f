/*
 * Simulates the device's side of each exchange from a parameter map: stored writes, an access code
 * that locks and unlocks, a fixed-current mode and restarts. Exchange first honours silence after
 * a restart and any told response code. It then lets Apply carry the command out and builds the
 * reply from the parameters and the status byte. It restarts last, if the outcome asks for it.
 * initial_ holds factory values, params_ the current ones, and start_ the values at construction,
 * which Changed compares against.
 */
#include "sim/simulated_device.hpp"

#include <algorithm>
#include <string>

#include "host/commands.hpp"
#include "host/error.hpp"

namespace sim {
namespace {

using dd::Variant;

constexpr std::string_view kModeParameter = "manu_mode";
constexpr std::string_view kResetParameter = "manu_reset_device";
// A reset value of 2 also brings every parameter back to its initial value at the restart; any
// other nonzero value only restarts.
constexpr std::int32_t kGeneralReset = 2;

// Command numbers with a behaviour of their own.
constexpr std::int32_t kResetConfigChanged = 38;
constexpr std::int32_t kFixedCurrent = 40;
constexpr std::int32_t kMasterReset = 42;

// Response codes the device gives itself.
constexpr std::uint8_t kTooHigh = 3;
constexpr std::uint8_t kTooLow = 4;
constexpr std::uint8_t kTooFewBytes = 5;
constexpr std::uint8_t kWriteProtected = 7;
constexpr std::uint8_t kAccessRestricted = 16;

const Variant* Field(const DeviceFrame& frame, std::string_view name) {
  for (const auto& [field, value] : frame.request) {
    if (field == name) return &value;
  }
  return nullptr;
}

bool IsIndex(const DeviceFrame& frame, std::string_view name) {
  return std::find(frame.index.begin(), frame.index.end(), name) != frame.index.end();
}

// Kind counts as well as text, so a Long and a Single that print alike still differ.
bool Same(const Variant& a, const Variant& b) { return a.Kind() == b.Kind() && a.ToString() == b.ToString(); }

}  // namespace

SimulatedDevice::SimulatedDevice(DeviceOptions options, std::span<const ToldAnswer> told)
    : options_(options), locked_(options.locked) {
  // Identity as the description's file names it (manufacturer 0x11, device type 0x93, revision 2).
  initial_ = {
      {"manufacturer_id", Variant::Long(17)},
      {"device_type", Variant::Long(0x93)},
      {"request_preambles", Variant::Long(5)},
      {"universal_revision", Variant::Long(5)},
      {"transmitter_revision", Variant::Long(2)},
      {"software_revision", Variant::Long(30)},
      {"hardware_revision", Variant::Long(1)},
      {"physical_signaling_code", Variant::Long(0)},
      {"device_flags", Variant::Long(0)},
      {"device_id", Variant::Long(4711)},
      {"tag", Variant::String("COND-01")},
      {"descriptor", Variant::String("CONDUCTIVITY")},
      {"message", Variant::String("")},
      {"polling_address", Variant::Long(0)},
      {"meas_analog_value", Variant::Single(12.0f)},
      {"manu_meas_value_main", Variant::Single(1.25f)},
      {"manu_meas_value_temperature", Variant::Single(25.0f)},
      {"manu_cell_constant", Variant::Single(1.0f)},
      {"manu_alpha_value", Variant::Single(2.1f)},
      {"unit_none", Variant::Long(251)},
      {std::string(kModeParameter), Variant::Long(0)},
      {std::string(kResetParameter), Variant::Long(0)},
  };
  params_ = initial_;
  params_[std::string(kModeParameter)] = Variant::Long(options_.mode);
  // start_ is taken after the mode is set, so the configured mode never shows up in Changed.
  start_ = params_;
  for (const auto& t : told) AnswerWith(t.command, t.code, t.once);
}

Variant SimulatedDevice::Initial(std::string_view name) const {
  const auto it = initial_.find(name);
  return it == initial_.end() ? Variant::Long(0) : it->second;
}

void SimulatedDevice::Know(const std::string& name) {
  // Names already known keep their values, and the access code is never stored.
  if (name != kAccessCodeParameter && !params_.contains(name)) params_.emplace(name, Initial(name));
}

void SimulatedDevice::Factory(const std::string& name, Variant value) {
  // The first typed value given for a name is kept; later ones are ignored.
  if (initial_.contains(name)) return;
  initial_.emplace(name, value);
  // A parameter already learnt at the untyped default takes the typed one.
  if (const auto it = params_.find(name); it != params_.end() && it->second == Variant::Long(0)) it->second = value;
  if (const auto it = start_.find(name); it != start_.end() && it->second == Variant::Long(0)) it->second = value;
}

Variant SimulatedDevice::Parameter(std::string_view name) const {
  // The device never reads its access code back.
  if (name == kAccessCodeParameter) return Variant::Long(0);
  const auto it = params_.find(name);
  return it == params_.end() ? Initial(name) : it->second;
}

std::int32_t SimulatedDevice::Mode() const {
  return static_cast<std::int32_t>(Parameter(kModeParameter).Number().value_or(0));
}

std::vector<SimulatedDevice::Change> SimulatedDevice::Changed() const {
  std::vector<Change> out;
  for (const auto& [name, value] : params_) {
    const auto it = start_.find(name);
    // A name learnt after construction is compared with its initial value, so learning a name
    // alone reports no change.
    const auto before = it == start_.end() ? Initial(name) : it->second;
    if (!Same(before, value)) out.push_back({name, before, value});
  }
  return out;
}

void SimulatedDevice::AnswerWith(std::int32_t command, std::int32_t code, bool once) {
  overrides_[command] = {code, once};
}

std::optional<DeviceAnswer> SimulatedDevice::Exchange(const DeviceFrame& frame) {
  // While silent, the frame is dropped before anything else: no override is used up and nothing is
  // applied.
  if (silentLeft_ > 0) {
    --silentLeft_;
    return std::nullopt;
  }
  Outcome outcome;
  const auto told = overrides_.find(frame.command);
  // A told code of 0 does not fail. The command is carried out, and a once-only entry is still
  // used up.
  if (told != overrides_.end() && told->second.first != 0) {
    // A command told to fail is not carried out.
    outcome.code = static_cast<std::uint8_t>(told->second.first);
    if (told->second.second) overrides_.erase(told);
  } else {
    if (told != overrides_.end() && told->second.second) overrides_.erase(told);
    outcome = Apply(frame);
  }

  DeviceAnswer answer;
  answer.responseCode = outcome.code;
  for (const auto& name : frame.reply) {
    // The index is echoed as sent: it selects, it is not kept.
    const auto* index = Field(frame, name);
    if (index && IsIndex(frame, name)) {
      answer.values.emplace_back(name, *index);
      continue;
    }
    // A reply naming a parameter the device has not met adds it at its initial value.
    Know(name);
    answer.values.emplace_back(name, Parameter(name));
  }
  // The status is taken after the command took effect and before any restart. A write reports
  // config-changed in its own answer, while the cold-start bit comes in the first answer after the
  // silent exchanges.
  answer.deviceStatus = Status();
  if (outcome.restart) Restart();
  return answer;
}

std::optional<DeviceAnswer> SimulatedDevice::Reject(std::uint8_t code) {
  if (silentLeft_ > 0) {
    --silentLeft_;
    return std::nullopt;
  }
  DeviceAnswer answer;
  answer.responseCode = code;
  answer.carriesData = false;
  answer.deviceStatus = Status();
  return answer;
}

// The status byte of this answer; the cold-start bit is told once.
std::uint8_t SimulatedDevice::Status() {
  const auto status = static_cast<std::uint8_t>((configChanged_ ? kConfigChanged : 0) | (coldStart_ ? kColdStart : 0) |
                                                (fixed_ ? kOutputFixed : 0));
  coldStart_ = false;
  return status;
}

SimulatedDevice::Outcome SimulatedDevice::Apply(const DeviceFrame& frame) {
  switch (frame.command) {
    case kResetConfigChanged: configChanged_ = false; return {};
    case kFixedCurrent: return FixCurrent(frame);
    case kMasterReset: return {0, true};
    default:
      // Any other command changes state only when it is a write; other operations are answered
      // from the parameters as they stand.
      return frame.operation == static_cast<std::int32_t>(dd::CommandOperation::Write) ? Write(frame) : Outcome{};
  }
}

SimulatedDevice::Outcome SimulatedDevice::FixCurrent(const DeviceFrame& frame) {
  if (frame.request.empty()) return {kTooFewBytes, false};
  const auto& [name, value] = frame.request.front();
  const auto current = value.Number();
  // A value the host could not put into a number field leaves the frame short.
  if (!current) return {kTooFewBytes, false};
  if (*current == 0.0) {
    // Leaving fixed-current mode: the output tracks the measurement again.
    fixed_.reset();
    // The field goes back to its initial value rather than keeping the zero.
    params_[name] = Initial(name);
    return {};
  }
  // The bounds themselves are accepted; a value above fixedHigh is refused before the lower bound
  // is checked.
  if (*current > options_.fixedHigh) return {kTooHigh, false};
  if (*current < options_.fixedLow) return {kTooLow, false};
  fixed_ = *current;
  params_[name] = value;
  return {};
}

SimulatedDevice::Outcome SimulatedDevice::Write(const DeviceFrame& frame) {
  // Writing the access code is always accepted: the right code unlocks, anything else locks.
  if (const auto* code = Field(frame, kAccessCodeParameter)) {
    const auto number = code->Number();
    locked_ = !(number && *number == options_.accessCode);
    // The frame's other fields are stored, but it neither sets config-changed nor restarts, even
    // when it carries a mode or a reset.
    for (const auto& [name, value] : frame.request) {
      if (name != kAccessCodeParameter && !IsIndex(frame, name)) params_[name] = value;
    }
    return {};
  }
  // A locked device stores nothing from the frame.
  if (locked_) return {Rejection(frame), false};
  for (const auto& [name, value] : frame.request) {
    if (!IsIndex(frame, name)) params_[name] = value;
  }
  configChanged_ = true;
  const auto* reset = Field(frame, kResetParameter);
  const bool resetting = reset && reset->Number().value_or(0) != 0;
  generalReset_ = reset && reset->Number().value_or(0) == kGeneralReset;
  // Restarts when the reset value is nonzero, or when the frame carries the mode at all, whatever
  // its value.
  return {0, resetting || Field(frame, kModeParameter) != nullptr};
}

// Write protection answers with the command's own mode error: 7 where it lists it, else 16.
std::uint8_t SimulatedDevice::Rejection(const DeviceFrame& frame) const {
  const auto listed = [&](std::int32_t code) {
    return std::any_of(frame.codes.begin(), frame.codes.end(), [&](const auto& c) {
      return c.first == code && c.second == static_cast<std::int32_t>(dd::ResponseCodeType::ModeError);
    });
  };
  // A command with no listed codes also gets 7.
  if (listed(kWriteProtected) || frame.codes.empty()) return kWriteProtected;
  return kAccessRestricted;
}

// A restart: silent for a while, then locked, out of fixed-current mode, and
// after a general reset with every parameter back at its initial value.
void SimulatedDevice::Restart() {
  if (generalReset_) {
    // The mode goes back to its initial value too, not to the one given in the options.
    for (auto& [name, value] : params_) value = Initial(name);
    generalReset_ = false;
  }
  params_[std::string(kResetParameter)] = Variant::Long(0);
  fixed_.reset();
  locked_ = true;
  coldStart_ = true;
  // The next silentExchanges frames, whether carried out or rejected, get no reply.
  silentLeft_ = options_.silentExchanges;
}

}  // namespace sim
