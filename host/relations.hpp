// Refresh and unit relations with their reference collections (declared in
// host/host_members.def).
#pragma once

#include "host/interfaces.hpp"
