// The simulated device behind a wire: it reads master frames through the
// component's command descriptions (its own reference host and data model, so
// that nothing it does touches the master's value store), lets the simulated
// device carry them out, and frames the answer the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "exchange/command_exchange.hpp"
#include "exchange/master.hpp"
#include "hart/frame.hpp"
#include "hart/link.hpp"
#include "sim/simulated_device.hpp"

namespace sim {

// The device's own copy of the description: a reference host and data model
// that describe commands at the device's index values. Scratch state only, so
// devices made one after another may share one (making it costs a full pass).
class DeviceDescriptions;
std::shared_ptr<DeviceDescriptions> MakeDeviceDescriptions();

class WireDevice {
 public:
  explicit WireDevice(std::shared_ptr<SimulatedDevice> device, std::shared_ptr<DeviceDescriptions> descriptions = {});
  ~WireDevice();
  WireDevice(const WireDevice&) = delete;
  WireDevice& operator=(const WireDevice&) = delete;

  // Answers one master frame (delimiter to checksum). False: no answer, as a
  // device gives none while it restarts, to a frame for another address, or to
  // one it cannot read.
  bool Answer(std::span<const std::uint8_t> request, hart::FrameBytes& reply);

  // Where a master frame carries the access code (nothing is carried out).
  std::vector<refhost::SecretBytes> RequestSecrets(std::span<const std::uint8_t> request);

  SimulatedDevice& Device() { return *device_; }
  // The device's own addresses: its polling address and its long address.
  hart::Address LongAddress() const;

 private:
  // The command and transaction a master frame means, or the code the device
  // refuses it with.
  std::uint8_t Choose(const hart::Frame& in, refhost::CommandDescription& command, std::int32_t& chosen);

  std::shared_ptr<SimulatedDevice> device_;
  std::shared_ptr<DeviceDescriptions> session_;
};

// The simulated device in the same process: the frames still travel as bytes.
class InProcessLink : public hart::Link {
 public:
  explicit InProcessLink(std::shared_ptr<WireDevice> device) : device_(std::move(device)) {}
  bool Transact(std::span<const std::uint8_t> request, hart::FrameBytes& reply) override {
    return device_->Answer(request, reply);
  }
  std::string Name() const override { return "the simulated device (in process)"; }

 private:
  std::shared_ptr<WireDevice> device_;
};

}  // namespace sim
