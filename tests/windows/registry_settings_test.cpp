// The access code from the component's registry key: the user's value before
// the machine's, the default when neither is there, and a malformed value as an
// error that does not repeat it.
#include <windows.h>
// (first: the other platform headers need it)
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/item_kind.hpp"
#include "server/registry_settings.hpp"
#include "shell/dd_data_model.hpp"
#include "tests/windows/windows_fixture.hpp"

namespace ddtest {
namespace {

// Each case writes both hives before reading. The user's value is read first and the machine's
// only when the user's is absent: in the fourth case the user's 4711 gives an error even though
// the machine holds a usable 23, so a rejected user value is not replaced by the machine's. Empty
// and overlong user values are errors too, and the default applies only when neither hive has a
// value.
TEST(RegistrySettings, TheUsersValueComesFirstThenTheMachinesThenTheDefault) {
  struct Case {
    std::optional<std::wstring> user;
    std::optional<std::wstring> machine;
    // An empty optional marks a case whose read must report an error instead of a code.
    std::optional<std::int32_t> code;  // none: an error
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, dd::kDefaultDeviceAccessCode},
      {L"31", L"23", 31},
      {std::nullopt, L"23", 23},
      {L"4711", L"23", std::nullopt},
      {L"", std::nullopt, std::nullopt},
      {L"a very long value that does not fit a code at all", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SetAccessCodeValue(HKEY_CURRENT_USER, c.user);
    SetAccessCodeValue(HKEY_LOCAL_MACHINE, c.machine);
    // The read comes after both hives are set, so each case sees only its own pair of values.
    const auto read = dd::com::ReadRegistrySettings();
    if (c.code) {
      EXPECT_FALSE(read.error);
      EXPECT_EQ(read.settings.deviceAccessCode, *c.code);
    } else {
      ASSERT_TRUE(read.error);
      // The error text must not echo the rejected value; 4711 is the only rejected value this
      // search looks for.
      EXPECT_EQ(std::string(read.error->what()).find("4711"), std::string::npos);
    }
  }
  // Both values are removed so that later tests start from the default.
  SetAccessCodeValue(HKEY_CURRENT_USER, std::nullopt);
  SetAccessCodeValue(HKEY_LOCAL_MACHINE, std::nullopt);
}

// Runs meth_access_device through COM with the answer given; the HRESULT.
HRESULT AccessDevice(ComSession& com, const std::string& answer) {
  // The method's prompt consumes this queue; one answer per run.
  com.host.HostState().answers = {answer};
  return com.Execute("meth_access_device");
}

// The native model is handed 31 directly, while the COM object can only get 31 from the registry,
// so matching transcripts and stored codes show that the registry value reached the component.
TEST(RegistrySettings, AMethodRunThroughComUnlocksWithTheConfiguredCode) {
  SetAccessCodeValue(HKEY_LOCAL_MACHINE, std::nullopt);
  SetAccessCodeValue(HKEY_CURRENT_USER, L"31");
  {
    // The session is made after the value is written; per SetAccessCodeValue, objects made
    // afterwards read it.
    ComSession com(Classes());
    refhost::RefHost native;
    dd::DDDataModel model(native, dd::ComponentSettings{31});
    native.InitAll(model);
    native.HostState().answers = {"31"};
    std::string name = "meth_access_device";
    dd::Ptr<dd::HostObject> obj = native.Items().Find(name, dd::Code(dd::ItemKind::Method));
    bool inAbort = false;
    model.ExecuteMethodBody(native.Kernel(), native.Model(), name, obj, inAbort);

    ASSERT_EQ(AccessDevice(com, "31"), S_OK);
    EXPECT_EQ(com.host.HostState().transcript, native.HostState().transcript);
    // The typed code ends up in the store under manu_alarm_enable_code on both sides.
    EXPECT_EQ(com.host.Value("manu_alarm_enable_code").ToString(), "31");
    EXPECT_EQ(native.Value("manu_alarm_enable_code").ToString(), "31");
  }
  // With 4711 configured, a fresh session must fail the run with a message that does not contain
  // 4711.
  SetAccessCodeValue(HKEY_CURRENT_USER, L"4711");
  {
    ComSession com(Classes());
    const auto failure = FailureOf(AccessDevice(com, "47"), com.model);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message.find("4711"), std::string::npos);
    // The transcript stays empty, so the failure comes before the method body writes any line.
    EXPECT_TRUE(com.host.HostState().transcript.empty());
  }
  SetAccessCodeValue(HKEY_CURRENT_USER, std::nullopt);
}

}  // namespace
}  // namespace ddtest
