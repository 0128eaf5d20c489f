// The reference host's builtins against its simulated device, called as a method
// body calls them: frames built from the component's own command descriptions,
// the device's rules, status bytes, handling codes, the dialogue and masking.
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "host/item_kind.hpp"
#include "methods/builtins.hpp"
#include "sim/attach.hpp"
#include "sim/simulated_device.hpp"

namespace ddtest {
namespace {

using dd::Variant;
using sim::DeviceOptions;
using sim::SimulatedDevice;

constexpr std::int32_t kCode = 83;

// A connected host with a device, and the builtins and status array of one execution.
struct Connected : Loaded {
  std::shared_ptr<SimulatedDevice> device;
  Ptr<dd::IDDBuiltins> builtins;
  Ptr<dd::IDDLocalCharArray> status = dd::New<dd::IDDLocalCharArray>(host);

  explicit Connected(DeviceOptions options = {}) {
    options.accessCode = kCode;
    FillArrays();
    device = std::make_shared<SimulatedDevice>(options);
    sim::Attach(host, device);
    sim::SeedStore(host, *device);
    builtins = host.Model()->GetBuiltins(nullptr, "a_method");
    status->put_Size(3);
  }
  int Byte(int i) { return status->get_Item(i); }
  // Writes one member of variable_array_main with command 145, as the write-back methods do.
  void WriteMember(std::int32_t index) {
    builtins->AssignLong("variable_array_main_index", index);
    builtins->SendTrans(145, 1, status);
  }
  void WriteMain(const std::string& name, std::int32_t index, Variant value) {
    host.SetValue(name, std::move(value));
    WriteMember(index);
  }
  void WriteCode(std::int32_t code) {
    builtins->AssignInt("manu_alarm_enable_code", code);
    WriteMember(137);
  }
  std::string Transcript() {
    std::string out;
    for (const auto& line : host.HostState().transcript) out += line + "\n";
    return out;
  }
  double Device(std::string_view name) const { return *device->Parameter(name).Number(); }
  void Run(const std::string& method) {
    dd::Ptr<dd::HostObject> obj = host.Items().Find(method, dd::Code(dd::ItemKind::Method));
    bool inAbort = false;
    model.ExecuteMethodBody(host.Kernel(), host.Model(), method, obj, inAbort);
  }
  // Lines typed at the terminal once the scripted answers are used up.
  void Type(std::deque<std::optional<std::string>> lines) {
    host.HostState().ask = [typed = std::move(lines)](const std::string&, bool) mutable {
      if (typed.empty()) return std::optional<std::string>();
      auto line = typed.front();
      typed.pop_front();
      return line;
    };
  }
};

TEST(DeviceExchange, RequestValuesReachTheDeviceThroughTheIndexedDescription) {
  Connected r;
  r.host.SetValue("manu_temperature_offset", Variant::Single(1.5f));
  r.builtins->AssignLong("variable_array_main_index", 25);
  EXPECT_EQ(r.builtins->SendCommandTrans(145, 1), 0);
  EXPECT_EQ(r.builtins->get_LastCommResult(), 0);
  EXPECT_EQ(r.Device("manu_temperature_offset"), 1.5);
  EXPECT_TRUE(r.device->ConfigChanged());
  // The index selects the member: echoed in the reply, not kept as a parameter.
  EXPECT_EQ(r.host.Value("variable_array_main_index").ToString(), "25");
  ASSERT_EQ(r.device->Changed().size(), 1u);
  EXPECT_EQ(r.device->Changed()[0].name, "manu_temperature_offset");
  EXPECT_NE(r.Transcript().find("-> command 145 transaction 1 (write_member_of_variable_array): "
                                "variable_array_main_index=25, unit_deg=32, manu_temperature_offset=1.5\n"),
            std::string::npos)
      << r.Transcript();
  // Another index variable selects another member of the same transaction. The
  // device reads index 69 as the PID mode only while a relay runs as PID
  // controller (elsewhere it is another array's member).
  r.WriteMain("manu_relay_number", 169, Variant::Long(2));
  r.WriteMain("manu_relay_function", 49, Variant::Long(3));
  r.host.SetValue("manu_relay_PID_mode", Variant::Long(2));
  r.builtins->AssignLong("variable_array_index_4_PID", 69);
  r.builtins->SendCommandTrans(145, 8);
  EXPECT_EQ(r.Device("manu_relay_PID_mode"), 2);
}

TEST(DeviceExchange, ReplyValuesAndStatusBytesLandInTheHost) {
  Connected r;
  r.host.SetValue("manu_meas_value_temperature", Variant::Long(0));
  r.builtins->AssignLong("variable_array_main_index", 1);
  EXPECT_EQ(r.builtins->SendTrans(144, 1, r.status), 0);
  EXPECT_EQ(r.host.Value("manu_meas_value_temperature").ToString(), "25");
  EXPECT_EQ(r.host.Value("response_code").ToString(), "0");
  EXPECT_EQ(r.Byte(0), 0);
  EXPECT_EQ(r.Byte(1), 0);
  // A write sets the configuration-changed bit; command 38 clears it.
  r.WriteMember(25);
  EXPECT_EQ(r.Byte(1), SimulatedDevice::kConfigChanged);
  r.builtins->Send(38, r.status);
  EXPECT_FALSE(r.device->ConfigChanged());
  r.builtins->Send(0, r.status);
  EXPECT_EQ(r.Byte(1), 0);
  EXPECT_EQ(r.host.Value("device_type").ToString(), "147");
}

TEST(DeviceExchange, ALockedDeviceRejectsWritesUntilItsCodeIsWritten) {
  Connected r({.locked = true});
  r.host.SetValue("manu_temperature_offset", Variant::Single(2.0f));
  r.WriteMember(25);
  EXPECT_EQ(r.Byte(0), 7);  // the write-protect code of command 145
  EXPECT_EQ(r.Device("manu_temperature_offset"), 0);
  r.WriteCode(kCode);
  EXPECT_EQ(r.Byte(0), 0);
  EXPECT_FALSE(r.device->Locked());
  // The rejection carried no data: the host keeps the value it tried to write.
  EXPECT_EQ(r.host.Value("manu_temperature_offset").ToString(), "2");
  r.host.SetValue("manu_temperature_offset", Variant::Single(2.0f));
  r.WriteMember(25);
  EXPECT_EQ(r.Byte(0), 0);
  EXPECT_EQ(r.Device("manu_temperature_offset"), 2.0);
  // Any other code locks again, and is accepted while locked too.
  r.WriteCode(12);
  EXPECT_EQ(r.Byte(0), 0);
  EXPECT_TRUE(r.device->Locked());
  // Command 6 answers its own write-protect code as well.
  r.builtins->Send(6, r.status);
  EXPECT_EQ(r.Byte(0), 7);
}

TEST(DeviceExchange, AModeChangeRestartsTheDeviceSilentThenLocked) {
  Connected r({.silentExchanges = 2});
  r.builtins->AssignInt("manu_mode", 1);
  r.WriteMember(2);
  EXPECT_EQ(r.Byte(0), 0);
  EXPECT_EQ(r.device->Mode(), 1);
  r.status->put_Text("");
  EXPECT_EQ(r.builtins->Send(0, r.status), -3);
  EXPECT_EQ(r.builtins->Send(0, r.status), -3);
  EXPECT_EQ(r.builtins->get_LastCommResult(), -3);
  EXPECT_EQ(r.Byte(1), 0);  // a silent device leaves the status as it was
  EXPECT_EQ(r.builtins->Send(0, r.status), 0);
  EXPECT_EQ(r.Byte(1) & SimulatedDevice::kColdStart, SimulatedDevice::kColdStart);
  EXPECT_TRUE(r.device->Locked());
  // A general reset restarts too and takes every parameter back to its factory value.
  r.WriteCode(kCode);
  r.host.SetValue("manu_temperature_offset", Variant::Single(3.0f));
  r.WriteMember(25);
  r.builtins->AssignInt("manu_reset_device", 2);
  r.WriteMember(152);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(r.builtins->Send(0, r.status), -3);
  r.builtins->Send(0, r.status);
  EXPECT_EQ(r.device->Mode(), 0);
  EXPECT_EQ(r.Device("manu_temperature_offset"), 0);
  EXPECT_EQ(r.Device("manu_reset_device"), 0);
  EXPECT_TRUE(r.device->Locked());
  // Command 42 restarts as well.
  r.builtins->Send(42, r.status);
  EXPECT_EQ(r.device->Silent(), 2);
}

TEST(DeviceExchange, FixedCurrentsOutsideTheRangeAreRejectedAndZeroLeaves) {
  Connected r({.fixedLow = 4.0, .fixedHigh = 20.0});
  struct Case {
    float value;
    int code;
    bool fixed;
  };
  const Case cases[] = {{4.0f, 0, true}, {25.0f, 3, true}, {3.0f, 4, true}, {12.5f, 0, true}, {0.0f, 0, false}};
  for (const auto& c : cases) {
    r.builtins->AssignFloat("meas_analog_value", c.value);
    r.builtins->Send(40, r.status);
    EXPECT_EQ(r.Byte(0), c.code) << c.value;
    EXPECT_EQ(r.device->FixedCurrentMode(), c.fixed) << c.value;
    EXPECT_EQ((r.Byte(1) & SimulatedDevice::kOutputFixed) != 0, c.fixed) << c.value;
  }
  EXPECT_EQ(r.host.Value("meas_analog_value").ToString(), "12");  // tracking the measurement again
}

TEST(DeviceExchange, ToldResponseCodesAndTheirTextsFromTheCommandsOwnList) {
  Connected r;
  r.device->AnswerWith(42, 16, true);
  r.builtins->Send(42, r.status);
  EXPECT_EQ(r.Byte(0), 16);
  EXPECT_EQ(r.device->Silent(), 0);  // not carried out
  r.builtins->DisplayResponseStatus(42, 16);
  r.builtins->DisplayResponseStatus(40, 3);
  r.builtins->DisplayResponseStatus(145, 6);
  r.builtins->DisplayResponseStatus(42, 9);
  r.host.HostState().language = "de";
  r.builtins->DisplayResponseStatus(42, 16);
  EXPECT_NE(r.Transcript().find("Command 42: Access restricted\nCommand 40: Value was too high\n"
                                "Command 145: INVALID VALUE SELECTION\n"
                                "Command 42: response code 9, not one of the command's codes\n"
                                "Command 42: Zugriff eingeschr\n"),
            std::string::npos)
      << r.Transcript();
  r.device->AnswerWith(38, 6, false);
  for (int i = 0; i < 2; ++i) {
    r.builtins->Send(38, r.status);
    EXPECT_EQ(r.Byte(0), 6);
  }
  r.builtins->Send(42, r.status);
  EXPECT_EQ(r.Byte(0), 0);  // once only: carried out now
  EXPECT_EQ(r.device->Silent(), 2);
}

TEST(DeviceExchange, HandlingOneIsTheHostsOwn) {
  // No device: retried, then the method ends.
  Connected r({.silentExchanges = 5});
  r.builtins->Send(42, r.status);
  r.builtins->SetNoDeviceHandling(1);
  EXPECT_EQ(r.builtins->Send(0, r.status), -3);
  EXPECT_TRUE(r.builtins->get_Aborted());
  EXPECT_EQ(r.device->Silent(), 5 - (1 + refhost::BuiltinsNode::kNoDeviceRetries));
  // A device that answers on a retry keeps the method going.
  auto again = r.host.Model()->GetBuiltins(nullptr, "b_method");
  again->SetNoDeviceHandling(1);
  EXPECT_EQ(again->Send(0, r.status), 0);
  EXPECT_FALSE(again->get_Aborted());
  // An error code ends the method; a warning goes back to the body.
  for (auto [code, ends] : {std::pair{16, true}, std::pair{8, false}}) {
    auto b = r.host.Model()->GetBuiltins(nullptr, "c_method");
    b->SetResponseCodeHandling(1);
    r.device->AnswerWith(145, code, true);
    b->AssignLong("variable_array_main_index", 25);
    b->SendTrans(145, 1, r.status);
    EXPECT_EQ(r.Byte(0), code);
    EXPECT_EQ(b->get_Aborted(), ends) << code;
  }
}

TEST(DeviceExchange, BadRequestsFailClearly) {
  Connected r;
  ExpectError(dd::hresult::kInvalidArg, [&] { r.builtins->Send(99, r.status); });
  ExpectError(dd::hresult::kInvalidArg, [&] { r.builtins->Send(145, r.status); });
  ExpectError(dd::hresult::kInvalidArg, [&] { r.builtins->SendTrans(145, 14, r.status); });
  ExpectError(dd::hresult::kPointer, [&] { r.builtins->Send(0, nullptr); });
  auto shortStatus = dd::New<dd::IDDLocalCharArray>(r.host);
  shortStatus->put_Size(2);
  const auto shortError = ExpectError(dd::hresult::kInvalidArg, [&] { r.builtins->Send(42, shortStatus); });
  EXPECT_EQ(shortError.Message(), "the status array holds 2 characters, not 3");
  EXPECT_EQ(r.device->Silent(), 0);  // command 42 never reached the device
  for (const auto code : {-1, 256}) {
    ExpectError(dd::hresult::kInvalidArg, [&] { r.builtins->DisplayResponseStatus(42, code); });
  }
  // Only registered methods join the abort list.
  EXPECT_FALSE(r.builtins->AddAbortMethod("Return_to_normal"));
  EXPECT_FALSE(r.builtins->AddAbortMethod("manu_mode"));
  EXPECT_TRUE(r.builtins->AddAbortMethod("return_to_normal"));
  const auto list = r.builtins->get_AbortMethods();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->get_Name(), "return_to_normal");
  r.host.HostState().values.erase("manu_temperature_offset");
  r.builtins->AssignLong("variable_array_main_index", 25);
  const auto e = ExpectError(dd::hresult::kFail, [&] { r.builtins->SendCommandTrans(145, 1); });
  EXPECT_NE(e.Message().find("no value of manu_temperature_offset"), std::string::npos) << e.Message();
  // An index that selects no member: the field does not resolve, nothing is sent.
  r.builtins->AssignLong("variable_array_main_index", 7);
  ExpectError(dd::hresult::kFail, [&] { r.builtins->SendCommandTrans(145, 1); });
  EXPECT_FALSE(r.builtins->AssignFloat("!Nothing!", 4.0f));
  EXPECT_FALSE(r.device->ConfigChanged());
  // Without a device every exchange finds none.
  Loaded bare;
  auto b = bare.host.Model()->GetBuiltins(nullptr, "m");
  EXPECT_EQ(b->Send(0, r.status), -3);
}

// The host finds commands by number once; a search cut short by a failing host
// call must not leave it believing the device lacks the commands not reached.
TEST(DeviceExchange, ACommandSearchThatFailedIsMadeAgain) {
  Connected probe;
  auto& calls = probe.host.HostState().calls;
  const auto before = calls;
  probe.builtins->Send(0, probe.status);
  const auto search = calls - before;

  Connected r;
  auto& state = r.host.HostState();
  state.failAt = state.calls + search / 2;
  ExpectError(dd::hresult::kFail, [&] { r.builtins->Send(0, r.status); });
  state.failAt = 0;
  r.builtins->AssignLong("variable_array_main_index", 25);
  EXPECT_EQ(r.builtins->SendTrans(145, 1, r.status), 0);
  EXPECT_EQ(r.Byte(0), 0);
}

TEST(DeviceExchange, PromptsShowCurrentValuesAndNeverTheAccessCode) {
  Connected r;
  r.host.SetValue("meas_analog_value", Variant::Single(4.0f));
  std::int32_t ids[] = {r.builtins->GetVarId("meas_analog_value")};
  r.builtins->Acknowledge("Fld dev output is fixed at %0 mA|de|Ausgang fest auf %0 mA", ids);
  r.builtins->Acknowledge("No ids: %0", {});
  r.host.HostState().answers = {std::to_string(kCode), "abort"};
  std::int32_t local = 0;
  EXPECT_EQ(r.builtins->GetLocalVarValue("Please enter device access code!", {}, local), 0);
  EXPECT_EQ(local, kCode);
  r.WriteCode(local);
  std::int32_t codeIds[] = {r.builtins->GetVarId("manu_alarm_enable_code")};
  r.builtins->Acknowledge("Code %0", codeIds);
  EXPECT_NE(r.builtins->GetLocalVarValue("Again", {}, local), 0);  // aborted
  EXPECT_TRUE(r.builtins->get_Aborted());
  const auto t = r.Transcript();
  EXPECT_NE(t.find("Fld dev output is fixed at 4 mA\nNo ids: %0\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Please enter device access code!\n> **\nset manu_alarm_enable_code = **\n"
                   "set variable_array_main_index = 137\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("manu_alarm_enable_code=**"), std::string::npos) << t;
  EXPECT_NE(t.find("Code **\n"), std::string::npos) << t;
  EXPECT_EQ(t.find(std::to_string(kCode)), std::string::npos) << t;
}

TEST(DeviceExchange, TheTerminalAnswersWhenTheScriptIsUsedUp) {
  Connected r;
  std::vector<std::string> asked;
  std::deque<std::optional<std::string>> typed = {"", "2", std::nullopt};
  r.host.HostState().ask = [&](const std::string& prompt, bool) {
    asked.push_back(prompt);
    auto line = typed.front();
    typed.pop_front();
    return line;
  };
  r.host.HostState().answers = {"1"};
  EXPECT_EQ(r.builtins->SelectFromList("Pick", {}, "a;b;c"), 1);  // scripted
  r.builtins->Acknowledge("Done", {});                            // Enter
  EXPECT_EQ(r.builtins->SelectFromList("Pick", {}, "a;b;c"), 2);
  EXPECT_FALSE(r.builtins->get_Aborted());
  r.builtins->Acknowledge("End of input", {});
  EXPECT_TRUE(r.builtins->get_Aborted());
  EXPECT_EQ(asked, (std::vector<std::string>{"Done (Enter to go on)", "Pick", "End of input (Enter to go on)"}));
}

// An entry that does not fit fails a script (the script is wrong), but at the
// terminal it is refused and asked again: the loop test still ends through its
// abort method and leaves fixed-current mode.
TEST(DeviceExchange, AnEntryThatDoesNotFitIsAskedAgainAtTheTerminal) {
  {
    Connected r;
    r.host.HostState().answers = {"0"};
    r.Type({"", "4mA", "7", "3", ""});  // after 4 mA: acknowledge, two typos, End; acknowledge the note
    r.Run("loop_test");
    const auto t = r.Transcript();
    EXPECT_NE(t.find("> 4mA\nthe answer \"4mA\" is not a whole number; try again\n> 7\n"
                     "choice 7 is not one of the 4 options; try again\n> 3\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("-- method leave_fixed_current_mode"), std::string::npos) << t;
    EXPECT_FALSE(r.device->FixedCurrentMode());
  }
  {
    Connected r;
    r.host.HostState().answers = {"0", "4mA"};
    const auto e = ExpectError(dd::hresult::kInvalidArg, [&] { r.Run("loop_test"); });
    EXPECT_EQ(e.Source(), "IDDBuiltins.SelectFromList");
    EXPECT_EQ(e.Message(), "the answer \"4mA\" is not a whole number");
  }
  {
    Connected r;
    r.Type({"8x3", std::to_string(kCode)});
    std::int32_t local = 0;
    EXPECT_EQ(r.builtins->GetLocalVarValue("Please enter device access code!", {}, local), 0);
    EXPECT_EQ(local, kCode);
    EXPECT_NE(r.Transcript().find("> **\nthe answer ** is not a whole number; try again\n> **\n"), std::string::npos)
        << r.Transcript();
    EXPECT_EQ(r.Transcript().find("8x3"), std::string::npos);
  }
}

}  // namespace
}  // namespace ddtest
