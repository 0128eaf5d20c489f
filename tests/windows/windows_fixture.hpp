// What the Windows tests share: the registered DLL, its classes, and the reference
// host through COM.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "com/text.hpp"
#include "server/classes.hpp"
#include "server/registry_settings.hpp"
#include "tests/windows/com_session.hpp"

namespace ddtest {

refhost::com::HostClassObjects& Classes();

// The DLL's path as registered for the class.
inline std::wstring RegisteredPath(const CLSID& clsid) {
  wchar_t guid[40] = {};
  StringFromGUID2(clsid, guid, 40);
  const std::wstring key = std::wstring(L"CLSID\\") + guid + L"\\InprocServer32";
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return {};
  }
  return value;
}

template <class I>
ComPtr<I> Create(const CLSID& clsid) {
  ComPtr<I> object;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(I), reinterpret_cast<void**>(object.put())),
            S_OK);
  return object;
}

// Sets (or, with none, removes) the device access code under the component's
// class key in that hive; DDDataModel objects made afterwards read it.
inline void SetAccessCodeValue(HKEY hive, const std::optional<std::wstring>& value) {
  const std::wstring key = dd::com::SettingsKey();
  if (!value) {
    RegDeleteKeyValueW(hive, key.c_str(), dd::com::kDeviceAccessCodeValue);
    return;
  }
  ASSERT_EQ(RegSetKeyValueW(hive, key.c_str(), dd::com::kDeviceAccessCodeValue, REG_SZ, value->c_str(),
                            static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

inline std::string Text(BSTR b) {
  auto text = dd::com::Utf8(b);
  SysFreeString(b);
  return text;
}

}  // namespace ddtest
