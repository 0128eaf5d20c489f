// Item arrays and collections with their elements and members (declared in
// host/host_members.def).
#pragma once

#include "host/interfaces.hpp"
