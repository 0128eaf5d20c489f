// The ExecuteMethodBody dispatcher and the write-back body.
#include "catalog/methods/procedures.hpp"

#include <algorithm>
#include <span>

#include "catalog/arrays/item_arrays.hpp"
#include "catalog/commands/array_transactions.hpp"
#include "catalog/methods/bodies.hpp"
#include "catalog/registration/name_index.hpp"
#include "catalog/row_order.hpp"

namespace dd::catalog::methods {
namespace {

// The name is used only by the registration-order checks; Execute finds the body by index.
struct BodyRow {
  std::string_view name;
  Body body;
};

// The methods with a body of their own that come before the write-back methods,
// in registration order, and the one after them.
constexpr auto kLeadingBodies = std::to_array<BodyRow>({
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
});
constexpr auto kTrailingBodies = std::to_array<BodyRow>({{"__KOPA__ResetCCFMethod", ResetConfigurationChangedFlag}});

// Method indices split into three ranges. With 13 leading bodies and N write-backs, indices 0 to
// 12 run their own bodies, 13 to 12+N run WriteBack with row index minus 13, and 13+N runs the
// trailing body.
constexpr std::size_t kFirstWriteBack = kLeadingBodies.size();
constexpr std::size_t kFirstTrailing = kFirstWriteBack + kWriteBacks.size();
constexpr std::span<const std::string_view> kNames(kMethodNames);

// Together with the three order checks, this gives every registered method index exactly one entry
// across the three tables.
static_assert(kFirstTrailing + kTrailingBodies.size() == kMethodNames.size());
static_assert(InRegistrationOrder(kLeadingBodies, kNames.first(kFirstWriteBack)));
static_assert(InRegistrationOrder(kWriteBacks, kNames.subspan(kFirstWriteBack, kWriteBacks.size())));
static_assert(InRegistrationOrder(kTrailingBodies, kNames.subspan(kFirstTrailing)));
// Each index variable a write-back assigns must be a registered variable.
static_assert([] {
  for (const auto& row : kWriteBacks) {
    if (!Registered(ItemKind::Variable, row.indexVariable)) return false;
  }
  return true;
}());

// The element a write-back selects exists in the array its transaction of
// commands 144 and 145 writes through that index variable, and the method is
// named after the parameter it writes (and its array's suffix, where it has one).
constexpr bool SelectsAnExistingElement(const WriteBackRow& row) {
  // Transactions count from 1. A 0 or a number past the table fails before it is used as an index.
  const auto transaction = static_cast<std::size_t>(row.transaction);
  if (transaction < 1 || transaction > commands::kArrayTransactions.size()) return false;
  const auto& t = commands::kArrayTransactions[transaction - 1];
  const auto array = kItemArrayIndex.Find(t.valueArray);
  if (t.index != row.indexVariable || !array) return false;
  for (const auto& element : arrays::kItemArrays[*array].elements) {
    if (element.index != row.index) continue;
    constexpr std::string_view kPrefix = "send_";
    // The name must be "send_" plus the element's item plus an optional suffix that ends the index
    // variable. For example, send_foo_b selecting item foo passes only if the index variable ends
    // with "_b".
    if (!row.name.starts_with(kPrefix) || !row.name.substr(kPrefix.size()).starts_with(element.item)) return false;
    const auto suffix = row.name.substr(kPrefix.size() + element.item.size());
    return suffix.empty() || row.indexVariable.ends_with(suffix);
  }
  // An index that no element of the array carries fails the check.
  return false;
}
static_assert(std::ranges::all_of(kWriteBacks, SelectsAnExistingElement));
// The main array transaction must write through write_back::kMain.
static_assert(commands::kArrayTransactions[kMainArrayTransaction - 1].index == write_back::kMain);

}  // namespace

// The index variable is assigned the row's element index before the write command is sent through
// the row's transaction, so that transaction's array access uses this element.
void WriteBack(const Execution& run, const WriteBackRow& row) {
  Frame f(run, {});
  f.Apply(handling::kDefault);
  f.Builtins().AssignLong(row.indexVariable, row.index);
  (void)f.SendCommandTrans(kWriteMemberCommand, row.transaction);
}

// An unknown name returns without running anything. The inAbort value is copied into the
// Execution, and the Frame keeps it to decide in GoOn whether an abort ends this body.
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
