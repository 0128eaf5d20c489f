// A host failure at every host call. For each operation of a representative set
// of items a clean run counts the host calls C and notes what the host held just
// before each of them; then every call N of 1..C fails in turn, on a fresh
// object and the same host state. A failed run must end at that call with
// exactly the injected error and leave what the clean run held just before it;
// a run whose failure would come after its last call must do what the clean
// run did. The sanitized build adds that no run crashes or leaks.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "exchange/command_exchange.hpp"
#include "fixture.hpp"
#include "host/item_kind.hpp"
#include "refhost/method_objects.hpp"
#include "sim/attach.hpp"
#include "sim/simulated_device.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define DD_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DD_LEAK_CHECK 1
#endif
#endif
#ifdef DD_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace ddtest {
namespace {

using dd::Variant;
using Values = std::vector<std::pair<const char*, Variant>>;

Variant L(std::int32_t value) { return Variant::Long(value); }

// What the host holds, as plain text (taken before every host call of a clean
// run, so it must be cheap): a value with its kind, "Long 4"; an object with
// every property in the order first written, indexed members by index, list
// items in order and nested objects in full; registered items inside another
// object and references by name and kind.
void Append(std::string& out, const refhost::Node& node, bool root);

void Append(std::string& out, const Variant& value) {
  if (value.Kind() != dd::VariantKind::Object || !value.AsObject()) {
    out.append(dd::VariantKindName(value.Kind())).append(" ").append(value.ToString());
  } else if (const auto node = refhost::AsNode(value.AsObject())) {
    Append(out, *node, false);
  } else {
    out += "<foreign object>";
  }
}

void Append(std::string& out, const refhost::Node& node, bool root) {
  const auto* ref = dynamic_cast<const refhost::ItemRefNode*>(&node);
  if (const auto* item = dynamic_cast<const refhost::ItemNode*>(&node); item && !root) ref = item->RefNode().get();
  if (ref) {
    out.append(ref->Name()).append("/").append(std::to_string(ref->Kind()));
    return;
  }
  out += "{";
  for (const auto& property : node.Properties()) {
    out.append(property.name);
    if (property.scalar) {
      out += property.scalar->preset ? "~" : "=";
      Append(out, property.scalar->value);
    }
    for (const auto& [index, slot] : property.indexed) {
      out.append("[").append(std::to_string(index)).append("]=");
      Append(out, slot.value);
    }
    out += "; ";
  }
  if (const auto* items = node.ListItems()) {
    out += "[";
    for (const auto& item : *items) {
      Append(out, item);
      out += ", ";
    }
    out += "]";
  }
  out += "}";
}

std::string Text(const refhost::Node& node) {
  std::string out;
  Append(out, node, true);
  return out;
}

// The diagnostics reported since the run began.
std::string NewMessages(const refhost::RefHost& host, std::size_t from) {
  std::string out = "\ndiagnostics:\n";
  for (auto i = from; i < host.Diagnostics().size(); ++i) out.append(host.Diagnostics()[i]).append("\n");
  return out;
}

// One operation as the sweep drives it.
class Subject {
 public:
  virtual ~Subject() = default;
  // The host state every run starts from, with a fresh object where the operation takes one.
  virtual void Reset() = 0;
  // The operation; what it returned, as text.
  virtual std::string Run() = 0;
  // What the host can see of everything the operation may have written.
  virtual std::string Seen() = 0;
  virtual refhost::State& HostState() = 0;
};

// ---- the eight initialisation operations, each on an empty host as a host hands one in

using InitOperation = void (*)(Loaded&);

class Registration : public Subject {
 public:
  explicit Registration(InitOperation operation) : operation_(operation) {}
  void Reset() override { l_ = std::make_unique<Loaded>(false); }
  std::string Run() override {
    operation_(*l_);
    return {};
  }
  std::string Seen() override {
    const auto& host = l_->host;
    return Text(host.Items()) + Text(host.CommandListNode()) + Text(host.RelationListNode()) + NewMessages(host, 0);
  }
  refhost::State& HostState() override { return l_->host.HostState(); }

