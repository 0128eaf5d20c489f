// Scripted method runs through COM against the registered DLL, each beside the
// same run in-process, both against simulated devices told the same: the
// transcript, the diagnostics, the value store and the device afterwards must
// agree. The builtins, the status array and the locals cross COM on every run.
#include <windows.h>
// (first: the other platform headers need it)
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/item_kind.hpp"
#include "refhost/method_objects.hpp"
#include "shell/dd_data_model.hpp"
#include "sim/attach.hpp"
#include "sim/simulated_device.hpp"
#include "tests/windows/windows_fixture.hpp"

namespace ddtest {
namespace {

using dd::Variant;
using sim::DeviceOptions;
using sim::SimulatedDevice;

constexpr std::int32_t kCode = 64;  // the access code both sides are configured with

struct RunCase {
  std::string method;
  std::vector<std::string> answers = {};
  // Typed once the answers are used up, each after the host has read the locals
  // handed over for that prompt; what it read, one line per typed answer.
  std::vector<std::string> typed = {};
  std::vector<std::string> localsSeen = {};
  DeviceOptions device = {};
  std::vector<sim::ToldAnswer> told = {};
  std::vector<std::pair<std::string, Variant>> set = {};  // in the value store before the run
  std::vector<std::string> shown = {};                    // texts the transcript must show
  std::vector<std::string> notShown = {};
  std::string deviceAfter;                                       // DeviceState after the run
  std::vector<std::pair<std::string, std::string>> values = {};  // in the store after the run
};

std::shared_ptr<SimulatedDevice> MakeDevice(const RunCase& c) {
  auto options = c.device;
  options.accessCode = kCode;
  return std::make_shared<SimulatedDevice>(options, c.told);
}

std::string DeviceState(const SimulatedDevice& d) {
  std::string out = std::string(d.Locked() ? "locked" : "unlocked") + ", mode " + std::to_string(d.Mode()) +
                    ", fixed " + (d.FixedCurrentMode() ? Variant::Double(d.FixedCurrent()).ToString() : "off") +
                    (d.ConfigChanged() ? ", changed" : "");
  for (const auto& c : d.Changed()) out += "; " + c.name + " " + c.before.ToString() + " -> " + c.after.ToString();
  return out;
}

// The value store with each value's kind, so that a value of another kind differs.
std::map<std::string, std::string> Store(refhost::RefHost& host) {
  std::map<std::string, std::string> out;
  for (const auto& [name, value] : host.HostState().values) out[name] = refhost::RenderVariant(value).dump();
  return out;
}

std::string CharsOf(const refhost::LocalCharArrayNode& array) {
  std::string_view bytes = array.Bytes();
  bytes = bytes.substr(0, bytes.find_last_not_of('\0') + 1);
  std::string out;
  for (const unsigned char ch : bytes) {
    if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", ch);
      out += hex;
    }
  }
  return out;
}

// The locals as the host reads them through the references it was handed.
std::string LocalsNow(const refhost::State& state) {
  const auto locals = std::dynamic_pointer_cast<refhost::KeyedCollectionNode>(state.locals.lock());
  if (!locals) return "no locals";
  std::string out;
  for (const auto& e : locals->Entries()) {
    out += (out.empty() ? "" : " ") + e.key + "=";
    if (e.longRef) {
      out += std::to_string(*e.longRef);
    } else if (!e.arrayRef.empty()) {
      for (const auto v : e.arrayRef) out += "[" + std::to_string(v) + "]";
    } else if (const auto chars = std::dynamic_pointer_cast<refhost::LocalCharArrayNode>(e.value.AsObject())) {
      out += "\"" + CharsOf(*chars) + "\"";
    } else {
      out += e.value.ToString();
    }
  }
  return out;
}

// After connecting: the run's values and answers, and a fresh call log, so that
// every host call of the run itself (locals hand-overs included) is compared.
void Prepare(refhost::RefHost& host, const RunCase& c, std::vector<std::string>& seen) {
  for (const auto& [name, value] : c.set) host.SetValue(name, value);
  auto& state = host.HostState();
  state.answers.assign(c.answers.begin(), c.answers.end());
  state.logging = true;
  state.log.clear();
  if (c.typed.empty()) return;
  state.ask = [&state, &seen, typed = c.typed](const std::string&, bool) -> std::optional<std::string> {
    if (seen.size() == typed.size()) return std::nullopt;
    seen.push_back(LocalsNow(state));
    return typed[seen.size() - 1];
  };
}

struct NativeRun {
  refhost::RefHost host;
  dd::DDDataModel model{host, dd::ComponentSettings{kCode}};
  std::shared_ptr<SimulatedDevice> device;
  std::vector<std::string> localsSeen;

