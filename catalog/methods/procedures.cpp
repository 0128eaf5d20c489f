// The ExecuteMethodBody dispatcher and the write-back body.
#include "catalog/methods/procedures.hpp"

#include <span>

#include "catalog/methods/bodies.hpp"
#include "catalog/registration/name_index.hpp"
#include "catalog/row_order.hpp"

namespace dd::catalog::methods {
namespace {

struct BodyRow {
  std::string_view name;
  Body body;
};

// The methods with a body of their own that come before the write-back methods,
// in registration order, and the one after them.
constexpr std::array<BodyRow, 13> kLeadingBodies = {{
    {"loop_test", LoopTest},
    {"leave_fixed_current_mode", LeaveFixedCurrentMode},
    {"return_to_normal", ReturnToNormal},
    {"meth_access_device", AccessDevice},
    {"meth_protect_device", ProtectDevice},
    {"meth_manu_mode_conduct", ModeConduct},
    {"meth_manu_mode_resist", ModeResist},
    {"meth_manu_mode_concentr", ModeConcentr},
    {"meth_sensor_reset", SensorReset},
    {"meth_general_reset", GeneralReset},
    {"meth_abort_reset", AbortReset},
    {"reset_changed_flag", ResetChangedFlag},
    {"master_reset_method", MasterReset},
}};
constexpr std::array<BodyRow, 1> kTrailingBodies = {{{"__KOPA__ResetCCFMethod", ResetConfigurationChangedFlag}}};

constexpr std::size_t kFirstWriteBack = kLeadingBodies.size();
constexpr std::size_t kFirstTrailing = kFirstWriteBack + kWriteBacks.size();
constexpr std::span<const std::string_view> kNames(kMethodNames);

static_assert(kFirstTrailing + kTrailingBodies.size() == kMethodNames.size());
static_assert(InRegistrationOrder(kLeadingBodies, kNames.first(kFirstWriteBack)));
static_assert(InRegistrationOrder(kWriteBacks, kNames.subspan(kFirstWriteBack, kWriteBacks.size())));
static_assert(InRegistrationOrder(kTrailingBodies, kNames.subspan(kFirstTrailing)));
static_assert([] {
  for (const auto& row : kWriteBacks) {
    if (!Registered(ItemKind::Variable, row.indexVariable)) return false;
  }
  return true;
}());

}  // namespace

void WriteBack(const Execution& run, const WriteBackRow& row) {
  Frame f(run, {});
  f.Apply(handling::kDefault);
  f.Builtins().AssignLong(row.indexVariable, row.index);
  (void)f.SendCommandTrans(kWriteMemberCommand, row.transaction);
}

void Execute(const Request& request, const std::string& name, Ptr<HostObject>& obj, bool& inAbort) {
  const auto item = kMethodIndex.Find(name);
  if (!item) return;
  const Execution run{request, name, obj, inAbort};
  if (*item < kFirstWriteBack) {
    kLeadingBodies[*item].body(run);
  } else if (*item < kFirstTrailing) {
    WriteBack(run, kWriteBacks[*item - kFirstWriteBack]);
  } else {
    kTrailingBodies[*item - kFirstTrailing].body(run);
  }
}

}  // namespace dd::catalog::methods
