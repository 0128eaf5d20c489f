// The simulated device wired into a host of the same process.
#pragma once

#include <memory>

#include "methods/host.hpp"
#include "sim/simulated_device.hpp"
#include "sim/wire_device.hpp"

namespace sim {

// The host's link becomes the simulated device: frames still travel as bytes,
// so the host connects and reads as it does over any other link. The device's
// own description may be shared with devices attached before.
void Attach(refhost::RefHost& host, std::shared_ptr<SimulatedDevice> device,
            std::shared_ptr<DeviceDescriptions> descriptions = {});

// For fixtures that test something other than reading: the value store takes
// the device's value of every parameter the device knows (the variables of
// the filled item arrays included) and the store holds none of, with no
// exchange. A host never does this; it reads.
void SeedStore(refhost::RefHost& host, SimulatedDevice& device);

}  // namespace sim
