// The class identifiers of the host objects the component creates.
#include "server/host_class_ids.hpp"

#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

#include <string>

namespace dd::com {
namespace {

// Classes whose identifier the description does not name: the stand-in host
// library registers them under these.
struct StandInClass {
  HostClass cls;
  const wchar_t* classId;
};
constexpr StandInClass kStandInClasses[] = {
    {HostClass::VariableType, L"{B6D9A772-3F7E-4A6C-BD65-6A41570E1C7F}"},
    {HostClass::EnumValue, L"{61E704B7-1357-469D-98EC-E2117F9C154C}"},
    {HostClass::BitEnumValue, L"{0D00E286-5FF7-4D22-B0C2-1609A6DB6575}"},
    {HostClass::BitEnumStatus, L"{3C1F6C52-7A8E-4C0B-9E3D-2B7A41D5E901}"},
    {HostClass::OutputClassList, L"{8E2D0B17-54C6-4F7A-A1B9-6D3E9C0F2A44}"},
    {HostClass::OutputClass, L"{A7C54E29-0B3D-4E86-9F12-5C8B1D7E3F60}"},
    {HostClass::ValueList, L"{D2B8F043-6E1A-4C57-8B9D-0F4A3E2C1B75}"},
    {HostClass::KeyedCollection, L"{F5A1C3E8-2D4B-4A69-B7E0-9C8D6F1A2B83}"},
};

}  // namespace

CLSID ClassIdOf(HostClass cls) {
  std::wstring text;
  for (const auto& s : kStandInClasses) {
    if (s.cls == cls) text = s.classId;
  }
  if (text.empty()) {
    const auto named = InfoOf(cls).classId;
    text.assign(named.begin(), named.end());
  }
  CLSID id{};
  if (FAILED(CLSIDFromString(text.c_str(), &id))) {
    throw Error(hresult::kInvalidArg, "CreateObject",
                "no class identifier for " + std::string(InfoOf(cls).interfaceName));
  }
  return id;
}

}  // namespace dd::com
