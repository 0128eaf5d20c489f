// Base of a dual interface implementation: IUnknown through the derived class,
// IDispatch through the type information of the host's type library.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <oleauto.h>

#include <string_view>

#include "com/com_ptr.hpp"
#include "idl/kopa_hart_types_version.h"
#include "kopa_hart_types.h"

namespace dd::com {

// The host library's version as the IDL declares it, "major.minor".
#define DD_VERSION_TEXT(v) #v
#define DD_VERSION_OF(v) DD_VERSION_TEXT(v)
inline constexpr std::string_view kHostLibraryVersion = DD_VERSION_OF(KOPA_HART_TYPES_VERSION);
#undef DD_VERSION_OF
#undef DD_VERSION_TEXT

constexpr WORD VersionPart(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) throw "a version part is one to four digits";
  WORD value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') throw "a version part is one to four digits";
    value = static_cast<WORD>(value * 10 + (c - '0'));
  }
  return value;
}
inline constexpr WORD kHostLibraryMajor = VersionPart(kHostLibraryVersion.substr(0, kHostLibraryVersion.find('.')));
inline constexpr WORD kHostLibraryMinor =
    VersionPart(kHostLibraryVersion.find('.') == std::string_view::npos
                    ? std::string_view()
                    : kHostLibraryVersion.substr(kHostLibraryVersion.find('.') + 1));

// The type information of interface iid from the registered host library; empty
// when it is not registered. The library is loaded once and shared by every
// object until ReleaseHostTypeInfo.
ComPtr<ITypeInfo> HostTypeInfo(REFIID iid);

// Lets go of the loaded library (the module is about to be unloaded); the next
// look-up loads it again.
void ReleaseHostTypeInfo() noexcept;

template <class I>
class Dual : public I {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = HostTypeInfo(__uuidof(I)) ? 1 : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    auto ti = HostTypeInfo(__uuidof(I));
    if (!ti) return TYPE_E_LIBNOTREGISTERED;
    *info = ti.detach();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    auto ti = HostTypeInfo(__uuidof(I));
    if (!ti) return TYPE_E_LIBNOTREGISTERED;
    return DispGetIDsOfNames(ti.get(), names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override {
    auto ti = HostTypeInfo(__uuidof(I));
    if (!ti) return TYPE_E_LIBNOTREGISTERED;
    return DispInvoke(static_cast<I*>(this), ti.get(), id, flags, params, result, exception, argError);
  }
};

}  // namespace dd::com
