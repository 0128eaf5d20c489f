// Relay entries that follow the device's options and the chosen relay.
#pragma once

#include "catalog/variables/row.hpp"

namespace dd::catalog::variables::relays {

// "Rel 1" always; relays 2 to 4 only for a device with two or four relays.
void RelaySelection(const Values& values, EntrySink& out);

// Limit contactors, PID and timer always; cleaning on the third relay of a
// device with the cleaning function; USP with the S option.
void RelayFunctions(const Values& values, EntrySink& out);

// Off and on; the basic-load steps only while the relay is a PID controller.
void RelaySwitching(const Values& values, EntrySink& out);

}  // namespace dd::catalog::variables::relays
