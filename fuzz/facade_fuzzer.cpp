// Drives DDDataModel on the reference host the way a careless or failing host
// might: names registered, mutated, of another kind or raw bytes; current values
// of any kind in the value store; objects missing or foreign; one host call that
// fails; one object creation that gives Nothing or another class; methods run against the simulated device with
// scripted answers. Every input starts from the same loaded host, so a finding replays alone. Anything other than a
// dd::Error leaving an operation is a finding (sanitizer reports come on top).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "catalog/registration/item_names.hpp"
#include "fuzz/fuzz_input.hpp"
#include "host/item_kind.hpp"
#include "methods/host.hpp"
#include "shell/dd_data_model.hpp"
#include "sim/attach.hpp"
#include "sim/simulated_device.hpp"
#include "sim/wire_device.hpp"

namespace ddfuzz {
namespace {

using dd::ItemKind;
using dd::Ptr;
using Model = dd::DDDataModel;

// Host calls an input may make after set-up; the call that reaches it fails and
// ends the input. Some method loops end only when the user aborts (waiting for a
// device that never answers, a fixed current the device keeps refusing); the
// budget plays that user.
constexpr std::uint64_t kCallBudget = 20000;

// Every operation but registration, in the facade's order, then registration
// as one (which of them is read from the input).
enum class Op : std::uint8_t {
#define DD_FACADE_INIT(Name)
#define DD_FACADE_OPERATION(Name, Shape) Name,
#include "shell/facade_operations.def"
  Init,
  Count,
};

// The registered names of one kind, in registration order.
std::vector<std::string_view> NamesOf(ItemKind kind) {
  namespace c = dd::catalog;
  auto all = [](const auto& names) { return std::vector<std::string_view>(names.begin(), names.end()); };
  switch (kind) {
    case ItemKind::Variable: return all(c::kVariableNames);
    case ItemKind::Command: return all(c::kCommandNames);
    case ItemKind::Menu: return all(c::kMenuNames);
    case ItemKind::Method: return all(c::kMethodNames);
    case ItemKind::ItemArray: return all(c::kItemArrayNames);
    case ItemKind::Collection: return all(c::kCollectionNames);
    case ItemKind::RefreshRelation:
    case ItemKind::UnitRelation: {
      std::vector<std::string_view> names;
      for (const auto& relation : c::kRelationNames) {
        if (relation.kind == kind) names.push_back(relation.name);
      }
      return names;
    }
    case ItemKind::EditDisplay:
    case ItemKind::WriteAsOneRelation: break;
  }
  return {};
}

// Every registered name of every kind.
const std::vector<std::string_view>& AllNames() {
  static const auto names = [] {
    std::vector<std::string_view> all;
    for (std::int32_t code = 0; code < dd::kItemKindCount; ++code) {
      const auto kind = NamesOf(static_cast<ItemKind>(code));
      all.insert(all.end(), kind.begin(), kind.end());
    }
    return all;
  }();
  return names;
}

// clang-format off
#define DD_FACADE_COMPUTE(Name, Kind, ...) case Op::Name: return ItemKind::Kind;
#define DD_FACADE_VALIDITY(Name, Kind, ...) case Op::Name: return ItemKind::Kind;
#define DD_FACADE_EXECUTE(Name, Kind, ...) case Op::Name: return ItemKind::Kind;
// clang-format on
ItemKind KindOf(Op op) {
  switch (op) {
#include "shell/facade_operations.def"
    default: return ItemKind::EditDisplay;  // none registered: any kind's name
  }
}

// A name for an operation on items of `kind`: registered, of another kind,
// slightly wrong (case, blanks, one byte), raw bytes or empty.
std::string Name(Input& in, ItemKind kind) {
  const auto own = NamesOf(kind);
  const auto& names = own.empty() ? AllNames() : own;
  switch (in.Byte() % 6) {
    case 0:
    case 1: return std::string(names[in.Pick(names.size())]);
    case 2: return std::string(AllNames()[in.Pick(AllNames().size())]);
    case 3: {
      std::string name(names[in.Pick(names.size())]);
      const auto at = in.Pick(name.size());
      switch (in.Byte() % 5) {
        case 0: name[at] = static_cast<char>(name[at] ^ 0x20); break;  // letter case
        case 1: name += ' '; break;
        case 2: name.pop_back(); break;
        case 3: name.insert(0, " "); break;
        default: name[at] = static_cast<char>(in.Byte()); break;
      }
      return name;
    }
    case 4: return in.Text();
    default: return {};
  }
}

// The host's object-creation service, which now and then hands back Nothing or
// an object of another class instead of the one asked for.
class CarelessObjects : public dd::IHostObjects {
 public:
  explicit CarelessObjects(refhost::RefHost& host) : host_(host) {}

