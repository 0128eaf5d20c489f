// A web source that reaches the simulated device: refused.
#pragma once

#include "sim/simulated_device.hpp"