  explicit NativeRun(const RunCase& c) : device(MakeDevice(c)) {
    host.InitAll(model);
    sim::Attach(host, device);
    host.Connect(model);
    sim::SeedStore(host, *device);
    Prepare(host, c, localsSeen);
    dd::Ptr<dd::HostObject> obj = host.Items().Find(c.method, dd::Code(dd::ItemKind::Method));
    bool inAbort = false;
    model.ExecuteMethodBody(host.Kernel(), host.Model(), c.method, obj, inAbort);
  }
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

bool Shows(const std::vector<std::string>& transcript, const std::string& text) {
  for (const auto& line : transcript) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

class MethodRuns : public testing::Test {
 protected:
  void SetUp() override {
    SetAccessCodeValue(HKEY_LOCAL_MACHINE, std::nullopt);
    SetAccessCodeValue(HKEY_CURRENT_USER, std::to_wstring(kCode));
  }
  void TearDown() override { SetAccessCodeValue(HKEY_CURRENT_USER, std::nullopt); }
};

TEST_F(MethodRuns, ThroughComAsInProcess) {
  const std::string code = std::to_string(kCode);
  const std::vector<RunCase> cases = {
      {.method = "loop_test",
       .answers = {"0"},
       .typed = {"", "3", ""},
       .localsSeen =
           {"status=\"\\x00\\x08\" choice=0 var_id=[0] use_abort_method=1 disp_string1=\"Fld dev output is "
            "fixed at %0 mA\" disp_string2=\"4mA;20mA;Other;End\" slen1=60 slen2=60",
            "status=\"\\x00\\x08\" choice=0 var_id=[0] use_abort_method=1 disp_string1=\"Choose analog "
            "output level\" disp_string2=\"4mA;20mA;Other;End\" slen1=60 slen2=60",
            "status=\"\" var_id=[0] disp_string1=\"NOTE-Loop may be returned to automatic control\" slen1=60"},
       .shown = {"-- method leave_fixed_current_mode", "fixed at 4 mA"},
       .notShown = {"-- method return_to_normal"},
       .deviceAfter = "unlocked, mode 0, fixed off"},
      {.method = "meth_manu_mode_resist",
       .answers = {code},
       .shown = {"-- method meth_access_device", "<- no answer"},
       .deviceAfter = "unlocked, mode 1, fixed off, changed; manu_mode 0 -> 1"},
      {.method = "master_reset_method",
       .told = {{.command = 42, .code = 16, .once = true}},
       .shown = {"Access restricted"},
       .notShown = {"OK"},
       .deviceAfter = "unlocked, mode 0, fixed off"},
      {.method = "send_manu_temperature_offset",
       .set = {{"manu_temperature_offset", Variant::Single(1.5f)}},
       .deviceAfter = "unlocked, mode 0, fixed off, changed; manu_temperature_offset 0 -> 1.5",
       .values = {{"variable_array_main_index", "25"}, {"response_code", "0"}}},
      {.method = "meth_access_device",
       .answers = {"12"},
       .device = {.locked = true},
       .shown = {"Wrong access code!"},
       .notShown = {"-> command"},
       .deviceAfter = "locked, mode 0, fixed off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    ComSession com(Classes());
    auto device = MakeDevice(c);
    com.AttachDevice(device);
    std::vector<std::string> localsSeen;
    Prepare(com.host, c, localsSeen);
    const auto failure = FailureOf(com.Execute(c.method), com.model);
    ASSERT_FALSE(failure) << failure->message;
    NativeRun native(c);

    const auto& transcript = com.host.HostState().transcript;
    EXPECT_EQ(Lines(transcript), Lines(native.host.HostState().transcript));
    EXPECT_EQ(Lines(com.host.HostState().log), Lines(native.host.HostState().log));
    EXPECT_EQ(com.host.Diagnostics(), native.host.Diagnostics());
    EXPECT_EQ(Store(com.host), Store(native.host));
    EXPECT_EQ(DeviceState(*device), DeviceState(*native.device));
    EXPECT_EQ(DeviceState(*device), c.deviceAfter);
    EXPECT_TRUE(com.host.HostState().answers.empty()) << "answers left";
    EXPECT_EQ(localsSeen, native.localsSeen);
    EXPECT_EQ(localsSeen, c.localsSeen);
    for (const auto& text : c.shown) EXPECT_TRUE(Shows(transcript, text)) << text << "\n" << Lines(transcript);
    for (const auto& text : c.notShown) EXPECT_FALSE(Shows(transcript, text)) << text << "\n" << Lines(transcript);
    for (const auto& [name, value] : c.values) EXPECT_EQ(com.host.Value(name).ToString(), value) << name;
  }
}

// The storage behind a locals collection lives only as long as the body keeps it:
// once the body has handed over a newer one, or returned, the host's collection
// refuses every call with error info, and holds no reference any more.
TEST_F(MethodRuns, LocalsCollectionsAreRevokedOnceTheirBodyLetsGoOfThem) {
  ComSession com(Classes());
  com.AttachDevice(MakeDevice({}));
  auto& state = com.host.HostState();
  state.answers = {"0"};
  std::vector<dd::Ptr<dd::HostObject>> handedOver;
  std::vector<std::string> seen;
  const auto count = [](const dd::Ptr<dd::HostObject>& collection, LONG& n) {
    return AsCom<::IKeyedCollection>(collection)->get_Count(&n);
  };
  state.ask = [&](const std::string&, bool) -> std::optional<std::string> {
    const std::vector<std::string> typed = {"", "3", ""};
    if (handedOver.size() == typed.size()) return std::nullopt;
    handedOver.push_back(state.locals.lock());
    LONG n = 0;
    seen.push_back("current " + dd::FormatCode(count(handedOver.back(), n)));
    if (handedOver.size() > 1) seen.push_back("earlier " + dd::FormatCode(count(handedOver.front(), n)));
    return typed[handedOver.size() - 1];
  };
  ASSERT_EQ(com.Execute("loop_test"), S_OK);
  const std::vector<std::string> expected = {"current 0x00000000", "current 0x00000000", "earlier 0x80010108",
                                             "current 0x00000000", "earlier 0x80010108"};
  EXPECT_EQ(seen, expected);

  ASSERT_EQ(handedOver.size(), 3u);
  const auto last = AsCom<::IKeyedCollection>(handedOver.back());
  LONG n = -1;
  const auto failure = FailureOf(last->get_Count(&n), last);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, RPC_E_DISCONNECTED);
  EXPECT_NE(failure->message.find("has returned"), std::string::npos) << failure->message;
  EXPECT_EQ(n, -1);
  long local = 1;
  EXPECT_EQ(last->AddLongRef(dd::com::Bstr("late"), &local), RPC_E_DISCONNECTED);
  for (const auto& e : std::dynamic_pointer_cast<refhost::KeyedCollectionNode>(handedOver.back())->Entries()) {
    EXPECT_EQ(e.longRef, nullptr) << e.key;
    EXPECT_TRUE(e.arrayRef.empty()) << e.key;
  }
}

// A builtin that fails inside the host crosses COM twice (host to component and
// back out of ExecuteMethodBody) and must arrive as the error the host raised.
TEST_F(MethodRuns, AFailingBuiltinReachesTheHostAsItsOwnError) {
  // A device that was never read: the store holds no value of the frame's unit_deg.
  const std::string method = "send_manu_temperature_offset";
  ComSession com(Classes());
  sim::Attach(com.host, std::make_shared<SimulatedDevice>());
  com.Connect();
  const auto failure = FailureOf(com.Execute(method), com.model);

  refhost::RefHost native;
  dd::DDDataModel model(native, dd::ComponentSettings{kCode});
  native.InitAll(model);
  sim::Attach(native, std::make_shared<SimulatedDevice>());
  native.Connect(model);
  dd::Ptr<dd::HostObject> obj = native.Items().Find(method, dd::Code(dd::ItemKind::Method));
  bool inAbort = false;
  try {
    model.ExecuteMethodBody(native.Kernel(), native.Model(), method, obj, inAbort);
    FAIL() << "the native run did not fail";
  } catch (const dd::Error& e) {
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, e.Code());
    EXPECT_EQ(failure->source, e.Source());
    EXPECT_EQ(failure->message, e.Message());
    EXPECT_NE(e.Message().find("holds no value of unit_deg"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Lines(com.host.HostState().transcript), Lines(native.HostState().transcript));
}

}  // namespace
}  // namespace ddtest
