// Method bodies run against a scripted builtins object that records every
// builtin call in order: the frame (prologue, locals hand-over, abort checks,
// abort methods), the access code, the waits, the resets, the loop test and the
// write-back methods. Kernel, diagnostics and object creation are the reference
// host's own.
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "host/settings.hpp"
#include "refhost/method_objects.hpp"
#include "refhost/multilingual.hpp"

namespace ddtest {
namespace {

using dd::Variant;

// The access code the DDDataModel in MethodRun is built with; expected logs use it in
// WriteEnableCode(kCode), and the access-code tests check that its digits appear in no logged
// prompt or message.
constexpr std::int32_t kCode = 42;  // the access code these runs are configured with

// One Script is shared by the FakeModel and every builtins object it hands out in a run. All of
// them append to the same log and take answers from the same queues, front first, so a body and
// its abort methods read as one ordered transcript.
struct Script {
  // One line per builtin call as "Name(args)", plus "GetBuiltins(method)" from FakeModel and a
  // bare "Locals" for each locals hand-over. Tests compare the whole vector, so order and spelling
  // matter.
  std::vector<std::string> log;
  // The names in each locals collection handed over, in order, and the values
  // of its Long locals then.
  std::vector<std::string> handOvers;
  // One string per hand-over. Each Long local adds "key=value " and each array local adds
  // "key=[first] ", with a trailing blank, e.g. "choice=0 var_id=[0] use_abort_method=0 slen1=60
  // slen2=60 ".
  std::vector<std::string> longValues;
  // SelectFromList answers; GetLocalVarValue answers: its result and the number
  // the user typed (none: cancelled), written through the locals collection.
  std::deque<std::int32_t> selections;
  // One scripted GetLocalVarValue answer: rc is what the builtin returns, and number, when set, is
  // written into the handed-over ICODE local before returning.
  struct Entry {
    std::int32_t rc;
    std::optional<std::int32_t> number;
  };
  // Taken one per GetLocalVarValue call; an empty queue at a call throws dd::Error with kFail.
  std::deque<Entry> entries;
  // Per exchange: the response code in status byte 0 and LastCommResult.
  struct Reply {
    // Written into byte 0 of the status array when the exchange has one. SendCommandTrans passes
    // no array, so its code is dropped.
    std::uint8_t code = 0;
    // Returned by the send builtin and kept for get_LastCommResult; in the mode-change wait, -3
    // makes the body poll again and 0 ends the wait.
    std::int32_t lastCommResult = 0;
  };
  // Taken one per exchange; once empty, every exchange gets the default Reply, code 0 and result
  // 0.
  std::deque<Reply> replies;
  // Aborted reads True after the first call of this builtin in the executions of
  // this method ("" = any method).
  std::string abortAfter;
  // Empty means the abortAfter trigger fires in every method's builtins; otherwise only in
  // builtins made for exactly this method name.
  std::string abortIn;
  // The abort list each execution starts with.
  std::vector<std::string> abortList;
  // Lets tests check that the body and each of its abort methods receive the very same item-ref
  // object.
  std::vector<Ptr<dd::HostObject>> objs;  // as handed to GetBuiltins
  // Builtins gives full FakeBuiltins, Nothing gives nullptr, and WithoutExtension gives an object
  // lacking IDDBuiltinsExtension. The frame test expects kPointer and kNoInterface for the last
  // two.
  enum class Give { Builtins, Nothing, WithoutExtension } give = Give::Builtins;
};

// Renders ids as "0" when empty, else only the first id in brackets: {7} becomes "[7]" and later
// ids are not shown.
std::string Ids(dd::VariableIds ids) { return ids.empty() ? "0" : "[" + std::to_string(ids[0]) + "]"; }

// Scripted IDDBuiltins for one method execution. Every call is logged through Log. Abort state is
// per object: aborted_ starts false and becomes true through ProcessAbort or the script's
// abortAfter trigger, and never goes back. The abort list is copied from the script at
// construction, so Add/RemoveAbortMethod change only this execution's list.
class FakeBuiltinsCore : public dd::IDDBuiltins {
 public:
  // abortList_ is initialised from s_ after s_ was moved in; this depends on s_ being declared
  // before abortList_ in the member list.
  FakeBuiltinsCore(std::shared_ptr<Script> script, dd::IHostObjects& objects, std::string method)
      : s_(std::move(script)), objects_(objects), method_(std::move(method)), abortList_(s_->abortList) {}

