// What the Windows tests share: the registered DLL, its classes, and the reference
// host through COM.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <gtest/gtest.h>

#include <string>

#include "server/classes.hpp"
#include "server/text.hpp"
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

inline std::string Text(BSTR b) {
  auto text = dd::com::Utf8(b);
  SysFreeString(b);
  return text;
}

}  // namespace ddtest
