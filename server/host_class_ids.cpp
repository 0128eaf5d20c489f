// The class identifiers of the host objects the component creates.
#include "server/host_class_ids.hpp"

#include <array>
#include <string_view>

#include "com/text.hpp"
#include "server/registry_settings.hpp"

namespace dd::com {
namespace {

std::string Narrow(std::wstring_view text) { return Utf8(text.data(), text.size()); }

// The value from the first hive that has it; nothing when neither has.
void ReadOne(HostClassSetting& setting, const std::wstring& key) {
  // The source names the value relative to the settings key; the description built below also
  // names the hive, e.g. HKCU.
  const std::string where = "HostClasses\\" + Narrow(setting.valueName);
  const std::string source = "registry value " + where;
  // The user's hive comes first; only a missing value moves on to the machine's, so an unreadable
  // or malformed HKCU value hides any HKLM one.
  for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    const char* hiveName = hive == HKEY_CURRENT_USER ? "HKCU" : "HKLM";
    wchar_t text[64] = {};
    // RegGetValueW takes the size in bytes: 64 wide characters is 128 bytes, and a longer value
    // fails with a status other than not-found.
    DWORD size = sizeof(text);
    const LSTATUS status = RegGetValueW(hive, key.c_str(), setting.valueName, RRF_RT_REG_SZ, nullptr, text, &size);
    if (status == ERROR_FILE_NOT_FOUND) continue;
    const std::string full = std::string(hiveName) + "\\" + Narrow(key) + "\\" + Narrow(setting.valueName);
    if (status != ERROR_SUCCESS) {
      setting.error = Error(HRESULT_FROM_WIN32(status), source,
                            "the class identifier in " + full + " cannot be read (a string of at most 38 characters)");
      return;
    }
    if (const auto id = ParseClassId(text)) {
      setting.id = *id;
    } else {
      setting.error = Error(CO_E_CLASSSTRING, source,
                            full + " holds \"" + Narrow(text) +
                                "\", which is not a class identifier {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
    }
    return;
  }
}

}  // namespace

std::wstring HostClassesKey() { return SettingsKey() + L"\\" + kHostClassesKey; }

std::array<HostClassSetting, kOpenHostClasses> ReadHostClassIds() {
  std::array<HostClassSetting, kOpenHostClasses> settings;
  const auto key = HostClassesKey();
  for (std::size_t i = 0; i < kOpenHostClasses; ++i) {
    const auto& open = OpenClasses()[i];
    settings[i] = {open.cls, open.valueName, Parsed(open.standIn), std::nullopt};
    ReadOne(settings[i], key);
  }
  return settings;
}

CLSID ClassIdOf(HostClass cls) {
  // Thread-safe initialisation; a failure to read at all leaves no cache behind.
  static const auto settings = ReadHostClassIds();
  for (const auto& setting : settings) {
    if (setting.cls != cls) continue;
    // The recorded error is thrown on every creation of this class alone; other classes still
    // resolve.
    if (setting.error) throw *setting.error;
    return setting.id;
  }
  // A class not among the open ones takes its identifier from StandInClassId.
  return StandInClassId(cls);
}

}  // namespace dd::com
