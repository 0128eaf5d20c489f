// Base of a dual interface implementation: IUnknown through the derived class,
// IDispatch through the type information of the host's type library.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <oleauto.h>

#include "kopa_hart_types.h"
#include "server/com_ptr.hpp"

namespace dd::com {

// The type information of interface iid from the registered host library; empty
// when it is not registered.
ComPtr<ITypeInfo> HostTypeInfo(REFIID iid);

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
