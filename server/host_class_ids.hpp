// The class identifier that creates a host class: the host library's, where the
// description names one, else the one the stand-in host library registers for it.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

#include "host/host_objects.hpp"

namespace dd::com {

CLSID ClassIdOf(HostClass cls);

}  // namespace dd::com
