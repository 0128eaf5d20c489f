// The class identifier that creates a host class: the host library's, where the
// description names one. The others are the host library's own choice: each is
// read from the string value named after the class under the component's
// settings key (HostClasses subkey, the user's before the machine's), with the
// stand-in host library's identifier where neither hive has the value.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

#include <array>
#include <optional>
#include <string>

#include "com/class_ids.hpp"
#include "host/error.hpp"
#include "host/host_objects.hpp"

namespace dd::com {

inline constexpr wchar_t kHostClassesKey[] = L"HostClasses";

// Read from the registry once per process; a value that is there but is no class
// identifier makes every creation of its class fail with an error naming it.
CLSID ClassIdOf(HostClass cls);

struct HostClassSetting {
  HostClass cls;
  const wchar_t* valueName;
  CLSID id;
  std::optional<Error> error;
};

// The classes the description leaves open, as the registry names them now.
std::array<HostClassSetting, kOpenHostClasses> ReadHostClassIds();

// The key the values are read from, below either hive.
std::wstring HostClassesKey();

}  // namespace dd::com
