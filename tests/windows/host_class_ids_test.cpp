// The host classes the description leaves open, created under the identifiers the
// component's registry settings name: the user's value before the machine's, the
// stand-in library's identifier where neither is there, a malformed value as an
// error that names it. The server reads them once per process, so what it does
// with them is watched in a process of its own.
#include <windows.h>
// (first: the other platform headers need it)
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "server/host_class_ids.hpp"
#include "tests/windows/windows_fixture.hpp"

namespace ddtest {
namespace {

using dd::HostClass;

// Not the stand-in's: a host library of its own would register this one.
constexpr wchar_t kMovedText[] = L"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}";
constexpr CLSID kMoved = {0x0A1B2C3D, 0x4E5F, 0x4061, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
constexpr wchar_t kOtherText[] = L"{11111111-2222-4333-8444-555555555555}";
constexpr CLSID kOther = {0x11111111, 0x2222, 0x4333, {0x84, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

void SetValue(HKEY hive, const wchar_t* name, const std::optional<std::wstring>& value) {
  const auto key = dd::com::HostClassesKey();
  if (!value) {
    RegDeleteKeyValueW(hive, key.c_str(), name);
    return;
  }
  ASSERT_EQ(RegSetKeyValueW(hive, key.c_str(), name, REG_SZ, value->c_str(),
                            static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

class HostClassSettings : public testing::Test {
 protected:
  void TearDown() override {
    for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) RegDeleteTreeW(hive, dd::com::HostClassesKey().c_str());
  }
};

const dd::com::HostClassSetting& Of(const std::array<dd::com::HostClassSetting, dd::com::kOpenHostClasses>& read,
                                    HostClass cls) {
  for (const auto& s : read) {
    if (s.cls == cls) return s;
  }
  throw dd::Error(E_INVALIDARG, "test", "not an open class");
}

TEST_F(HostClassSettings, TheUsersValueComesFirstThenTheMachinesThenTheStandIns) {
  struct Case {
    std::optional<std::wstring> user;
    std::optional<std::wstring> machine;
    std::optional<CLSID> id;  // none: an error
  };
  const CLSID standIn = dd::com::StandInClassId(HostClass::VariableType);
  const std::wstring lower = L"{0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9}";
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, standIn},
      {kMovedText, kOtherText, kMoved},
      {std::nullopt, kOtherText, kOther},
      {lower, std::nullopt, kMoved},
      {kMovedText, L"not one", kMoved},
      {L"", kOtherText, std::nullopt},
      {L"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9", std::nullopt, std::nullopt},
      {L"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9} ", std::nullopt, std::nullopt},
      {L"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8FG}", std::nullopt, std::nullopt},
      {L"KOPAVLX_D11930203.DDDataModel", std::nullopt, std::nullopt},
      {L"{00000000-0000-0000-0000-000000000000}", std::nullopt, std::nullopt},
      {std::wstring(200, L'{'), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SetValue(HKEY_CURRENT_USER, L"VariableType", c.user);
    SetValue(HKEY_LOCAL_MACHINE, L"VariableType", c.machine);
    const auto read = dd::com::ReadHostClassIds();
    const auto& setting = Of(read, HostClass::VariableType);
    const auto shown = c.user ? dd::com::Utf8(c.user->c_str(), c.user->size()) : "(none)";
    if (c.id) {
      EXPECT_FALSE(setting.error) << shown << ": " << setting.error->what();
      EXPECT_TRUE(setting.id == *c.id) << shown;
    } else {
      ASSERT_TRUE(setting.error) << shown;
      EXPECT_NE(setting.error->Message().find("HostClasses\\VariableType"), std::string::npos)
          << setting.error->Message();
      EXPECT_TRUE(setting.error->Code() == CO_E_CLASSSTRING ||
                  setting.error->Code() == static_cast<std::int32_t>(HRESULT_FROM_WIN32(ERROR_MORE_DATA)))
          << dd::FormatCode(setting.error->Code());
    }
    for (const auto& other : read) {
      if (other.cls == HostClass::VariableType) continue;
      EXPECT_FALSE(other.error) << dd::com::Utf8(other.valueName, wcslen(other.valueName));
      EXPECT_TRUE(other.id == dd::com::StandInClassId(other.cls));
    }
  }
}

std::string ReadWhole(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

// Runs one disabled test of this program in a process of its own; true when it
// ran and passed.
bool PassesInAProcessOfItsOwn(const std::string& test) {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring report =
      std::wstring(folder) + L"dd_host_classes_" + std::to_wstring(GetCurrentProcessId()) + L".xml";
  DeleteFileW(report.c_str());
  std::wstring command = L"\"" + self + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + dd::com::Wide(test) +
                         L" --gtest_output=xml:" + report;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start " << test;
    return false;
  }
  DWORD status = 1;
  if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &status);
  } else {
    TerminateProcess(process.hProcess, 1);
    ADD_FAILURE() << test << " did not end within two minutes";
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // A filter that matches nothing passes too: the report must show the one test.
  const std::string xml = ReadWhole(report);
  DeleteFileW(report.c_str());
  EXPECT_NE(xml.find("tests=\"1\" failures=\"0\""), std::string::npos) << xml;
  return status == 0;
}

TEST_F(HostClassSettings, TheServerCreatesTheClassRegisteredUnderTheIdentifierNamed) {
  SetValue(HKEY_CURRENT_USER, L"VariableType", kMovedText);
  EXPECT_TRUE(PassesInAProcessOfItsOwn("HostClassesInAProcessOfTheirOwn.DISABLED_CreatedUnderTheIdentifierNamed"));
}

TEST_F(HostClassSettings, AMalformedValueFailsEveryCreationOfItsClassWithAClearError) {
  SetValue(HKEY_CURRENT_USER, L"VariableType", L"B6D9A772-3F7E-4A6C-BD65-6A41570E1C7F");
  EXPECT_TRUE(PassesInAProcessOfItsOwn("HostClassesInAProcessOfTheirOwn.DISABLED_MalformedIdentifierRefused"));
}

// Run by the tests above only, with the registry set up by them.
TEST(HostClassesInAProcessOfTheirOwn, DISABLED_CreatedUnderTheIdentifierNamed) {
  ComSession com(Classes());
  const refhost::com::HostClassId moved[] = {{HostClass::VariableType, kMoved}};
  refhost::com::HostClassObjects classes(moved);
  classes.Use(&com.host);
  // A float variable gets a new type object.
  const auto json = com.Describe("manu_temperature_offset");
  EXPECT_TRUE(json["error"].is_null()) << json.dump();
  EXPECT_GT(classes.Made(), 0u);
}

TEST(HostClassesInAProcessOfTheirOwn, DISABLED_MalformedIdentifierRefused) {
  ComSession com(Classes());
  const auto json = com.Describe("manu_temperature_offset");
  ASSERT_FALSE(json["error"].is_null()) << json.dump();
  EXPECT_EQ(json["error"]["code"], dd::FormatCode(CO_E_CLASSSTRING));
  const std::string message = json["error"]["message"];
  EXPECT_NE(message.find("HostClasses\\VariableType"), std::string::npos) << message;
  EXPECT_NE(message.find("\"B6D9A772-3F7E-4A6C-BD65-6A41570E1C7F\""), std::string::npos) << message;
  // The other classes are created as ever.
  EXPECT_TRUE(com.Describe("manu_mode")["error"].is_null());
}

}  // namespace
}  // namespace ddtest