  Ptr<dd::HostObject> Create(dd::HostClass cls) override {
    if (++created_ == oddAt_) {
      if (odd_ == Odd::Nothing) return nullptr;
      // A class no operation asks for where it wants another.
      const auto other =
          cls == dd::HostClass::KeyedCollection ? dd::HostClass::ItemRef : dd::HostClass::KeyedCollection;
      return host_.Create(other);
    }
    return host_.Create(cls);
  }

  enum class Odd { Nothing, OtherClass };
  // The n-th creation from now on is odd; 0 = none.
  void OddAt(std::uint64_t n, Odd odd) {
    oddAt_ = n == 0 ? 0 : created_ + n;
    odd_ = odd;
  }

 private:
  refhost::RefHost& host_;
  std::uint64_t created_ = 0;
  std::uint64_t oddAt_ = 0;
  Odd odd_ = Odd::Nothing;
};

// One host, loaded once as a host is on connect (every item registered, arrays,
// collections and variables asked for). Inputs never write into its registered
// items: operations get fresh objects of their class, and what an input may
// change (values, device, dialogue, diagnostics) is put back before the next,
// so every input starts from the same host.
struct Loaded {
  refhost::RefHost host;
  CarelessObjects objects{host};
  Model model{objects, {dd::kDefaultDeviceAccessCode}};
  // The simulated device's own description, made once for every input's device.
  std::shared_ptr<sim::DeviceDescriptions> descriptions = sim::MakeDeviceDescriptions();
  Loaded() {
    host.InitAll(model);
    host.Connect(model);
  }
  void Reset() {
    auto& s = host.HostState();
    s.values.clear();
    s.diagnostics.clear();
    s.answers.clear();
    s.transcript.clear();
    s.language.clear();
    s.locals.reset();
    s.link.reset();
    s.deviceAddress = {};
    s.failAt = 0;
    objects.OddAt(0, CarelessObjects::Odd::Nothing);
  }
};

class Run {
 public:
  Run(Input& in, Loaded& loaded)
      : in_(in),
        host_(loaded.host),
        objects_(loaded.objects),
        model_(loaded.model),
        descriptions_(loaded.descriptions) {
    loaded.Reset();
  }

  void Go() {
    const auto flags = in_.Byte();
    SetValues();
    if (flags & 1) AttachDevice();
    if (flags & 2) state().language = "de";
    // From here on the budget counts, and perhaps one call fails before it ends.
    const auto budgetEnd = state().calls + kCallBudget;
    state().failAt = (flags & 4) ? state().calls + 1 + in_.Pick(4000) : budgetEnd;
    if (flags & 8) {
      const auto nth = 1 + in_.Pick(200);  // read apart: argument order is unspecified
      objects_.OddAt(nth, in_.Bit() ? CarelessObjects::Odd::OtherClass : CarelessObjects::Odd::Nothing);
    }
    for (auto ops = 1 + in_.Byte() % 8; ops > 0 && state().calls < budgetEnd; --ops) {
      const auto before = state().calls;
      try {
        Operation();
        Trace("  ok after " + std::to_string(state().calls - before) + " host calls");
      } catch (const dd::Error& e) {
        // The failure the host gets; the next request goes on on the same host.
        Trace("  error after " + std::to_string(state().calls - before) + " host calls: " + e.what());
      }
      if (state().calls >= state().failAt) state().failAt = budgetEnd;
    }
  }