  // The result of the latest Exchange; 0 before any exchange.
  std::int32_t get_LastCommResult() override { return lastCommResult_; }
  bool get_Aborted() override { return aborted_; }
  // Builds fresh Method item refs for the current list, in list order; the frame tests expect
  // abort methods to run in this order.
  std::vector<Ptr<dd::IDDItemRef>> get_AbortMethods() override {
    std::vector<Ptr<dd::IDDItemRef>> refs;
    for (const auto& name : abortList_) refs.push_back(dd::NewRef(objects_, name, dd::ItemKind::Method));
    return refs;
  }
// Each handling builtin taking a mask and a handling value logs as "Name(m, h)", e.g.
// "SetDeviceStatusHandling(255, 0)"; the one-argument kind logs "Name(h)". Both go through Log, so
// abortAfter can name them too.
#define DD_MASKED(M) \
  void M(std::int32_t m, std::int32_t h) override { Two(#M, m, h); }
#define DD_PLAIN(M) \
  void M(std::int32_t h) override { One(#M, h); }
  // Expands to one override per handling builtin; both helper macros are undefined right after so
  // they reach no later code.
  DD_HANDLING_BUILTINS(DD_MASKED, DD_PLAIN)
#undef DD_MASKED
#undef DD_PLAIN
  std::int32_t Acknowledge(std::string_view promptView, dd::VariableIds ids) override {
    const std::string prompt(promptView);
    Log("Acknowledge", prompt + ", " + Ids(ids));
    // Always 0: the scripted abort comes only through aborted_, never through this return value.
    return 0;
  }
  // Appends even when the name is already listed, and always reports success.
  bool AddAbortMethod(std::string_view nameView) override {
    const std::string name(nameView);
    Log("AddAbortMethod", name);
    abortList_.push_back(name);
    return true;
  }
  bool AssignFloat(std::string_view nameView, float value) override {
    const std::string name(nameView);
    // The value is truncated to int for the log, so 4.0 logs "4" and 20.7 would log "20", which
    // keeps expected lines free of float formatting.
    return Log("AssignFloat", name + ", " + std::to_string(static_cast<int>(value)));
  }
  bool AssignInt(std::string_view nameView, std::int32_t value) override {
    const std::string name(nameView);
    return Log("AssignInt", name + ", " + std::to_string(value));
  }
  // Only logs; nothing waits, so the polling loops in the bodies run at once.
  void Delay(std::int32_t seconds, std::string_view promptView, dd::VariableIds ids) override {
    const std::string prompt(promptView);
    Log("Delay", std::to_string(seconds) + ", " + prompt + ", " + Ids(ids));
  }
  void DisplayResponseStatus(std::int32_t command, std::int32_t code) override {
    Log("DisplayResponseStatus", std::to_string(command) + ", " + std::to_string(code));
  }
  // Always returns 0. The logged name shows how the reference resolved, e.g. "!Nothing!" when it
  // did not.
  std::int32_t GetDevVarValue(std::string_view promptView, dd::VariableIds ids, std::string_view nameView) override {
    const std::string prompt(promptView);
    const std::string name(nameView);
    Log("GetDevVarValue", prompt + ", " + Ids(ids) + ", " + name);
    return 0;
  }
  // The number reaches the body only through the locals handed over.
  std::int32_t GetLocalVarValue(std::string_view promptView, dd::VariableIds ids, std::int32_t&) override {
    const std::string prompt(promptView);
    Log("GetLocalVarValue", prompt + ", " + Ids(ids));
    // An unscripted prompt fails the test loudly instead of handing the body an invented answer.
    if (s_->entries.empty()) throw dd::Error(dd::hresult::kFail, "test", "no entry scripted");
    const auto entry = s_->entries.front();
    s_->entries.pop_front();
    // The body sees the typed number only through the locals it handed over; if no ICODE entry
    // with a Long reference was handed over, this throws.
    if (entry.number) {
      auto* local = locals_ ? locals_->FindEntry("ICODE") : nullptr;
      if (!local || !local->longRef) throw dd::Error(dd::hresult::kFail, "test", "no iCode handed over");
      *local->longRef = *entry.number;
    }
    // A nonzero rc counts as cancelled: the tests expect {1, kCode} to end as a wrong code even
    // though the right number was written.
    return entry.rc;
  }
  bool AssignLong(std::string_view nameView, std::int32_t value) override {
    const std::string name(nameView);
    return Log("AssignLong", name + ", " + std::to_string(value));
  }
  // Logging first means an abortAfter of "ProcessAbort" would also fire here; either way aborted_
  // ends true.
  void ProcessAbort() override {
    Log("ProcessAbort", "");
    aborted_ = true;
  }
  // std::erase drops every equal entry, and success is reported even if the name was not listed.
  bool RemoveAbortMethod(std::string_view nameView) override {
    const std::string name(nameView);
    Log("RemoveAbortMethod", name);
    std::erase(abortList_, name);
    return true;
  }
  // Returns the scripted index unchecked, including -1 for no option chosen.
  std::int32_t SelectFromList(std::string_view promptView, dd::VariableIds ids, std::string_view optionsView) override {
    const std::string prompt(promptView);
    const std::string options(optionsView);
    Log("SelectFromList", prompt + ", " + Ids(ids) + ", " + options);
    if (s_->selections.empty()) throw dd::Error(dd::hresult::kFail, "test", "no selection scripted");
    const auto choice = s_->selections.front();
    s_->selections.pop_front();
    return choice;
  }
  // All three send builtins log their own arguments, then share Exchange for the reply.
  std::int32_t Send(std::int32_t command, const Ptr<dd::IDDLocalCharArray>& status) override {
    Log("Send", std::to_string(command));
    return Exchange(status);
  }
  std::int32_t SendCommandTrans(std::int32_t command, std::int32_t transaction) override {
    Log("SendCommandTrans", std::to_string(command) + ", " + std::to_string(transaction));
    return Exchange(nullptr);
  }
  std::int32_t SendTrans(std::int32_t command, std::int32_t transaction,
                         const Ptr<dd::IDDLocalCharArray>& status) override {
    Log("SendTrans", std::to_string(command) + ", " + std::to_string(transaction));
    return Exchange(status);
  }
  // Always 7, which is why prompts carrying a variable id log as "[7]".
  std::int16_t GetVarId(std::string_view nameView) override {
    const std::string name(nameView);
    Log("GetVarId", name);
    return 7;
  }
  // Not logged, so dictionary lookups never appear in expected logs; the text goes to PickLanguage
  // with an empty language argument.
  std::string GetDictionaryString(std::string_view textView) override {
    const std::string text(textView);
    return refhost::PickLanguage(text, "");
  }
  // Keeps the collection for GetLocalVarValue and records its keys in order, e.g. "status rc
  // iCode", and the current Long and array values, then logs a bare "Locals" so hand-overs show
  // their position among the builtin calls.
  void putref_Locals(const Ptr<dd::IKeyedCollection>& locals) override {
    locals_ = std::dynamic_pointer_cast<refhost::KeyedCollectionNode>(locals);
    std::string names;
    std::string values;
    for (const auto& entry : locals_->Entries()) {
      names += (names.empty() ? "" : " ") + entry.key;
      if (entry.longRef) values += entry.key + "=" + std::to_string(*entry.longRef) + " ";
      if (!entry.arrayRef.empty()) values += entry.key + "=[" + std::to_string(entry.arrayRef[0]) + "] ";
    }
    s_->handOvers.push_back(names);
    s_->longValues.push_back(values);
    s_->log.push_back("Locals");
  }

  // The locals collection last handed over.
  Ptr<refhost::KeyedCollectionNode> locals_;

 private:
  // Records the call, then arms the abort when this builtin is the scripted abortAfter and abortIn
  // is empty or names this object's method. Because each execution gets new builtins, abortIn
  // confines the abort to one method. An empty abortAfter never matches, since builtin names are
  // never empty. It returns true so Assign* overrides can return it directly.
  bool Log(const std::string& builtin, const std::string& args) {
    s_->log.push_back(builtin + "(" + args + ")");
    if (builtin == s_->abortAfter && (s_->abortIn.empty() || s_->abortIn == method_)) aborted_ = true;
    return true;
  }
  void One(const char* builtin, std::int32_t h) { Log(builtin, std::to_string(h)); }
  void Two(const char* builtin, std::int32_t m, std::int32_t h) {
    Log(builtin, std::to_string(m) + ", " + std::to_string(h));
  }
  // Takes the next reply or the zero default, writes its code into status byte 0 when a status
  // array is given, and returns its result. E.g. reply {16, 0} leaves 16 in the status byte and
  // returns 0.
  std::int32_t Exchange(const Ptr<dd::IDDLocalCharArray>& status) {
    Script::Reply reply;
    if (!s_->replies.empty()) {
      reply = s_->replies.front();
      s_->replies.pop_front();
    }
    if (status) std::dynamic_pointer_cast<refhost::LocalCharArrayNode>(status)->SetByte(0, reply.code);
    lastCommResult_ = reply.lastCommResult;
    return lastCommResult_;
  }

  std::shared_ptr<Script> s_;
  dd::IHostObjects& objects_;
  std::string method_;
  // This execution's own abort list, started from Script::abortList.
  std::vector<std::string> abortList_;
  std::int32_t lastCommResult_ = 0;
  // Set once and never cleared; the body reads it through get_Aborted after checked builtins.
  bool aborted_ = false;
};

// Adds IDDBuiltinsExtension to the core; the body's frame fails with kNoInterface when the
// builtins it gets lack it.
class FakeBuiltins : public FakeBuiltinsCore, public dd::IDDBuiltinsExtension {
  using FakeBuiltinsCore::FakeBuiltinsCore;
};

// Hands out the scripted builtins; everything else is the reference host's.
class FakeModel : public dd::IDDHostComponentModel {
 public:
  // Items and diagnostics go to the reference host's model, so reference resolution and its
  // diagnostics are real; only the builtins are scripted.
  FakeModel(Ptr<dd::IDDHostComponentModel> real, std::shared_ptr<Script> script, dd::IHostObjects& objects)
      : real_(std::move(real)), s_(std::move(script)), objects_(objects) {}
  Ptr<dd::IDDItemList> get_Items() override { return real_->get_Items(); }
  Ptr<dd::IDDDiagnostics> get_Diagnostics() override { return real_->get_Diagnostics(); }
  // Logs and records obj before deciding what to return, so even a run that then fails shows
  // exactly one GetBuiltins line. Every call returns a new object with a fresh abort list copy and
  // aborted_ false.
  Ptr<dd::IDDBuiltins> GetBuiltins(const Ptr<dd::HostObject>& obj, std::string_view methodView) override {
    const std::string method(methodView);
    s_->log.push_back("GetBuiltins(" + method + ")");
    s_->objs.push_back(obj);
    switch (s_->give) {
      case Script::Give::Nothing: return nullptr;
      case Script::Give::WithoutExtension: return std::make_shared<FakeBuiltinsCore>(s_, objects_, method);
      case Script::Give::Builtins: break;
    }
    return std::make_shared<FakeBuiltins>(s_, objects_, method);
  }

 private:
  Ptr<dd::IDDHostComponentModel> real_;
  std::shared_ptr<Script> s_;
  dd::IHostObjects& objects_;
};

// One method run against the fake model. Members initialise in declaration order: l first, because
// the others use l.host, and script before model, because FakeModel takes it. obj is a new ItemRef
// host object passed to every execution.
struct MethodRun {
  Loaded l;
  dd::DDDataModel component{l.host, dd::ComponentSettings{kCode}};
  std::shared_ptr<Script> script = std::make_shared<Script>();
  Ptr<dd::IDDHostComponentModel> model = std::make_shared<FakeModel>(l.host.Model(), script, l.host);
  Ptr<dd::HostObject> obj = l.host.Create(dd::HostClass::ItemRef);

  Script& s() { return *script; }
  // The in-abort flag is passed through a local copy and checked afterwards to be unchanged. The
  // returned log belongs to the script and keeps growing if Execute is called again on the same
  // run.
  const std::vector<std::string>& Execute(const std::string& name, bool inAbort = false) {
    bool flag = inAbort;
    component.ExecuteMethodBody(l.host.Kernel(), model, name, obj, flag);
    EXPECT_EQ(flag, inAbort);
    return script->log;
  }
};

using Lines = std::vector<std::string>;

// Concatenation for building expected logs; a is taken by value so the operands stay untouched.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The handling prologue of the write-back methods and meth_abort_reset; kBlockC adds the two
// comm-status settings. The order is part of every exact comparison.
const Lines kBlockD = {"SetResponseCodeHandling(0)", "SetDeviceStatusHandling(255, 0)",
                       "SetXmtrDeviceStatusHandling(255, 0)", "SetXmtrResponseCodeHandling(0)"};
const Lines kBlockC = {"SetResponseCodeHandling(0)",          "SetDeviceStatusHandling(255, 0)",
                       "SetCommStatusHandling(127, 0)",       "SetXmtrCommStatusHandling(127, 0)",
                       "SetXmtrDeviceStatusHandling(255, 0)", "SetXmtrResponseCodeHandling(0)"};
// The same four settings as kBlockD in a different order; the exact log comparisons tell them
// apart.
const Lines kResponseCodesFirst = {"SetResponseCodeHandling(0)", "SetXmtrResponseCodeHandling(0)",
                                   "SetDeviceStatusHandling(255, 0)", "SetXmtrDeviceStatusHandling(255, 0)"};

// The prompt reaches the builtin still in its multilingual form, with the "|de|" marker.
const std::string kEnterCode = "GetLocalVarValue(Please enter device access code!|de|Bitte Zugangscode eingeben!, 0)";
// The wrong-code ending: a hand-over and one acknowledgement. Nothing is assigned or sent after
// it.
const Lines kWrongCode = {"Locals", "Acknowledge(Wrong access code!|de|Falscher Zugangscode!, 0)"};
// One poll of the device while a mode change completes; the body repeats it while Send returns a
// nonzero LastCommResult.
const Lines kWaitPass = {"Send(0)", "Locals", "Delay(2, Please wait|de|Bitte warten, 0)"};
// Writes the enable code through transaction 1 of command 145: 0 locks, as in meth_protect_device,
// and kCode unlocks.
Lines WriteEnableCode(std::int32_t value) {
  return {"AssignInt(manu_alarm_enable_code, " + std::to_string(value) + ")",
          "AssignLong(variable_array_main_index, 137)", "AssignLong(unit_none, 251)", "SendTrans(145, 1)"};
}
// meth_access_device up to its code prompt; the ending after it depends on the entry.
const Lines kAccessDevice = Lines{"GetBuiltins(meth_access_device)"} + kBlockC + Lines{"Locals", kEnterCode};

TEST(MethodBodies, WriteBackAssignsTheIndexAndSendsTheTransaction) {
  struct Case {
    std::string method;
    std::string assignment;
    std::string transaction;
  };
  const std::vector<Case> cases = {
      {"send_manu_format_display", "variable_array_main_index, 4", "145, 1"},
      {"send_manu_output_tab_option", "variable_array_index_2_tab, 35", "145, 6"},
      {"send_manu_output_tab_option_c2_meas_val", "variable_array_index_2_tab_c2_meas_val, 35", "145, 13"},
      {"send_manu_output_tab_pair_select_c2_meas_val", "variable_array_index_2_tab_c2_meas_val, 37", "145, 13"},
      {"send_manu_relay_PID_mode", "variable_array_index_4_PID, 69", "145, 8"},
      {"send_manu_input_control_switch", "variable_array_main_index, 144", "145, 1"},
  };
  // Each write-back method needs no dialogue: a handling prologue, one index assignment and one
  // transaction, with no locals handed over.
  for (const auto& c : cases) {
    MethodRun r;
    EXPECT_EQ(r.Execute(c.method),
              (Lines{"GetBuiltins(" + c.method + ")"} + kBlockD +
               Lines{"AssignLong(" + c.assignment + ")", "SendCommandTrans(" + c.transaction + ")"}))
        << c.method;
    EXPECT_TRUE(r.s().handOvers.empty());
    EXPECT_EQ(r.s().objs, std::vector<Ptr<dd::HostObject>>{r.obj});
  }
}

TEST(MethodBodies, AnAbortDuringAWriteBackRunsTheHostsAbortList) {
  MethodRun r;
  // The abort fires after the transaction, so the body ends and the host's list runs: its last
  // four lines are that send and return_to_normal.
  r.s().abortAfter = "SendCommandTrans";
  r.s().abortList = {"return_to_normal"};
  const auto log = r.Execute("send_manu_format_display");
  EXPECT_EQ(Lines(log.end() - 4, log.end()),
            (Lines{"SendCommandTrans(145, 1)", "GetBuiltins(return_to_normal)", "Locals",
                   "Acknowledge(NOTE-Loop may be returned to automatic control, 0)"}));
}

TEST(MethodBodies, AccessDeviceWithTheRightCodeUnlocksWithTheConfiguredCode) {
  MethodRun r;
  // rc 0 with the right number accepts the code, so the enable code is written with kCode.
  r.s().entries = {{0, kCode}};
  EXPECT_EQ(r.Execute("meth_access_device"), kAccessDevice + WriteEnableCode(kCode));
  // The number typed reached iCode through the reference handed over.
  EXPECT_EQ(r.s().handOvers, Lines{"status rc iCode"});
}

TEST(MethodBodies, AWrongOrCancelledAccessCodeIsToldAndWritesNothing) {
  // Every case that is not rc 0 with exactly kCode ends in the same wrong-code dialogue, with no
  // write.
  const std::vector<Script::Entry> cases = {
      {0, kCode + 1},     // wrong
      {1, std::nullopt},  // cancelled: nothing typed
      {1, kCode},         // cancelled after typing the right code
      {0, std::nullopt},  // accepted with nothing typed: iCode stays 0
  };
  for (const auto& entry : cases) {
    MethodRun r;
    r.s().entries = {entry};
    const auto log = r.Execute("meth_access_device");
    EXPECT_EQ(log, kAccessDevice + kWrongCode) << entry.rc;
    // The configured code appears in no prompt and no message.
    for (const auto& line : log) EXPECT_EQ(line.find(std::to_string(kCode)), std::string::npos) << line;
    EXPECT_TRUE(r.l.host.Diagnostics().empty());
  }
}

// Trace: the first reply {0, 0} answers SendTrans(145, 1); the three Send(0) polls get -3, -3 and
// 0, giving three wait passes. Then the body ends through ProcessAbort and runs
// meth_access_device, whose scripted abort after the entry does not stop it.
TEST(MethodBodies, AModeChangeWaitsForTheDeviceThenAsksForTheCodeAsItsAbortMethod) {
  MethodRun r;
  r.s().replies = {{0, 0}, {0, -3}, {0, -3}, {0, 0}};
  r.s().entries = {{0, kCode}};
  // The host asks the abort method to end right after the entry: running as an
  // abort method, it goes on and unlocks.
  r.s().abortAfter = "GetLocalVarValue";
  r.s().abortIn = "meth_access_device";
  const auto log = r.Execute("meth_manu_mode_resist");
  EXPECT_EQ(log,
            (Lines{"GetBuiltins(meth_manu_mode_resist)", "AddAbortMethod(meth_access_device)"} + kBlockC +
             Lines{"AssignInt(manu_mode, 1)", "AssignLong(variable_array_main_index, 2)", "SendTrans(145, 1)"} +
             kWaitPass + kWaitPass + kWaitPass + Lines{"ProcessAbort()"} + kAccessDevice + WriteEnableCode(kCode)));
  // Two GetBuiltins calls, the body and its abort method, both with the run's obj.
  EXPECT_EQ(r.s().objs, (std::vector<Ptr<dd::HostObject>>{r.obj, r.obj}));
  EXPECT_EQ(r.s().handOvers, (Lines{"status", "status", "status", "status rc iCode"}));
}

TEST(MethodBodies, ResetsAskForTheCodeWriteTheResetAndRestoreAccessWithoutAsking) {
  // Sensor reset assigns 1 and general reset 2; both ask for the code first, register
  // meth_abort_reset, wait once, then abort, and that abort method writes kCode back without a
  // prompt.
  for (const bool general : {false, true}) {
    MethodRun r;
    r.s().entries = {{0, kCode}};
    const std::string method = general ? "meth_general_reset" : "meth_sensor_reset";
    Lines expected = Lines{"GetBuiltins(" + method + ")", "Locals", kEnterCode, "AddAbortMethod(meth_abort_reset)"} +
                     kBlockC +
                     Lines{"AssignInt(manu_reset_device, " + std::string(general ? "2" : "1") + ")",
                           "AssignLong(variable_array_main_index, 152)"};
    // Only the general reset returns the operating mode to conductive, before sending.
    if (general) expected.push_back("AssignInt(manu_mode, 0)");
    expected = expected + Lines{"SendTrans(145, 1)"} + kWaitPass + Lines{"ProcessAbort()"} +
               Lines{"GetBuiltins(meth_abort_reset)"} + kBlockD + WriteEnableCode(kCode);
    EXPECT_EQ(r.Execute(method), expected);
    // The first hand-over comes before the code prompt, the second during the single wait pass;
    // meth_abort_reset hands over none.
    EXPECT_EQ(r.s().handOvers, (Lines{"rc iCode", "status rc iCode"}));
  }
  // A wrong code ends the reset before AddAbortMethod, so no abort method runs and nothing is
  // written.
  MethodRun wrong;
  wrong.s().entries = {{0, 7}};
  EXPECT_EQ(wrong.Execute("meth_general_reset"),
            (Lines{"GetBuiltins(meth_general_reset)", "Locals", kEnterCode} + kWrongCode));
}

TEST(MethodBodies, ProtectAndAbortResetWriteTheEnableCodeWithoutADialogue) {
  // Protection writes enable code 0, locking the device; meth_abort_reset unlocks with kCode.
  // Neither asks anything.
  MethodRun protect;
  EXPECT_EQ(protect.Execute("meth_protect_device"),
            Lines{"GetBuiltins(meth_protect_device)"} + kBlockC + WriteEnableCode(0));
  MethodRun abortReset;
  EXPECT_EQ(abortReset.Execute("meth_abort_reset"),
            Lines{"GetBuiltins(meth_abort_reset)"} + kBlockD + WriteEnableCode(kCode));
}

TEST(MethodBodies, MasterResetAndChangedFlagShowARejectionOrOk) {
  // The master reset's handling prologue, distinct from kBlockC and kBlockD, including the
  // no-device settings.
  const Lines blockM = {
      "SetCommStatusHandling(127, 1)",       "SetResponseCodeHandling(0)",     "SetDeviceStatusHandling(255, 0)",
      "SetCommStatusHandling(255, 1)",       "SetNoDeviceHandling(1)",         "SetXmtrCommStatusHandling(127, 1)",
      "SetXmtrDeviceStatusHandling(255, 0)", "SetXmtrResponseCodeHandling(0)", "SetXmtrCommStatusHandling(255, 1)",
      "SetXmtrNoDeviceHandling(1)"};
  struct Case {
    std::string method;
    std::uint8_t code;
    Lines expected;
  };
  // Status byte code 16 or 6 is shown through DisplayResponseStatus; 0 makes the master reset show
  // an "OK" delay, while __KOPA__ResetCCFMethod then shows nothing.
  const std::vector<Case> cases = {
      {"master_reset_method", 16,
       Lines{"GetBuiltins(master_reset_method)"} + blockM +
           Lines{"Locals", "Acknowledge(Perform master reset ?, 0)", "Send(42)", "DisplayResponseStatus(42, 16)"}},
      {"master_reset_method", 0,
       Lines{"GetBuiltins(master_reset_method)"} + blockM +
           Lines{"Locals", "Acknowledge(Perform master reset ?, 0)", "Send(42)", "Locals", "Delay(2, OK, 0)"}},
      {"reset_changed_flag", 6,
       Lines{"GetBuiltins(reset_changed_flag)"} + kBlockD +
           Lines{"Locals", "Acknowledge(Reset changed flag ?, 0)", "Send(38)", "DisplayResponseStatus(38, 6)"}},
      {"__KOPA__ResetCCFMethod", 16,
       Lines{"GetBuiltins(__KOPA__ResetCCFMethod)"} + kResponseCodesFirst +
           Lines{"Send(38)", "DisplayResponseStatus(38, 16)"}},
      {"__KOPA__ResetCCFMethod", 0,
       Lines{"GetBuiltins(__KOPA__ResetCCFMethod)"} + kResponseCodesFirst + Lines{"Send(38)"}},
  };
  for (const auto& c : cases) {
    MethodRun r;
    r.s().replies = {{c.code, 0}};
    EXPECT_EQ(r.Execute(c.method), c.expected) << c.method << " " << int(c.code);
  }
}

// The loop test's dialogue up to the first choice.
const Lines kLoopTestStart =
    Lines{"GetBuiltins(loop_test)", "Locals", "Acknowledge(WARN-Loop should be removed from automatic control, 0)",
          "AddAbortMethod(return_to_normal)"} +
    kBlockD;
// One round of the loop test's output choice; the scripted index 0, 1, 2 or 3 picks 4mA, 20mA,
// Other or End.
const Lines kChoose = {"Locals", "SelectFromList(Choose analog output level, 0, 4mA;20mA;Other;End)"};
const Lines kReturnToNormal = {"GetBuiltins(return_to_normal)", "Locals",
                               "Acknowledge(NOTE-Loop may be returned to automatic control, 0)"};
const Lines kLeaving =
    Lines{"GetBuiltins(leave_fixed_current_mode)", "AssignFloat(meas_analog_value, 0)"} + kResponseCodesFirst;
// One attempt to leave fixed-current mode: a delay, then command 40.
const Lines kLeavingPass = {"Locals", "Delay(3, Returning fld dev to original output, 0)", "Send(40)"};

TEST(LoopTest, EndAtOnceRemindsAndSendsNothing) {
  MethodRun r;
  // Choosing End aborts before any exchange, so only return_to_normal's reminder follows.
  r.s().selections = {3};
  EXPECT_EQ(r.Execute("loop_test"), kLoopTestStart + kChoose + Lines{"ProcessAbort()"} + kReturnToNormal);
  EXPECT_EQ(r.s().handOvers[0], "status choice var_id use_abort_method disp_string1 disp_string2 slen1 slen2");
  // The locals as first handed over, before any choice was made.
  EXPECT_EQ(r.s().longValues[0], "choice=0 var_id=[0] use_abort_method=0 slen1=60 slen2=60 ");
}

TEST(LoopTest, AnAcceptedCurrentSwitchesTheAbortMethodToLeavingFixedCurrentMode) {
  MethodRun r;
  r.l.FillArrays();
  // 4 mA is accepted with the default reply, so return_to_normal is swapped for
  // leave_fixed_current_mode before End aborts.
  r.s().selections = {0, 3};
  EXPECT_EQ(r.Execute("loop_test"),
            (kLoopTestStart + kChoose +
             Lines{"AssignFloat(meas_analog_value, 4)", "Send(40)", "RemoveAbortMethod(return_to_normal)",
                   "AddAbortMethod(leave_fixed_current_mode)", "GetVarId(meas_analog_value)", "Locals",
                   "Acknowledge(Fld dev output is fixed at %0 mA, [7])"} +
             kChoose + Lines{"ProcessAbort()"} + kLeaving + kLeavingPass +
             Lines{"Locals", "Acknowledge(NOTE-Loop may be returned to automatic control, 0)"}));
  EXPECT_EQ(r.s().handOvers.back(), "status var_id disp_string1 slen1");
  EXPECT_TRUE(r.l.host.Diagnostics().empty());
}

TEST(LoopTest, TooHighIsShownAndTheUserChoosesAgain) {
  MethodRun r;
  r.l.FillArrays();
  r.s().selections = {2, 3};
  // Other asks for a value; status code 3 on its send is shown and the choice is offered again,
  // then End.
  r.s().replies = {{3, 0}};
  EXPECT_EQ(r.Execute("loop_test"), (kLoopTestStart + kChoose +
                                     Lines{"Locals", "GetDevVarValue(Output, 0, meas_analog_value)", "Send(40)",
                                           "DisplayResponseStatus(40, 3)"} +
                                     kChoose + Lines{"ProcessAbort()"} + kReturnToNormal));
}

TEST(LoopTest, AnyOtherRejectionShowsTheErrorAndAborts) {
  MethodRun r;
  r.l.FillArrays();
  r.s().selections = {0};
  // Status code 7 on the 4 mA send is shown, then the body waits and aborts, running
  // return_to_normal.
  r.s().replies = {{7, 0}};
  EXPECT_EQ(r.Execute("loop_test"),
            (kLoopTestStart + kChoose +
             Lines{"AssignFloat(meas_analog_value, 4)", "Send(40)", "DisplayResponseStatus(40, 7)", "Locals",
                   "Delay(2, Aborting method due to last error, 0)", "ProcessAbort()"} +
             kReturnToNormal));
}

// Once a current is fixed, a rejection is handled by the check after the switch
// of abort methods: too high or too low is shown and the user chooses again; any
// other code shows the error and aborts, and the abort leaves fixed current mode.
TEST(LoopTest, ARejectionAfterAFixedCurrentEndsByLeavingFixedCurrentMode) {
  // The accepted 4 mA step, after which leave_fixed_current_mode is the abort method.
  const Lines fixed4mA = {"AssignFloat(meas_analog_value, 4)",
                          "Send(40)",
                          "RemoveAbortMethod(return_to_normal)",
                          "AddAbortMethod(leave_fixed_current_mode)",
                          "GetVarId(meas_analog_value)",
                          "Locals",
                          "Acknowledge(Fld dev output is fixed at %0 mA, [7])"};
  const Lines leaving =
      kLeaving + kLeavingPass + Lines{"Locals", "Acknowledge(NOTE-Loop may be returned to automatic control, 0)"};
  struct Case {
    std::uint8_t code;
    std::deque<std::int32_t> selections;
    Lines afterRejection;
  };
  // Code 4 after choosing 20 mA leads to another choice (End); code 7 shows the error and aborts.
  // Both end in leave_fixed_current_mode.
  const std::vector<Case> cases = {
      {4, {0, 1, 3}, kChoose + Lines{"ProcessAbort()"}},
      {7, {0, 1}, {"Locals", "Delay(2, Aborting method due to last error, 0)", "ProcessAbort()"}},
  };
  for (const auto& c : cases) {
    MethodRun r;
    r.l.FillArrays();
    r.s().selections = c.selections;
    // The first send, for 4 mA, is accepted and the second, for 20 mA, is rejected with the case's
    // code.
    r.s().replies = {{0, 0}, {c.code, 0}};
    const auto code = std::to_string(c.code);
    EXPECT_EQ(r.Execute("loop_test"),
              (kLoopTestStart + kChoose + fixed4mA + kChoose +
               Lines{"AssignFloat(meas_analog_value, 20)", "Send(40)", "DisplayResponseStatus(40, " + code + ")"} +
               c.afterRejection + leaving))
        << code;
  }
}

TEST(MethodFrame, AnAbortRequestEndsTheBodyAfterItsAbortMethodsOnlyOutsideAnAbort) {
  const Lines warn = {"GetBuiltins(loop_test)", "Locals",
                      "Acknowledge(WARN-Loop should be removed from automatic control, 0)"};
  {
    MethodRun r;  // every abort method runs, in list order, each with its own builtins
    r.s().abortAfter = "Acknowledge";
    r.s().abortIn = "loop_test";
    r.s().abortList = {"return_to_normal", "meth_protect_device"};
    EXPECT_EQ(r.Execute("loop_test"),
              warn + kReturnToNormal + Lines{"GetBuiltins(meth_protect_device)"} + kBlockC + WriteEnableCode(0));
    EXPECT_EQ(r.s().objs, (std::vector<Ptr<dd::HostObject>>{r.obj, r.obj, r.obj}));
  }
  {
    MethodRun r;  // an empty abort list: the body just ends
    r.s().abortAfter = "Acknowledge";
    EXPECT_EQ(r.Execute("loop_test"), warn);
  }
  {
    MethodRun r;  // running as an abort method, the body goes on to its end
    r.s().abortAfter = "Acknowledge";
    r.s().abortList = {"return_to_normal"};
    r.s().selections = {3};
    // In an abort, ProcessAbort does not end the body; with no arrays filled the variable id
    // resolves to "!Nothing!".
    EXPECT_EQ(r.Execute("loop_test", true),
              (kLoopTestStart + kChoose +
               Lines{"ProcessAbort()", "Send(40)", "RemoveAbortMethod(return_to_normal)",
                     "AddAbortMethod(leave_fixed_current_mode)", "GetVarId(!Nothing!)", "Locals",
                     "Acknowledge(Fld dev output is fixed at %0 mA, [7])", "ProcessAbort()"}));
  }
  {
    MethodRun r;  // no check after AddAbortMethod: the abort takes effect at the next checked builtin
    r.s().abortAfter = "AddAbortMethod";
    r.s().selections = {0};
    // The handling calls and the choice still run; only after the selection does the body stop and
    // run return_to_normal.
    EXPECT_EQ(r.Execute("loop_test"), kLoopTestStart + kChoose + kReturnToNormal);
  }
}

TEST(MethodFrame, BuiltinsThatAreNothingOrWithoutTheExtensionFailTheCall) {
  for (const auto give : {Script::Give::Nothing, Script::Give::WithoutExtension}) {
    MethodRun r;
    r.s().give = give;
    // A null builtins object fails with kPointer and one without the extension with kNoInterface;
    // both messages name the method.
    const auto error = ExpectError(give == Script::Give::Nothing ? dd::hresult::kPointer : dd::hresult::kNoInterface,
                                   [&] { r.Execute("meth_protect_device"); });
    EXPECT_NE(error.Message().find("meth_protect_device"), std::string::npos) << error.what();
    EXPECT_EQ(r.s().log, Lines{"GetBuiltins(meth_protect_device)"});
  }
}

TEST(MethodFrame, NamesDifferingInCaseOrBlanksRunNothing) {
  // Names must match exactly: a case or trailing-blank difference runs nothing, not even
  // GetBuiltins.
  for (const auto* name : {"Loop_test", "loop_test ", "Meth_access_device", "__kopa__ResetCCFMethod"}) {
    MethodRun r;
    EXPECT_TRUE(r.Execute(name).empty()) << name;
  }
}

// Replaces dynamic_variables' element 1, or meas_var's member ANALOG_VALUE, by a
// reference to the given item.
void SetElement1(Loaded& l, const std::string& name, dd::ItemKind kind) {
  // Replaces the whole element list with one holding only index 1, which refers to the given item.
  auto array = l.Obj<dd::IDDItemArray>("dynamic_variables");
  array->putref_Elements(dd::New<dd::IDDArrayElementList>(l.host));
  auto element = dd::New<dd::IDDArrayElement>(l.host);
  element->put_Index(1);
  element->putref_Ref(dd::NewRef(l.host, name, kind));
  array->get_Elements()->Add(element, 0, 0);
}
// Empties the member list; with no member given, ANALOG_VALUE is left missing.
void SetAnalogValue(Loaded& l, std::optional<std::pair<std::string, dd::ItemKind>> member) {
  auto collection = l.Obj<dd::IDDHartCollection>("meas_var");
  collection->putref_Members(dd::New<dd::IDDHartCollectionMemberList>(l.host));
  if (!member) return;
  auto entry = dd::New<dd::IDDHartCollectionMember>(l.host);
  entry->put_Name("ANALOG_VALUE");
  entry->putref_Ref(dd::NewRef(l.host, member->first, member->second));
  collection->get_Members()->Add(entry);
}

// The source prefix each expected diagnostic starts with, before its position numbers and message.
const std::string kCmn = R"(00\\03\\0702\\CMN7_2)";

TEST(LoopTest, TheAnalogValueResolvesWhenTheStatementRuns) {
  struct Case {
    std::string what;
    void (*prepare)(Loaded&);
    std::string assigned;
    Lines diagnostics;
  };
  const std::vector<Case> cases = {
      {"filled", [](Loaded& l) { l.FillArrays(); }, "meas_analog_value", {}},
      {"no element 1", [](Loaded&) {}, "!Nothing!", {}},
      {"element 1 a variable",
       [](Loaded& l) {
         l.FillArrays();
         SetElement1(l, "manu_mode", dd::ItemKind::Variable);
       },
       "!Nothing!",
       {kCmn + ": 435, 63: reference must evaluate to collections"}},
      {"no member",
       [](Loaded& l) {
         l.FillArrays();
         SetAnalogValue(l, std::nullopt);
       },
       "!Nothing!",
       {kCmn + ": 435, 69: reference evaluates to Nothing"}},
      {"member a method",
       [](Loaded& l) {
         l.FillArrays();
         SetAnalogValue(l, std::pair{"loop_test", dd::ItemKind::Method});
       },
       "!Nothing!",
       {kCmn + ": 435, 69: reference must evaluate to Variable"}},
  };
  // Resolution happens when the statement runs: log[1] is the first builtin after GetBuiltins, and
  // any failure both leaves "!Nothing!" and adds one diagnostic.
  for (const auto& c : cases) {
    MethodRun r;
    c.prepare(r.l);
    const auto log = r.Execute("leave_fixed_current_mode");
    // Guards log[1] from being read past the end.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], "AssignFloat(" + c.assigned + ", 0)") << c.what;
    EXPECT_EQ(r.l.host.Diagnostics(), c.diagnostics) << c.what;
  }
}

TEST(LoopTest, EachResolutionSiteReportsAtItsOwnPosition) {
  MethodRun r;
  r.l.FillArrays();
  SetElement1(r.l, "manu_mode", dd::ItemKind::Variable);
  // Trace: 4 mA gets code 3, 20 mA gets 4, Other is accepted with 0, then End runs
  // leave_fixed_current_mode. Every reference site executes once, giving five diagnostics at five
  // positions.
  r.s().selections = {0, 1, 2, 3};
  r.s().replies = {{3, 0}, {4, 0}, {0, 0}};
  const auto log = r.Execute("loop_test");
  EXPECT_EQ(r.l.host.Diagnostics(), (Lines{
                                        kCmn + ":  64, 79: reference must evaluate to collections",
                                        kCmn + ":  68, 79: reference must evaluate to collections",
                                        kCmn + ":  73,103: reference must evaluate to collections",
                                        kCmn + ": 107, 84: reference must evaluate to collections",
                                        kCmn + ": 435, 63: reference must evaluate to collections",
                                    }));
  for (const auto* call :
       {"AssignFloat(!Nothing!, 4)", "AssignFloat(!Nothing!, 20)", "GetDevVarValue(Output, 0, !Nothing!)",
        "GetVarId(!Nothing!)", "AssignFloat(!Nothing!, 0)"}) {
    EXPECT_NE(std::find(log.begin(), log.end(), call), log.end()) << call;
  }
}

TEST(LeaveFixedCurrentMode, RepeatsUntilAccepted) {
  MethodRun r;
  r.l.FillArrays();
  // Not running as an abort method, so rejections never prompt: four rejected attempts are shown,
  // and the fifth, with code 0, ends with the note.
  r.s().replies = {{5, 0}, {5, 0}, {5, 0}, {16, 0}, {0, 0}};
  const auto log = r.Execute("leave_fixed_current_mode");
  Lines expected = kLeaving;
  for (const int code : {5, 5, 5, 16}) {
    expected = expected + kLeavingPass + Lines{"DisplayResponseStatus(40, " + std::to_string(code) + ")"};
  }
  expected =
      expected + kLeavingPass + Lines{"Locals", "Acknowledge(NOTE-Loop may be returned to automatic control, 0)"};
  EXPECT_EQ(log, expected);
}

// Only an explicit "Try again" goes on: a host may answer a question the user
// aborted with the first option, and the abort method must still end.
TEST(LeaveFixedCurrentMode, AsAnAbortMethodAsksEveryThreeRejectionsWhetherToGoOn) {
  // One rejected attempt; three in a row lead to the question.
  const Lines rejected = kLeavingPass + Lines{"DisplayResponseStatus(40, 5)"};
  const Lines threeRejected = rejected + rejected + rejected;
  const Lines ask = {"Locals",
                     "SelectFromList(Device still rejects leaving fixed current mode, 0, Give up;Try again|de|"
                     "Aufgeben;Erneut versuchen)"};
  const Lines note = {"Locals", "Acknowledge(NOTE-Loop may be returned to automatic control, 0)"};
  struct Case {
    std::string what;
    std::string abortAfter;
    std::deque<std::int32_t> selections;
    Lines expected;
  };
  const std::vector<Case> cases = {
      // an abort request does not end an abort method
      {"try again, then give up", "Send", {1, 0}, kLeaving + threeRejected + ask + threeRejected + ask + note},
      {"the question aborted, answered as the first option",
       "SelectFromList",
       {0},
       kLeaving + threeRejected + ask + note},
      {"no option chosen", "", {-1}, kLeaving + threeRejected + ask + note},
  };
  for (const auto& c : cases) {
    MethodRun r;
    r.l.FillArrays();
    // Six code-5 replies cover two rounds of three; an exchange past them would get the default
    // accepting reply.
    r.s().replies = std::deque<Script::Reply>(6, {5, 0});
    r.s().selections = c.selections;
    // The case with an empty abortAfter never fires the scripted abort.
    r.s().abortAfter = c.abortAfter;
    EXPECT_EQ(r.Execute("leave_fixed_current_mode", true), c.expected) << c.what;
  }
}

TEST(AccessCodeSetting, TheAccessCodeIsExactlyTwoDigitsFromTenAndNeverRepeated) {
  // Accepted texts map to their numbers; the rejected list covers length, leading zero, signs,
  // blanks, letters, hex and full-width digits.
  for (const auto& [text, code] : std::vector<std::pair<std::string, int>>{{"10", 10}, {"58", 58}, {"99", 99}}) {
    EXPECT_EQ(dd::ParseDeviceAccessCode(text, "test"), code);
  }
  for (const std::string text : {"", "7", "09", "00", "100", "4711", "1a", " 42", "42 ", "-1", "+5", "４２", "0x1"}) {
    const auto error = ExpectError(dd::hresult::kInvalidArg, [&] { dd::ParseDeviceAccessCode(text, "the source"); });
    EXPECT_EQ(error.Source(), "the source");
    // A rejected text is not repeated in the error message; the empty text is skipped because
    // find("") would always match.
    if (!text.empty()) {
      EXPECT_EQ(std::string(error.what()).find(text), std::string::npos) << text;
    }
  }
  // The built-in default must itself pass the same two-digit range.
  static_assert(dd::kDefaultDeviceAccessCode >= 10 && dd::kDefaultDeviceAccessCode <= 99);
}

TEST(AccessCodeSetting, FromTheEnvironmentOrTheDefault) {
  // The variable is unset at the start and again at the end, so other tests in the same process
  // see the default.
  const std::string name(dd::kDeviceAccessCodeVariable);
  ::unsetenv(name.c_str());
  EXPECT_EQ(dd::SettingsFromEnvironment().deviceAccessCode, dd::kDefaultDeviceAccessCode);
  ::setenv(name.c_str(), "37", 1);
  EXPECT_EQ(dd::SettingsFromEnvironment().deviceAccessCode, 37);
  ::setenv(name.c_str(), "1234", 1);
  // A bad value fails with the variable's name as source, and the value itself is not repeated in
  // the message.
  const auto error = ExpectError(dd::hresult::kInvalidArg, [] { dd::SettingsFromEnvironment(); });
  EXPECT_EQ(error.Source(), name);
  EXPECT_EQ(std::string(error.what()).find("1234"), std::string::npos);
  ::unsetenv(name.c_str());
}

}  // namespace
}  // namespace ddtest
