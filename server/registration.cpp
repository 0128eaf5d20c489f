/*
 * Writes and removes the HKEY_CLASSES_ROOT entries that let COM create the two classes in process
 * from this DLL, and registers the type library held in the DLL. RegisterServer writes each
 * class's keys through SetValue, stopping at the first failing class, then loads the library from
 * the DLL's own path and registers it. UnregisterServer deletes each CLSID tree and unregisters
 * library version 1.0. It carries on past failures, and a class failure is reported in preference
 * to a library one.
 */
#include "server/registration.hpp"

#include <windows.h>
// (first: the other platform headers need it)
#include <oleauto.h>

#include <string>

#include "com/com_ptr.hpp"
#include "server/classes.hpp"
#include "server/module.hpp"

namespace dd::com {
namespace {

struct Registered {
  const CLSID* clsid;
  const wchar_t* name;
};
constexpr Registered kRegistered[] = {
    {&kCLSID_KernelInformation, L"KOPAVLX_D11930203.KernelInformation"},
    {&kCLSID_DDDataModel, L"KOPAVLX_D11930203.DDDataModel"},
};

std::wstring GuidText(const GUID& guid) {
  wchar_t text[40] = {};
  // 40 characters hold the braced 38-character GUID text and its terminator.
  StringFromGUID2(guid, text, 40);
  return text;
}

LSTATUS SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY handle = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                   nullptr, &handle, nullptr);
  if (status != ERROR_SUCCESS) return status;
  // The size counts the terminating null as well.
  status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return status;
}

HRESULT RegisterClass(const Registered& cls, const std::wstring& path) {
  const std::wstring key = L"CLSID\\" + GuidText(*cls.clsid);
  // Every value in the list is written before any status is checked, because the initializer list
  // calls SetValue five times first. The first failure in list order is the one returned.
  for (LSTATUS status : {SetValue(key, nullptr, cls.name), SetValue(key + L"\\InprocServer32", nullptr, path),
                         SetValue(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"),
                         SetValue(key + L"\\TypeLib", nullptr, GuidText(kLIBID_Component)),
                         SetValue(key + L"\\Version", nullptr, L"1.0")}) {
    if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
  }
  return S_OK;
}

}  // namespace

HRESULT RegisterServer() {
  const std::wstring path = ModulePath();
  if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
  for (const auto& cls : kRegistered) {
    if (const HRESULT hr = RegisterClass(cls, path); FAILED(hr)) return hr;
  }
  ComPtr<ITypeLib> library;
  // The type library is loaded from the DLL file itself, the path COM is told to use.
  if (const HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put()); FAILED(hr)) return hr;
  return RegisterTypeLib(library.get(), const_cast<OLECHAR*>(path.c_str()), nullptr);
}

HRESULT UnregisterServer() {
  HRESULT result = S_OK;
  for (const auto& cls : kRegistered) {
    const std::wstring key = L"CLSID\\" + GuidText(*cls.clsid);
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    // A class key that is already gone counts as removed. Any other failure is kept, and a later
    // failing class overwrites an earlier one.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) result = HRESULT_FROM_WIN32(status);
  }
  const HRESULT hr = UnRegisterTypeLib(kLIBID_Component, 1, 0, 0x0409, SYS_WIN32);
  // A library that is not registered any more is what was asked for.
  if (FAILED(hr) && hr != TYPE_E_REGISTRYACCESS && SUCCEEDED(result)) result = hr;
  return result;
}

}  // namespace dd::com
