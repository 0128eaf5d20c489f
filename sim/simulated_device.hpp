// A simulated field device for the reference host: it keeps its parameters by
// variable name, its access lock, operating mode, fixed-current mode and
// configuration-changed flag, and answers the frames the host builds from the
// component's command descriptions.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/device_frame.hpp"
#include "exchange/secrets.hpp"
#include "host/settings.hpp"
#include "host/variant.hpp"

namespace sim {

using refhost::DeviceAnswer;
using refhost::DeviceFrame;
using refhost::kAccessCodeParameter;

// A response code the device is told to answer a command with, without carrying it out.
struct ToldAnswer {
  std::int32_t command = 0;
  std::int32_t code = 0;
  bool once = false;  // the next exchange of that command only
};

struct DeviceOptions {
  std::int32_t silentExchanges = 2;  // exchanges without an answer after a restart
  double fixedLow = 3.6;             // fixed currents accepted, in mA (0 leaves the mode)
  double fixedHigh = 22.0;
  bool locked = false;
  std::int32_t mode = 0;                                   // manu_mode
  std::int32_t accessCode = dd::kDefaultDeviceAccessCode;  // the component's setting
  std::int32_t delayMs = 0;                                // every request is answered this much later (a slow link)
};

class SimulatedDevice {
 public:
  // Device-status bits the device sets.
  static constexpr std::uint8_t kConfigChanged = 0x40;
  static constexpr std::uint8_t kColdStart = 0x20;
  static constexpr std::uint8_t kOutputFixed = 0x08;

  explicit SimulatedDevice(DeviceOptions options = {}, std::span<const ToldAnswer> told = {});

  // The answer to one frame; nothing while the device restarts.
  std::optional<DeviceAnswer> Exchange(const DeviceFrame& frame);
  // The answer to a frame the device refuses before carrying anything out (too
  // few data bytes, a command it does not know): that code and no data;
  // nothing while the device restarts.
  std::optional<DeviceAnswer> Reject(std::uint8_t code);

  // Answer that command with that response code, once or until told otherwise.
  void AnswerWith(std::int32_t command, std::int32_t code, bool once);

  // Parameters: a name the device was never given starts at its factory value (0 unless listed).
  dd::Variant Parameter(std::string_view name) const;
  void Know(const std::string& name);  // adds a parameter at its initial value
  // The factory value of a parameter the device has none of yet, in its type
  // (a text, a float, an enumeration's first entry); 0 otherwise.
  void Factory(const std::string& name, dd::Variant value);
  const std::map<std::string, dd::Variant, std::less<>>& Parameters() const { return params_; }
  // Parameters whose value differs from the one they started with: name, before, after.
  struct Change {
    std::string name;
    dd::Variant before, after;
  };
  std::vector<Change> Changed() const;

  bool Locked() const { return locked_; }
  std::int32_t Mode() const;
  bool FixedCurrentMode() const { return fixed_.has_value(); }
  double FixedCurrent() const { return fixed_.value_or(0.0); }
  bool ConfigChanged() const { return configChanged_; }
  // Exchanges still to go unanswered.
  std::int32_t Silent() const { return silentLeft_; }
  const DeviceOptions& Options() const { return options_; }

 private:
  struct Outcome {
    std::uint8_t code = 0;
    bool restart = false;
  };
  Outcome Apply(const DeviceFrame& frame);
  Outcome FixCurrent(const DeviceFrame& frame);
  Outcome Write(const DeviceFrame& frame);
  std::uint8_t Rejection(const DeviceFrame& frame) const;
  std::uint8_t Status();
  void Restart();
  dd::Variant Initial(std::string_view name) const;

  DeviceOptions options_;
  std::map<std::string, dd::Variant, std::less<>> params_;
  std::map<std::string, dd::Variant, std::less<>> initial_;          // factory values
  std::map<std::string, dd::Variant, std::less<>> start_;            // the values this device started with
  std::map<std::int32_t, std::pair<std::int32_t, bool>> overrides_;  // command -> code, once
  bool locked_;
  bool configChanged_ = false;
  bool coldStart_ = false;
  bool generalReset_ = false;  // carried out at the next restart
  std::optional<double> fixed_;
  std::int32_t silentLeft_ = 0;
};

}  // namespace sim
