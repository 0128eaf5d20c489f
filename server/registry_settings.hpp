// The component's settings on Windows: string values under the DDDataModel
// class's own key, the user's (HKCU\Software\Classes) before the machine's
// (HKLM\Software\Classes). A value that is absent from both leaves the default.
#pragma once

#include <optional>
#include <string>

#include "host/error.hpp"
#include "host/settings.hpp"

namespace dd::com {

inline constexpr wchar_t kDeviceAccessCodeValue[] = L"DeviceAccessCode";

struct RegistrySettings {
  ComponentSettings settings{kDefaultDeviceAccessCode};
  // A value that is there but unreadable or malformed: method runs fail with
  // this rather than go on with another code.
  std::optional<Error> error;
};

// The DDDataModel class's key below either hive, where the settings are read.
std::wstring SettingsKey();

RegistrySettings ReadRegistrySettings() noexcept;

}  // namespace dd::com
