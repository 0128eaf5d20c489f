// The method bodies, each run by the ExecuteMethodBody dispatcher.
#pragma once

#include "catalog/methods/frame.hpp"
#include "catalog/methods/write_backs.hpp"

namespace dd::catalog::methods {

using Body = void (*)(const Execution& run);

// Loop test and fixed current.
void LoopTest(const Execution& run);
void LeaveFixedCurrentMode(const Execution& run);
void ReturnToNormal(const Execution& run);

// Access, locking, operating mode, resets.
void AccessDevice(const Execution& run);
void ProtectDevice(const Execution& run);
void ModeConduct(const Execution& run);
void ModeResist(const Execution& run);
void ModeConcentr(const Execution& run);
void SensorReset(const Execution& run);
void GeneralReset(const Execution& run);
void AbortReset(const Execution& run);
void ResetChangedFlag(const Execution& run);
void MasterReset(const Execution& run);
void ResetConfigurationChangedFlag(const Execution& run);

// One parameter written back through its array member.
void WriteBack(const Execution& run, const WriteBackRow& row);

}  // namespace dd::catalog::methods
