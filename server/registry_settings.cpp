#include "server/registry_settings.hpp"

#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

#include <string>

#include "server/classes.hpp"

namespace dd::com {
namespace {

constexpr std::string_view kSource = "DeviceAccessCode registry value";

// The value as text, or nothing when the hive has no such value.
std::optional<std::string> ReadValue(HKEY hive, const std::wstring& key) {
  wchar_t text[16] = {};
  DWORD size = sizeof(text);
  const LSTATUS status = RegGetValueW(hive, key.c_str(), kDeviceAccessCodeValue, RRF_RT_REG_SZ, nullptr, text, &size);
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  // Too long, of another type or unreadable: not a code either way.
  if (status != ERROR_SUCCESS) {
    throw Error(HRESULT_FROM_WIN32(status), std::string(kSource), "the device access code cannot be read");
  }
  std::string ascii;
  for (const wchar_t* c = text; *c; ++c) ascii.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
  return ascii;
}

}  // namespace

std::wstring SettingsKey() {
  wchar_t guid[40] = {};
  StringFromGUID2(kCLSID_DDDataModel, guid, 40);
  return std::wstring(L"Software\\Classes\\CLSID\\") + guid;
}

RegistrySettings ReadRegistrySettings() noexcept {
  RegistrySettings result;
  try {
    const auto key = SettingsKey();
    for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      if (const auto text = ReadValue(hive, key)) {
        result.settings.deviceAccessCode = ParseDeviceAccessCode(*text, kSource);
        break;
      }
    }
  } catch (const Error& e) {
    result.error = e;
  } catch (...) {
    result.error = Error(hresult::kFail, std::string(kSource), "the device access code cannot be read");
  }
  return result;
}

}  // namespace dd::com
