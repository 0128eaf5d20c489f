// A host service that reaches the simulated device: refused.
#pragma once

#include "sim/wire_device.hpp"