 private:
  InitOperation operation_;
  std::unique_ptr<Loaded> l_;
};

#define DD_INIT(Operation) \
  void Operation(Loaded& l) { l.model.Operation(l.host.Model(), l.host.CommandList(), l.host.RelationList()); }
DD_INIT_OPERATIONS(DD_INIT)
#undef DD_INIT

// ---- the computing operations, on a connected host holding the given values

// A connected host: registered, with these values, every array and collection
// and every variable asked for once.
std::shared_ptr<Loaded> Connected(const Values& values) {
  auto l = std::make_shared<Loaded>();
  for (const auto& [name, value] : values) l->host.SetValue(name, value);
  l->host.Connect(l->model);
  return l;
}

template <class I>
using Computing = std::string (*)(Loaded&, const std::string&, Ptr<I>&);

// A computing operation as a host calls it on the item's object; its result as text.
template <auto Operation, class I>
std::string Calling(Loaded& l, const std::string& name, Ptr<I>& obj) {
  const auto result = (l.model.*Operation)(l.host.Kernel(), l.host.Model(), name, obj);
  if constexpr (std::is_same_v<decltype(result), const bool>) {
    return result ? "valid" : "not valid";
  } else {
    return result == obj ? "the object handed in" : "another object";
  }
}

template <class I>
class Request : public Subject {
 public:
  Request(Computing<I> operation, std::string name, const Values& values)
      : operation_(operation), name_(std::move(name)), l_(Connected(values)), firstMessage_(Diagnostics().size()) {
    kind_ = l_->host.FindItem(name_)->RefNode()->Kind();
  }
  void Reset() override {
    Diagnostics().resize(firstMessage_);
    obj_ = dd::New<I>(l_->host);
    obj_->putref_Ref(dd::NewRef(l_->host, name_, static_cast<dd::ItemKind>(kind_)));
  }
  std::string Run() override { return operation_(*l_, name_, obj_); }
  std::string Seen() override { return Text(*refhost::AsNode(obj_)) + NewMessages(l_->host, firstMessage_); }
  refhost::State& HostState() override { return l_->host.HostState(); }

 private:
  std::vector<std::string>& Diagnostics() { return l_->host.HostState().diagnostics; }
  Computing<I> operation_;
  std::string name_;
  std::shared_ptr<Loaded> l_;
  std::size_t firstMessage_;
  std::int32_t kind_ = 0;
  Ptr<I> obj_;
};

// GetCompilerAttrs creates the collection it answers.
class CompilerAttrs : public Subject {
 public:
  void Reset() override { result_ = nullptr; }
  std::string Run() override {
    result_ = l_.model.GetCompilerAttrs();
    return result_ ? "a collection" : "Nothing";
  }
  std::string Seen() override { return result_ ? "answered" : "nothing answered"; }
  refhost::State& HostState() override { return l_.host.HostState(); }

 private:
  Loaded l_;
  Ptr<dd::IKeyedCollection> result_;
};

// ---- method runs with scripted answers against the simulated device

class MethodRun : public Subject {
 public:
  MethodRun(std::string name, std::vector<std::string> answers, sim::DeviceOptions options)
      : name_(std::move(name)), answers_(std::move(answers)), l_(Connected({})) {
    auto& host = l_->host;
    device_ = std::make_shared<sim::SimulatedDevice>(options);
    sim::Attach(host, device_);
    sim::SeedStore(host, *device_);
    // The host has found its commands' numbers before: every run starts from them.
    refhost::DescribeCommand(host.SharedState(), 0, "test");
    commandNames_ = HostState().commandNames;
    values_ = HostState().values;
    startDevice_ = *device_;
    firstMessage_ = HostState().diagnostics.size();
  }
  void Reset() override {
    auto& s = HostState();
    s.values = values_;
    s.answers.assign(answers_.begin(), answers_.end());
    s.transcript.clear();
    s.diagnostics.resize(firstMessage_);
    s.commandNames = commandNames_;
    s.locals.reset();
    *device_ = startDevice_;
  }
  std::string Run() override {
    Ptr<dd::HostObject> obj = l_->host.FindItem(name_);
    bool inAbort = false;
    l_->model.ExecuteMethodBody(l_->host.Kernel(), l_->host.Model(), name_, obj, inAbort);
    return "unused answers: " + std::to_string(HostState().answers.size());
  }
  std::string Seen() override {
    const auto& s = HostState();
    std::string out = "values:";
    for (const auto& [name, value] : s.values) Append(out.append(" ").append(name).append("="), value);
    out += "\ntranscript:\n";
    for (const auto& line : s.transcript) out.append(line).append("\n");
    out += "device:";
    for (const auto& [name, value] : device_->Parameters()) Append(out.append(" ").append(name).append("="), value);
    out.append("\nlocked ").append(std::to_string(device_->Locked()));
    out.append(" mode ").append(std::to_string(device_->Mode()));
    out.append(" fixed ").append(device_->FixedCurrentMode() ? std::to_string(device_->FixedCurrent()) : "off");
    out.append(" changed ").append(std::to_string(device_->ConfigChanged()));
    out.append(" silent ").append(std::to_string(device_->Silent()));
    return out + NewMessages(l_->host, firstMessage_);
  }
  refhost::State& HostState() override { return l_->host.HostState(); }

