// The class identifiers of the host objects the component creates.
#include "server/host_class_ids.hpp"

#include <string_view>

#include "server/registry_settings.hpp"
#include "server/text.hpp"

namespace dd::com {
namespace {

// Classes whose identifier the description does not name: the registry value
// that may name it, and the stand-in host library's identifier.
struct OpenClass {
  HostClass cls;
  const wchar_t* valueName;
  const wchar_t* standIn;
};
constexpr OpenClass kOpenClasses[kOpenHostClasses] = {
    {HostClass::VariableType, L"VariableType", L"{B6D9A772-3F7E-4A6C-BD65-6A41570E1C7F}"},
    {HostClass::EnumValue, L"EnumValue", L"{61E704B7-1357-469D-98EC-E2117F9C154C}"},
    {HostClass::BitEnumValue, L"BitEnumValue", L"{0D00E286-5FF7-4D22-B0C2-1609A6DB6575}"},
    {HostClass::BitEnumStatus, L"BitEnumStatus", L"{3C1F6C52-7A8E-4C0B-9E3D-2B7A41D5E901}"},
    {HostClass::OutputClassList, L"OutputClassList", L"{8E2D0B17-54C6-4F7A-A1B9-6D3E9C0F2A44}"},
    {HostClass::OutputClass, L"OutputClass", L"{A7C54E29-0B3D-4E86-9F12-5C8B1D7E3F60}"},
    {HostClass::ValueList, L"ValueList", L"{D2B8F043-6E1A-4C57-8B9D-0F4A3E2C1B75}"},
    {HostClass::KeyedCollection, L"KeyedCollection", L"{F5A1C3E8-2D4B-4A69-B7E0-9C8D6F1A2B83}"},
};

// Exactly "{8-4-4-4-12}" in hexadecimal digits: the platform's parser would also
// take a program identifier, and an empty text as the null identifier.
std::optional<CLSID> ParseClassId(std::wstring_view text) {
  constexpr std::wstring_view kShape = L"{########-####-####-####-############}";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const bool hex = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
    if (kShape[i] == L'#' ? !hex : c != kShape[i]) return std::nullopt;
  }
  const std::wstring copy(text);
  CLSID id{};
  if (FAILED(IIDFromString(copy.c_str(), &id)) || id == GUID_NULL) return std::nullopt;
  return id;
}

CLSID Parsed(const wchar_t* text) {
  const auto id = ParseClassId(text);
  if (!id) throw Error(hresult::kInvalidArg, "CreateObject", "a malformed built-in class identifier");
  return *id;
}

std::string Narrow(std::wstring_view text) { return Utf8(text.data(), text.size()); }

// The value from the first hive that has it; nothing when neither has.
void ReadOne(HostClassSetting& setting, const std::wstring& key) {
  const std::string where = "HostClasses\\" + Narrow(setting.valueName);
  const std::string source = "registry value " + where;
  for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    const char* hiveName = hive == HKEY_CURRENT_USER ? "HKCU" : "HKLM";
    wchar_t text[64] = {};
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

CLSID StandInClassId(HostClass cls) {
  for (const auto& open : kOpenClasses) {
    if (open.cls == cls) return Parsed(open.standIn);
  }
  const auto named = InfoOf(cls).classId;
  const std::wstring text(named.begin(), named.end());
  if (const auto id = ParseClassId(text)) return *id;
  throw Error(hresult::kInvalidArg, "CreateObject",
              "no class identifier for " + std::string(InfoOf(cls).interfaceName));
}

std::array<HostClassSetting, kOpenHostClasses> ReadHostClassIds() {
  std::array<HostClassSetting, kOpenHostClasses> settings;
  const auto key = HostClassesKey();
  for (std::size_t i = 0; i < kOpenHostClasses; ++i) {
    const auto& open = kOpenClasses[i];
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
    if (setting.error) throw *setting.error;
    return setting.id;
  }
  return StandInClassId(cls);
}

}  // namespace dd::com