 private:
  refhost::State& state() { return host_.HostState(); }

  // Current values of any kind, of any variable (conditions and rules read them).
  void SetValues() {
    for (auto n = in_.Byte() % 16; n > 0; --n) {
      const auto& names = dd::catalog::kVariableNames;
      const std::string name(names[in_.Pick(names.size())]);
      bool object = false;
      auto value = in_.Value(object);
      if (object) value = dd::Variant::Object(AnyObject());
      host_.SetValue(name, std::move(value));
    }
  }

  Ptr<dd::HostObject> AnyObject() {
    switch (in_.Byte() % 3) {
      case 0: return nullptr;
      case 1: return host_.FindItem(AllNames()[in_.Pick(AllNames().size())]);
      default: return dd::New<dd::IKeyedCollection>(host_);
    }
  }

  void AttachDevice() {
    sim::DeviceOptions options;
    options.silentExchanges = in_.Byte() % 6;
    options.locked = in_.Bit();
    options.mode = in_.Byte() % 3;
    options.fixedLow = in_.Byte() / 10.0;
    options.fixedHigh = options.fixedLow + in_.Byte() / 10.0;
    std::vector<sim::ToldAnswer> told;
    for (auto n = in_.Byte() % 4; n > 0; --n) {
      told.push_back({.command = in_.Byte(), .code = in_.Byte(), .once = in_.Bit()});
    }
    auto attached = std::make_shared<sim::SimulatedDevice>(options, told);
    sim::Attach(host_, attached, descriptions_);
    sim::SeedStore(host_, *attached);
  }

  // A fresh object of the operation's class, or none.
  template <class I>
  Ptr<I> ObjectFor() {
    // Edit displays and write-as-one relations have no host class here: any object.
    if constexpr (std::is_same_v<I, dd::HostObject>) {
      return AnyObject();
    } else {
      return FreshOrNone<I>();
    }
  }

  template <class I>
  Ptr<I> FreshOrNone() {
    if (in_.Byte() % 4 == 3) return nullptr;
    return dd::New<I>(host_);
  }

  // A computing operation must hand back the very object it was given.
  template <class I>
  void Compute(Ptr<I> (Model::*operation)(const Model::Kernel&, const Model::Model&, const std::string&, Ptr<I>&),
               const Model::Kernel& kernel, const Model::Model& model, const std::string& name) {
    auto obj = ObjectFor<I>();
    const auto given = obj;
    const auto result = (model_.*operation)(kernel, model, name, obj);
    if (result != given || obj != given) Finding("a computing operation did not return the object it was given");
  }

  template <class I>
  void Validity(bool (Model::*operation)(const Model::Kernel&, const Model::Model&, const std::string&, Ptr<I>&),
                const Model::Kernel& kernel, const Model::Model& model, const std::string& name) {
    auto obj = ObjectFor<I>();
    (void)(model_.*operation)(kernel, model, name, obj);
  }