 private:
  std::string name_;
  std::vector<std::string> answers_;
  std::shared_ptr<Loaded> l_;
  std::shared_ptr<sim::SimulatedDevice> device_;
  std::map<std::string, Variant, std::less<>> values_;
  std::map<std::int32_t, std::string> commandNames_;
  sim::SimulatedDevice startDevice_;
  std::size_t firstMessage_ = 0;
};

// ---- the sweep

struct Case {
  std::string label;
  std::function<std::unique_ptr<Subject>()> make;
};

template <class I>
Case Item(const char* operation, Computing<I> computing, const std::string& name, Values values = {}) {
  return {std::string(operation) + " " + name, [=] { return std::make_unique<Request<I>>(computing, name, values); }};
}
// The computing operation of that name on the item whose object offers I.
#define DD_ITEM(Operation, I, ...) Item<dd::I>(#Operation, Calling<&dd::DDDataModel::Operation, dd::I>, __VA_ARGS__)

Case Init(const char* operation, InitOperation init) {
  return {operation, [=] { return std::make_unique<Registration>(init); }};
}

Case Method(const std::string& name, std::vector<std::string> answers, sim::DeviceOptions options = {}) {
  return {"ExecuteMethodBody " + name, [=] { return std::make_unique<MethodRun>(name, answers, options); }};
}

std::vector<Case> Cases() {
  std::vector<Case> cases = {
#define DD_INIT(Operation) Init(#Operation, Operation),
      DD_INIT_OPERATIONS(DD_INIT)
#undef DD_INIT
      // Variables: a condition with its float limits and formats; a bit enumeration
      // with status and output classes; texts copied from a code table through the
      // kernel; an index variable's values from its array; entries chosen by rules.
      DD_ITEM(ComputeVarAttrs, IDDVariable, "manu_temperature_offset", {{"manu_measurement_temperature", L(0)}}),
      DD_ITEM(ComputeVarAttrs, IDDVariable, "device_status"),
      DD_ITEM(ComputeVarAttrs, IDDVariable, "write_protect"),
      DD_ITEM(ComputeVarAttrs, IDDVariable, "variable_array_main_index"),
      DD_ITEM(ComputeVarAttrs, IDDVariable, "manu_relay_function",
              {{"manu_s_version_enabled", L(1)},
               {"manu_relay_number", L(4)},
               {"manu_relay_select_relay", L(2)},
               {"manu_cleaning_function_enabled", L(1)}}),
      DD_ITEM(ComputeVarType, IDDVariable, "meas_transfer_function"),
      DD_ITEM(ComputeVarValidity, IDDVariable, "manu_relay_PID_Kp",
              {{"manu_relay_number", L(2)}, {"manu_relay_function", L(3)}}),
      // Commands: constants and masked variables; a member of a dynamic variable;
      // the element an index variable selects.
      DD_ITEM(ComputeCmdAttrs, IDDHartCommand, "read_unique_identifier"),
      DD_ITEM(ComputeCmdAttrs, IDDHartCommand, "read_pv"),
      DD_ITEM(ComputeCmdAttrs, IDDHartCommand, "read_member_of_variable_array", {{"variable_array_main_index", L(2)}}),
      // Menus: submenus, dynamic members and methods; conditional entries taken and
      // not taken; flags; members of a collection named directly.
      DD_ITEM(ComputeMenuAttrs, IDDMenu, "root_menu"),
      DD_ITEM(ComputeMenuAttrs, IDDMenu, "matrix_menu",
              {{"current_input_enabled", L(1)}, {"manu_s_version_enabled", L(0)}, {"manu_relay_number", L(2)}}),
      DD_ITEM(ComputeMenuAttrs, IDDMenu, "hot_key"),
      DD_ITEM(ComputeMenuAttrs, IDDMenu, "__KOPA__connection_menu"),
      // Methods: class flags reset and set, a label form without flags, validity.
      DD_ITEM(ComputeMethodAttrs, IDDMethod, "send_manu_format_display"),
      DD_ITEM(ComputeMethodAttrs, IDDMethod, "loop_test"),
      DD_ITEM(ComputeMethodAttrs, IDDMethod, "__KOPA__ResetCCFMethod"),
      DD_ITEM(ComputeMethodValidity, IDDMethod, "loop_test"),
      // Relations, an item array and a collection.
      DD_ITEM(ComputeRefreshSpecifier, IDDRefreshRelation, "refresh_manu_relay_function"),
      DD_ITEM(ComputeUnitSpecifier, IDDUnitRelation, "units_sensor_units"),
      DD_ITEM(ComputeArrayAttrs, IDDItemArray, "variable_array_2_lin"),
      DD_ITEM(ComputeCollectionAttrs, IDDHartCollection, "meas_var"),
      {"GetCompilerAttrs", [] { return std::make_unique<CompilerAttrs>(); }},
      // Methods with dialogues against the device: the loop test at 4 mA, then End
      // (its abort method leaves fixed-current mode); unlocking a locked device with
      // the access code entered into a local.
      Method("loop_test", {"0", "3"}),
      Method("meth_access_device", {std::to_string(dd::kDefaultDeviceAccessCode)}, {.locked = true}),
  };
  return cases;
}
#undef DD_ITEM

int Failures() { return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

std::string Key(const std::string& label) {
  std::string key = "positions_";
  for (const char c : label) key += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return key;
}

// The member a call log line names: "IDDVariable.put_Label(...)" -> "IDDVariable.put_Label".
std::string MemberOf(const std::string& line) { return line.substr(0, line.find('(')); }

class Sweep {
 public:
  explicit Sweep(Subject& s) : s_(s) {}

  // The clean run: its result, the call count and, per call, the member called
  // and a fingerprint (a hash of the full text) of what the host held just
  // before it; the full text is made again only where a failed run differs.
  std::uint64_t Reference() {
    s_.Reset();
    auto& state = s_.HostState();
    const auto before = state.calls;
    state.logging = true;
    state.log.clear();
    state.observe = [&](std::uint64_t) { before_.push_back(Hash(s_.Seen())); };
    result_ = s_.Run();
    state.observe = nullptr;
    state.logging = false;
    for (const auto& line : state.log) members_.push_back(MemberOf(line));
    state.log.clear();
    seen_ = s_.Seen();
    return state.calls - before;
  }

  // Call n of the run fails.
  void FailAt(std::uint64_t n) {
    s_.Reset();
    auto& state = s_.HostState();
    const auto before = state.calls;
    state.failAt = before + n;
    std::string outcome;
    try {
      s_.Run();
      outcome = "succeeded";
    } catch (const dd::Error& e) {
      EXPECT_EQ(e.Code(), dd::hresult::kFail) << e.what();
      EXPECT_EQ(e.Source(), members_[n - 1]);
      EXPECT_EQ(e.Message(), "injected failure at host call " + std::to_string(before + n));
    } catch (const std::exception& e) {
      outcome = std::string("failed with another exception: ") + e.what();
    } catch (...) {
      outcome = "failed with something that is no exception";
    }
    state.failAt = 0;
    EXPECT_EQ(outcome, "") << "call " << n << " (" << members_[n - 1] << ")";
    EXPECT_EQ(state.calls, before + n) << "host calls after the failure of call " << n;
    const auto seen = s_.Seen();
    if (Hash(seen) != before_[n - 1]) {
      EXPECT_EQ(seen, SeenBefore(n)) << "the failure of call " << n << " (" << members_[n - 1]
                                     << ") left another state than the host held before it";
    }
  }

  // A failure planned after the last call: the clean run's result and state.
  void PastTheEnd(std::uint64_t calls) {
    s_.Reset();
    auto& state = s_.HostState();
    const auto before = state.calls;
    state.failAt = before + calls + 1;
    const auto result = s_.Run();
    state.failAt = 0;
    EXPECT_EQ(state.calls - before, calls);
    EXPECT_EQ(result, result_);
    EXPECT_EQ(s_.Seen(), seen_);
  }

 private:
  static std::size_t Hash(const std::string& text) { return std::hash<std::string>{}(text); }

  // The clean run's state just before call n, in full (shown when a failed run differs).
  std::string SeenBefore(std::uint64_t n) {
    s_.Reset();
    auto& state = s_.HostState();
    const auto at = state.calls + n;
    std::string seen;
    state.observe = [&](std::uint64_t call) {
      if (call == at) seen = s_.Seen();
    };
    s_.Run();
    state.observe = nullptr;
    return seen;
  }

  Subject& s_;
  std::string result_;
  std::string seen_;
  std::vector<std::string> members_;
  std::vector<std::size_t> before_;
};

TEST(HostFailureSweep, EveryHostCallOfEveryOperationFailsCleanly) {
  std::uint64_t total = 0;
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.label);
    auto subject = c.make();
    Sweep sweep(*subject);
    const auto calls = sweep.Reference();
    // The first position that fails is enough to look into.
    const auto failures = Failures();
    for (std::uint64_t n = 1; n <= calls && Failures() == failures; ++n) sweep.FailAt(n);
    sweep.PastTheEnd(calls);
    RecordProperty(Key(c.label), std::to_string(calls));
    std::cout << "swept " << c.label << ": " << calls << " host calls\n";
    total += calls;
  }
  RecordProperty("positions", std::to_string(total));
  std::cout << "host failure sweep: " << total << " positions\n";
#ifdef DD_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a failed run leaked";
#endif
}

}  // namespace
}  // namespace ddtest
