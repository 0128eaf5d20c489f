// Unlocking and locking the device, changing its operating mode, its resets and
// the configuration-changed flag.
#include "catalog/methods/bodies.hpp"
#include "catalog/methods/texts.hpp"

namespace dd::catalog::methods {
namespace {

constexpr std::array kStatusOnly = {Local::status};
constexpr std::array kWithAccessCode = {Local::status, Local::rc, Local::iCode};
// The resets ask for the code before their status array is in scope.
constexpr std::array kAccessCodeOnly = {Local::rc, Local::iCode};

constexpr std::int32_t kModeMember = 2;
constexpr std::int32_t kEnableCodeMember = 137;
constexpr std::int32_t kResetMember = 152;
constexpr std::int32_t kUnitNone = 251;
constexpr std::int32_t kNoDeviceAnswered = -3;

// Asks for the access code; a wrong or cancelled entry is told and ends the body.
[[nodiscard]] bool AccessCodeEntry(Frame& f) {
  auto& l = f.locals;
  if (!f.GetLocalVarValue(texts::kEnterAccessCode, Frame::NoIds(), l.iCode, l.rc)) return false;
  if (l.rc == 0 && l.iCode == f.DeviceAccessCode()) return true;
  (void)f.Acknowledge(texts::kWrongAccessCode, Frame::NoIds());
  return false;
}

// Writes the enable code, which locks (0) or unlocks (the access code) the device.
void WriteEnableCode(Frame& f, std::int32_t value) {
  auto& b = f.Builtins();
  b.AssignInt("manu_alarm_enable_code", value);
  b.AssignLong(write_back::kMain, kEnableCodeMember);
  b.AssignLong("unit_none", kUnitNone);
  (void)f.SendTrans(kWriteMemberCommand, kMainArrayTransaction);
}

// Until the device answers command 0 again; the user ends the wait by aborting.
[[nodiscard]] bool WaitForDevice(Frame& f) {
  do {
    if (!f.Send(0)) return false;
    if (!f.Delay(2, texts::kPleaseWait, Frame::NoIds())) return false;
  } while (f.Builtins().get_LastCommResult() == kNoDeviceAnswered);
  return true;
}

void ChangeMode(const Execution& run, std::int32_t mode) {
  Frame f(run, kStatusOnly);
  auto& b = f.Builtins();
  b.AddAbortMethod("meth_access_device");
  f.Apply(handling::kCommTolerant);
  b.AssignInt("manu_mode", mode);
  b.AssignLong(write_back::kMain, kModeMember);
  if (!f.SendTrans(kWriteMemberCommand, kMainArrayTransaction)) return;
  if (!WaitForDevice(f)) return;
  // Its abort method asks for the access code again.
  (void)f.ProcessAbort();
}

enum class Reset : std::int32_t { Sensor = 1, General = 2 };

void ResetDevice(const Execution& run, Reset reset) {
  Frame f(run, kWithAccessCode);
  {
    const Frame::Narrowed entry(f, kAccessCodeOnly);
    if (!AccessCodeEntry(f)) return;
  }
  auto& b = f.Builtins();
  b.AddAbortMethod("meth_abort_reset");
  f.Apply(handling::kCommTolerant);
  b.AssignInt("manu_reset_device", static_cast<std::int32_t>(reset));
  b.AssignLong(write_back::kMain, kResetMember);
  if (reset == Reset::General) b.AssignInt("manu_mode", 0);
  if (!f.SendTrans(kWriteMemberCommand, kMainArrayTransaction)) return;
  if (!WaitForDevice(f)) return;
  // Its abort method writes the access code again.
  (void)f.ProcessAbort();
}

// Asks, sends the command, and shows a rejection or "OK".
void ConfirmAndSend(Frame& f, std::string_view question, std::int32_t command) {
  if (!f.Acknowledge(question, Frame::NoIds())) return;
  if (!f.Send(command)) return;
  if (const auto code = f.ResponseCode(); code != 0) {
    (void)f.DisplayResponseStatus(command, code);
  } else {
    (void)f.Delay(2, texts::kOk, Frame::NoIds());
  }
}

}  // namespace

void AccessDevice(const Execution& run) {
  Frame f(run, kWithAccessCode);
  f.Apply(handling::kCommTolerant);
  if (!AccessCodeEntry(f)) return;
  WriteEnableCode(f, f.DeviceAccessCode());
}

void ProtectDevice(const Execution& run) {
  Frame f(run, kStatusOnly);
  f.Apply(handling::kCommTolerant);
  WriteEnableCode(f, 0);
}

void AbortReset(const Execution& run) {
  Frame f(run, kStatusOnly);
  f.Apply(handling::kDefault);
  WriteEnableCode(f, f.DeviceAccessCode());
}

void ModeConduct(const Execution& run) { ChangeMode(run, 0); }
void ModeResist(const Execution& run) { ChangeMode(run, 1); }
void ModeConcentr(const Execution& run) { ChangeMode(run, 2); }

void SensorReset(const Execution& run) { ResetDevice(run, Reset::Sensor); }
void GeneralReset(const Execution& run) { ResetDevice(run, Reset::General); }

void MasterReset(const Execution& run) {
  Frame f(run, kStatusOnly);
  f.Apply(handling::kMasterReset);
  ConfirmAndSend(f, texts::kPerformMasterReset, 42);
}

void ResetChangedFlag(const Execution& run) {
  Frame f(run, kStatusOnly);
  f.Apply(handling::kDefault);
  ConfirmAndSend(f, texts::kResetChangedFlag, 38);
}

// Asks nothing and shows nothing on success.
void ResetConfigurationChangedFlag(const Execution& run) {
  Frame f(run, kStatusOnly);
  f.Apply(handling::kResponseCodesFirst);
  if (!f.Send(38)) return;
  if (const auto code = f.ResponseCode(); code != 0) (void)f.DisplayResponseStatus(38, code);
}

}  // namespace dd::catalog::methods
