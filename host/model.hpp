// Item references, the component model with its item list and diagnostics, and
// the kernel's look-ups of live items (declared in host/host_members.def).
#pragma once

#include "host/interfaces.hpp"