  void Execute(void (Model::*operation)(const Model::Kernel&, const Model::Model&, const std::string&,
                                        Ptr<dd::HostObject>&, bool&),
               const Model::Kernel& kernel, const Model::Model& model, const std::string& name) {
    state().answers.clear();
    for (auto n = in_.Byte() % 12; n > 0; --n) {
      switch (in_.Byte() % 6) {
        case 0:
        case 1: state().answers.push_back(std::to_string(in_.Byte() % 8)); break;
        case 2: state().answers.push_back(std::to_string(in_.Raw<std::int16_t>())); break;
        case 3: state().answers.push_back("abort"); break;
        case 4: state().answers.push_back("cancel"); break;
        default: state().answers.push_back(in_.Text()); break;
      }
    }
    bool inAbort = in_.Bit();
    Ptr<dd::HostObject> obj;
    switch (in_.Byte() % 3) {
      case 0: obj = host_.FindItem(name); break;
      case 1: obj = AnyObject(); break;
      default: break;
    }
    (model_.*operation)(kernel, model, name, obj, inAbort);
  }

// clang-format off
#define DD_FACADE_COMPUTE(Name, ...) case Op::Name: return Compute(&Model::Name, kernel, model, name);
#define DD_FACADE_VALIDITY(Name, ...) case Op::Name: return Validity(&Model::Name, kernel, model, name);
#define DD_FACADE_EXECUTE(Name, ...) case Op::Name: return Execute(&Model::Name, kernel, model, name);
#define DD_FACADE_COMPILER(Name, Object) case Op::Name: return Found(model_.Name(), #Name " returned no collection");
  // clang-format on
  void Operation() {
    const auto op = static_cast<Op>(in_.Byte() % static_cast<std::uint8_t>(Op::Count));
    // Now and then a host hands in no kernel or no component model.
    const auto nulls = in_.Byte();
    const auto kernel = (nulls & 0x0F) == 0x0F ? nullptr : host_.Kernel();
    const auto model = (nulls & 0xF0) == 0xF0 ? nullptr : host_.Model();
    const auto name = Name(in_, KindOf(op));
    Trace("op " + std::to_string(static_cast<int>(op)) + " '" + name + "'" + (kernel ? "" : " no kernel") +
          (model ? "" : " no model"));
    switch (op) {
#include "shell/facade_operations.def"
      case Op::Init: {
        using Init = void (Model::*)(const Model::Model&, const Model::RefList&, const Model::RefList&);
        constexpr Init kInits[] = {
#define DD_FACADE_INIT(Name) &Model::Name,
#include "shell/facade_operations.def"
        };
        // Registration adds items: on a host of its own, so that the loaded one stays as it is.
        refhost::RefHost scratch;
        Model registering(scratch, {dd::kDefaultDeviceAccessCode});
        scratch.HostState().failAt = state().failAt - state().calls;
        const auto init = kInits[in_.Byte() % std::size(kInits)];
        const auto lists = in_.Byte();
        const auto scratchModel = model ? scratch.Model() : nullptr;
        (registering.*init)(scratchModel, (lists & 1) ? nullptr : scratch.CommandList(),
                            (lists & 2) ? nullptr : scratch.RelationList());
        return;
      }
      case Op::Count: break;
    }
  }

  // DD_FUZZ_TRACE=1 shows what an input does (operations, outcomes, dialogue).
  void Trace(const std::string& line) {
    static const bool on = std::getenv("DD_FUZZ_TRACE") != nullptr;
    if (!on) return;
    for (const auto& said : state().transcript) std::fprintf(stderr, "    | %s\n", said.c_str());
    state().transcript.clear();
    std::fprintf(stderr, "%s\n", line.c_str());
  }

  static void Found(const Ptr<dd::IKeyedCollection>& answer, const char* what) {
    if (!answer) Finding(what);
  }

  [[noreturn]] static void Finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
  }

  Input& in_;
  refhost::RefHost& host_;
  CarelessObjects& objects_;
  Model& model_;
  std::shared_ptr<sim::DeviceDescriptions> descriptions_;
};

}  // namespace
}  // namespace ddfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ddfuzz::Input in(data, size);
  static ddfuzz::Loaded loaded;
  try {
    ddfuzz::Run(in, loaded).Go();
  } catch (const dd::Error&) {
    // Set-up calls made with the harness's own objects may fail too; fine.
  } catch (const std::exception& e) {
    std::fprintf(stderr, "finding: an exception that is no dd::Error: %s\n", e.what());
    std::abort();
  }
  return 0;
}
