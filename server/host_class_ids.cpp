// The class identifiers of the host objects the component creates.
#include "server/host_class_ids.hpp"

#include <array>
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
#define DD_WIDE(text) L##text
#define DD_WIDEN(text) DD_WIDE(text)
constexpr OpenClass kEveryClass[] = {
#define DD_HOST_CLASS(Name, Interface, ClassId, StandInId) {HostClass::Name, DD_WIDEN(#Name), DD_WIDEN(StandInId)},
#include "host/host_classes.def"
};
#undef DD_WIDEN
#undef DD_WIDE
constexpr auto kOpenClasses = [] {
  std::array<OpenClass, kOpenHostClasses> open{};
  std::size_t n = 0;
  for (const auto& row : kEveryClass) {
    // A class needs exactly one identifier: the host library's or the stand-in's.
    if (InfoOf(row.cls).classId.empty() == (row.standIn[0] == L'\0')) throw "one identifier per class";
    if (row.standIn[0] != L'\0') open.at(n++) = row;
  }
  if (n != open.size()) throw "kOpenHostClasses counts the classes with a stand-in";
  return open;
}();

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
