// The class identifiers of the host classes as the stand-in host library
// registers them, and the strict form an identifier is written in: what both
// the component and the test host's class objects use.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

#include <array>
#include <optional>
#include <string_view>

#include "host/error.hpp"
#include "host/host_objects.hpp"

namespace dd::com {

inline constexpr std::size_t kOpenHostClasses = 0
#define DD_HOST_CLASS(Name, Interface, ClassId, StandInId) +(sizeof(ClassId) == 1 ? 1 : 0)
#include "host/host_classes.def"
    ;

// Classes whose identifier the description does not name: the registry value
// that may name it, and the stand-in host library's identifier.
struct OpenClass {
  HostClass cls;
  const wchar_t* valueName;
  const wchar_t* standIn;
};
// In the order of the host class list.
const std::array<OpenClass, kOpenHostClasses>& OpenClasses();

// Exactly "{8-4-4-4-12}" in hexadecimal digits, not the null identifier.
std::optional<CLSID> ParseClassId(std::wstring_view text);
// A built-in identifier; a malformed one is an error.
CLSID Parsed(const wchar_t* text);

// The identifier the stand-in host library registers the class under.
CLSID StandInClassId(HostClass cls);

}  // namespace dd::com
