// Method objects, the builtins a method body talks through, the method-local
// character array and the keyed collection (locals hand-over, compiler attributes).
#pragma once

#include <cstdint>

#include "host/interfaces.hpp"

namespace dd {

// Handling codes of the status-handling builtins.
enum class StatusHandling : std::int32_t { Ignore = 0, HostHandles = 1 };

// The status-handling builtins of host/host_members.def, for the reference host
// and its tests: Masked(M) takes a mask and a handling code, Plain(M) a
// handling code. A name missing here or there leaves an abstract class or an
// override of nothing, which does not build.
#define DD_HANDLING_BUILTINS(Masked, Plain)                                                            \
  Masked(SetCommStatusHandling) Masked(SetDeviceStatusHandling) Plain(SetResponseCodeHandling)         \
      Plain(SetNoDeviceHandling) Masked(SetXmtrCommStatusHandling) Masked(SetXmtrDeviceStatusHandling) \
          Plain(SetXmtrResponseCodeHandling) Plain(SetXmtrNoDeviceHandling)

}  // namespace dd
