// The COM binding of the host port driven directly: port calls go through the
// component's proxies, cross COM, and reach the reference host through its faces.
// The same script run on the reference host directly must give the same answers,
// the same host call log and the same transcript, so every member forwards to the
// right member with its arguments intact, both ways.
#include <functional>
#include <vector>

#include "refhost/method_objects.hpp"
#include "server/host_proxies.hpp"
#include "shell/dd_data_model.hpp"
#include "tests/windows/windows_fixture.hpp"

namespace ddtest {
namespace {

using dd::Ptr;

// Everything one run leaves behind; ExpectSame compares each of its four fields between the direct
// run and the COM run.
struct Outcome {
  std::vector<std::string> results;
  std::vector<std::string> log;
  std::vector<std::string> transcript;
  std::string variable;  // manu_mode as the script left it, with the kinds of its Variants
};

using Script =
    std::function<void(dd::IDDHostComponentModel&, dd::IDDKernel&, dd::IHostObjects&, std::vector<std::string>&)>;
// Sets up the host's hooks, which may add to the results too.
using Prepare = std::function<void(refhost::State&, std::vector<std::string>&)>;

// Runs script against the reference host, either directly or through COM; every
// step's answer (or error) goes into the results.
Outcome RunScript(bool throughCom, const Script& script, const Prepare& prepare = {}) {
  // The data model is built over the host and InitAll links them before any value is seeded, so
  // both runs start from the same state.
  refhost::RefHost host;
  dd::DDDataModel native(host);
  host.InitAll(native);
  // Each run seeds the same replies, so both runs get identical prompt answers in the same order.
  host.HostState().answers = {"7", "2", "abc", "4"};
  host.HostState().logging = true;
  // One seeded value per Variant kind (Integer, Byte, Single, String, Boolean, Long, Double), so
  // the look-ups check that every kind crosses COM intact; tag's bytes above 0x7F check that
  // non-ASCII text survives the conversions too.
  host.SetValue("manu_mode", dd::Variant::Integer(3));
  host.SetValue("device_status", dd::Variant::Byte(0x41));
  host.SetValue("device_id", dd::Variant::Single(1.5f));
  host.SetValue("tag", dd::Variant::String("T\xC3\xBC-1"));
  host.SetValue("write_protect", dd::Variant::Boolean(true));
  host.SetValue("polling_address", dd::Variant::Long(-70000));
  host.SetValue("message", dd::Variant::Double(0.1));
  // Points the fixture's classes at this host for the run; it is cleared once the script returns,
  // so the next run starts without it.
  Classes().Use(&host);
  dd::com::ComHostObjects comObjects;
  Ptr<dd::IDDHostComponentModel> model = host.Model();
  Ptr<dd::IDDKernel> kernel = host.Kernel();
  dd::IHostObjects* objects = &host;
  // A direct run talks to the host's own interfaces; a COM run reaches the same host through the
  // COM interfaces wrapped in proxies, and creates its objects through comObjects instead of the
  // host.
  if (throughCom) {
    model = dd::com::Wrap(AsCom<::IDDHostComponentModel>(host.Model()));
    kernel = dd::com::Wrap(AsCom<::IDDKernel>(host.Kernel()));
    objects = &comObjects;
  }
  Outcome outcome;
  // The hooks are set before the script so they fire during it, and anything they record comes
  // before the script's entries only if it happens first.
  if (prepare) prepare(host.HostState(), outcome.results);
  script(*model, *kernel, *objects, outcome.results);
  Classes().Use(nullptr);
  outcome.log = host.HostState().log;
  outcome.transcript = host.HostState().transcript;
  // Rendered after the script, so any write a builtin or a step made to manu_mode shows up in the
  // comparison.
  outcome.variable = refhost::RenderObject(*host.FindItem("manu_mode")).dump();
  return outcome;
}

// Each step adds exactly one entry, either its answer or the dd::Error as "error <code> <source>:
// <message>", so a failure moves no later entries; any other exception escapes and fails the test.
template <class Fn>
void Step(std::vector<std::string>& results, Fn&& fn) {
  try {
    results.push_back(fn());
  } catch (const dd::Error& e) {
    results.push_back("error " + dd::FormatCode(e.Code()) + " " + e.Source() + ": " + e.Message());
  }
}

void ExpectSame(const Outcome& native, const Outcome& com) {
  EXPECT_EQ(com.results, native.results);
  EXPECT_EQ(com.log, native.log);
  EXPECT_EQ(com.transcript, native.transcript);
  EXPECT_EQ(com.variable, native.variable);
  // Without this check, two runs that logged nothing would match and pass without showing
  // anything.
  EXPECT_FALSE(native.log.empty());
}

TEST(Binding, BuiltinsLocalsAndCharArraysCrossComIntact) {
  const auto script = [](dd::IDDHostComponentModel& model, dd::IDDKernel&, dd::IHostObjects& objects,
                         std::vector<std::string>& r) {
    auto runObject = dd::New<dd::IDDMethod>(objects);
    auto builtins = model.GetBuiltins(runObject, "leave_fixed_current_mode");
    std::int32_t rc = 0;
    // ids is filled in place by the GetVarId step and then passed as the arguments of Acknowledge,
    // SelectFromList, GetLocalVarValue and Delay.
    std::int32_t ids[] = {0, 0};
    auto locals = dd::New<dd::IKeyedCollection>(objects);
    // rc and ids are registered by reference, not by value, so the host reads and writes the
    // script's own variables.
    locals->AddLongRef("rc", rc);
    locals->AddLongArrayRef("var_id", ids);
    locals->Add("limit", dd::Variant::Double(2.5));
    // The locals are handed over before any builtin runs, so every builtin below sees them.
    builtins->putref_Locals(locals);
    Step(r, [&] { return std::to_string(locals->get_Count()); });
    Step(r, [&] {
      ids[0] = builtins->GetVarId("manu_mode");
      ids[1] = builtins->GetVarId("device_status");
      return std::to_string(ids[0]) + "," + std::to_string(ids[1]);
    });
    // The handling settings come before the Send calls so those calls run under them in both runs.
    builtins->SetCommStatusHandling(0xFF, 0);
    builtins->SetXmtrDeviceStatusHandling(0x40, 1);
    builtins->SetResponseCodeHandling(1);
    Step(r, [&] { return std::to_string(builtins->AddAbortMethod("abort_method_x")); });
    Step(r, [&] { return std::to_string(builtins->Acknowledge("Value %0", ids)); });
    // GetLocalVarValue writes its answer into rc, which is read back in the same step to show the
    // write crossed back.
    Step(r,
         [&] { return std::to_string(builtins->GetLocalVarValue("How many?", {}, rc)) + " rc=" + std::to_string(rc); });
    Step(r, [&] { return std::to_string(builtins->SelectFromList("Pick", ids, "one;two;three")); });
    Step(r, [&] { return std::to_string(builtins->GetDevVarValue("Mode?", {}, "manu_mode")); });
    Step(r, [&] { return std::to_string(builtins->GetLocalVarValue("Number?", ids, rc)); });
    builtins->Delay(2, "Wait %0", ids);
    Step(r, [&] { return std::to_string(builtins->AssignInt("manu_mode", 3)); });
    // An unknown variable gives either a return code or an error entry; either way both runs must
    // give the same one.
    Step(r, [&] { return std::to_string(builtins->AssignFloat("no_such_variable", 1.5f)); });
    Step(r, [&] { return std::to_string(builtins->AssignLong("manu_mode", -2)); });
    auto status = dd::New<dd::IDDLocalCharArray>(objects);
    // Size 3 with the two-character text "ab", so get_Item(1) reads the second character.
    status->put_Size(3);
    status->put_Text("ab");
    Step(r, [&] { return status->get_Text() + "/" + std::to_string(status->get_Item(1)); });
    Step(r, [&] { return std::to_string(builtins->Send(48, status)); });
    Step(r, [&] { return std::to_string(builtins->SendTrans(145, 2, status)); });
    Step(r, [&] { return std::to_string(builtins->SendCommandTrans(3, 0)); });
    builtins->DisplayResponseStatus(145, 16);
    Step(r, [&] { return std::to_string(builtins->get_LastCommResult()); });
    Step(r, [&] { return builtins->GetDictionaryString("[blank]"); });
    Step(r, [&] {
      std::string names;
      for (const auto& ref : builtins->get_AbortMethods()) names += ref->get_Name() + ";";
      return names;
    });
    Step(r, [&] { return std::to_string(builtins->RemoveAbortMethod("abort_method_x")); });
    Step(r, [&] { return std::to_string(builtins->get_Aborted()); });
    // Aborted is read before and after ProcessAbort to show the call changes it through both
    // paths.
    builtins->ProcessAbort();
    Step(r, [&] { return std::to_string(builtins->get_Aborted()); });
  };
  ExpectSame(RunScript(false, script), RunScript(true, script));
}

// Locals handed over by reference are the host's to read and write while a
// builtin runs: it sees what the body holds then, and the body sees what it wrote
// once the builtin returns.
TEST(Binding, LocalsHandedOverAreSharedWithTheHostWhileABuiltinRuns) {
  const auto prepare = [](refhost::State& state, std::vector<std::string>& r) {
    // The hook runs inside Delay, the only moment the host should hold the locals; the weak
    // pointer in state.locals gives nothing if none were handed over.
    state.delay = [&state, &r](std::int32_t, const std::string&) {
      const auto locals = std::dynamic_pointer_cast<refhost::KeyedCollectionNode>(state.locals.lock());
      auto* rc = locals ? locals->FindEntry("rc") : nullptr;
      auto* ids = locals ? locals->FindEntry("var_id") : nullptr;
      // The shape must match what the script registered (rc as a long reference, var_id as two
      // longs); otherwise it reports the absence instead of dereferencing.
      if (!rc || !rc->longRef || !ids || ids->arrayRef.size() != 2) {
        r.push_back("no locals handed over");
        return;
      }
      r.push_back("seen rc=" + std::to_string(*rc->longRef) + " var_id=" + std::to_string(ids->arrayRef[0]) + "," +
                  std::to_string(ids->arrayRef[1]));
      *rc->longRef = 42;
      ids->arrayRef[1] = -9;
    };
  };
  const auto script = [](dd::IDDHostComponentModel& model, dd::IDDKernel&, dd::IHostObjects& objects,
                         std::vector<std::string>& r) {
    auto builtins = model.GetBuiltins(dd::New<dd::IDDMethod>(objects), "leave_fixed_current_mode");
    std::int32_t rc = 5;
    std::int32_t ids[] = {1, 2};
    auto locals = dd::New<dd::IKeyedCollection>(objects);
    locals->AddLongRef("rc", rc);
    locals->AddLongArrayRef("var_id", ids);
    builtins->putref_Locals(locals);
    // Changed after putref_Locals and before Delay: the host must see 6 and 7, not 5 and 1, which
    // shows it holds references rather than copies.
    rc = 6;
    ids[0] = 7;
    builtins->Delay(0, "Wait", {});
    r.push_back("after rc=" + std::to_string(rc) + " var_id=" + std::to_string(ids[0]) + "," + std::to_string(ids[1]));
  };
  const auto native = RunScript(false, script, prepare);
  // Traced: the hook sees rc=6 and var_id=7,2, then writes 42 and -9, so after Delay returns rc=42
  // and var_id=7,-9.
  const std::vector<std::string> expected = {"seen rc=6 var_id=7,2", "after rc=42 var_id=7,-9"};
  EXPECT_EQ(native.results, expected);
  // Once the direct run matches the expected trace, the COM run must give the same results.
  ExpectSame(native, RunScript(true, script, prepare));
}

// Registration and every kind's look-ups through the proxies, compared with the
// reference host called directly.
TEST(Binding, ModelAndKernelLookUpsCrossComIntact) {
  const auto script = [](dd::IDDHostComponentModel& model, dd::IDDKernel& kernel, dd::IHostObjects& objects,
                         std::vector<std::string>& r) {
    const auto name = [](const Ptr<dd::IDDItem>& item) {
      // A null item renders as "Nothing", so a failed look-up becomes a result instead of a crash.
      return item ? item->get_Ref()->get_Name() + "/" + std::to_string(item->get_Ref()->get_Kind()) : "Nothing";
    };
    auto items = model.get_Items();
    Step(r, [&] { return name(items->Item(dd::NewRef(objects, "manu_mode", dd::ItemKind::Variable))); });
    // The same name asked for as a Menu checks that the kind takes part in the look-up.
    Step(r, [&] { return name(items->Item(dd::NewRef(objects, "manu_mode", dd::ItemKind::Menu))); });
    for (const auto* current : {"manu_mode", "device_status", "device_id", "tag", "write_protect", "polling_address",
                                "message", "unit_mode_select"}) {
      Step(r, [&] {
        auto v = kernel.GetVariable(dd::NewRef(objects, current, dd::ItemKind::Variable));
        return v ? refhost::RenderVariant(v->get_Value()).dump() : std::string("Nothing");
      });
    }
    auto variable = kernel.GetVariable(dd::NewRef(objects, "manu_mode", dd::ItemKind::Variable));
    Step(r, [&] { return std::to_string(variable->get_Valid()); });
    // Pipes and multibyte characters in the label check that text crosses COM byte for byte.
    variable->put_Label("Mode|de|Betriebsart \xC3\xA4\xE2\x82\xAC");
    variable->put_Handling(1, true);
    auto type = variable->get_TypeInfo();
    // Minimum, maximum and scaling factor each take a different Variant kind, so each kind crosses
    // in the type setters.
    type->put_MinValue(0, dd::Variant::Single(-1.25f));
    type->put_MaxValue(0, dd::Variant::Integer(300));
    type->put_ScalingFactor(dd::Variant::Byte(1));
    type->put_DisplayFormat("4.2f");
    auto entry = dd::New<dd::IDDEnumValue>(objects);
    entry->put_Value(2);
    entry->put_Description("Two");
    type->AddEnumValue(2, entry);
    Step(r, [&] { return type->EnumValue(2) ? type->EnumValue(2)->get_Description() : "Nothing"; });
    // Value 9 was never added, so this checks the empty answer.
    Step(r, [&] { return type->EnumValue(9) ? "found" : "Nothing"; });
    auto values = dd::New<dd::IDDValueList>(objects);
    values->Add(dd::Variant::Integer(1));
    values->Add(dd::Variant::String("x"));
    values->Add(dd::Variant::Boolean(true));
    // An empty Variant is added last to check the empty kind in a list.
    values->Add(dd::Variant());
    type->putref_IndexValues(values);
    Step(r, [&] { return type->get_IndexValues() ? "values" : "Nothing"; });
    auto array = kernel.GetItemArray(dd::NewRef(objects, "dynamic_variables", dd::ItemKind::ItemArray));
    Step(r, [&] { return array ? name(kernel.GetArrayElement(array, dd::Variant::Long(0))) : "Nothing"; });
    // An index past the array's end and then a null array check the empty answers of
    // GetArrayElement.
    Step(r, [&] { return array ? name(kernel.GetArrayElement(array, dd::Variant::Integer(99))) : "Nothing"; });
    Step(r, [&] { return name(kernel.GetArrayElement(nullptr, dd::Variant::Long(0))); });
    Step(r,
         [&] { return kernel.GetMethod(dd::NewRef(objects, "no_such", dd::ItemKind::Method)) ? "found" : "Nothing"; });
    // The unknown collection may come back null, and its member look-up must then answer the same
    // way in both runs.
    auto collection = kernel.GetCollection(dd::NewRef(objects, "no_such", dd::ItemKind::Collection));
    Step(r, [&] { return name(kernel.GetCollectionMember(collection, dd::Variant::String("x"))); });
    // The diagnostic returns nothing, so it shows only in the log and transcript.
    model.get_Diagnostics()->ReportError("a diagnostic \xE2\x9C\x93");
  };
  const auto native = RunScript(false, script);
  ExpectSame(native, RunScript(true, script));
}

}  // namespace
}  // namespace ddtest
