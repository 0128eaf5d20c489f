// ddhost on the wire: the device it talks to (the simulated device in process,
// or one behind --connect), the simulated device served over HART-IP, and
// reading and writing variables as a host does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/write_policy.hpp"
#include "sim/simulated_device.hpp"
#include "tools/ddhost/session.hpp"

namespace ddhost {

// Where the device is: --connect URL, else the simulated device with --device options.
struct DeviceRequest {
  std::string connect;
  std::vector<std::string> deviceOptions;
  bool trace = false;
};

// The --device options as the simulated device takes them (usage errors for bad ones).
struct ParsedDeviceOptions {
  sim::DeviceOptions options;
  std::vector<sim::ToldAnswer> told;
};
ParsedDeviceOptions ParseDeviceOptions(Session& session, const std::vector<std::string>& options);

// Attaches the device: opens the link of --connect (then --device options are a
// usage error) or makes the simulated device, which it returns (none behind a link).
std::shared_ptr<sim::SimulatedDevice> AttachDevice(Session& session, const DeviceRequest& request);
// What a host does on connect to a device: reads every readable variable the
// host holds no value of (the simulated device in process hands them over).
void ReadOnConnect(Session& session, const DeviceRequest& request);

// The simulated device's state after a run, write or service.
void PrintDevice(const sim::SimulatedDevice& device);

// ddhost device --listen HOST:PORT: serves HART-IP until SIGINT or SIGTERM;
// with a capture path, writes every HART-IP message to that pcap file. With a
// serial path, serves that tty instead.
int ServeDevice(Session& session, const std::string& listen, const std::string& serial, const std::string& capture,
                const DeviceRequest& request);
// ddhost read [VAR...]
int ReadVariables(Session& session, const std::vector<std::string>& names, bool json, const std::string& language,
                  const DeviceRequest& request);
// ddhost write VAR=VALUE...
int WriteVariables(Session& session, const std::vector<std::string>& assignments, const std::string& language,
                   const DeviceRequest& request);

// A checked value and the post-edit methods that write it.
using PendingWrite = refhost::Write;
// Writes the values as the host's write policy does, printing each step as it
// happens; false when the device did not take one (the rest are not tried).
bool CarryOutWrites(Session& session, const std::vector<PendingWrite>& writes, const std::string& language);

}  // namespace ddhost
