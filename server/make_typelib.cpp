// Build tool, run under the platform: writes the component's type library with the
// platform's own writer, so that IKernelInformation and IDDDataModel are true
// references into the host's library rather than copies.
// Usage: make_typelib HOST_TLB OUT_TLB
#include <windows.h>
// (first: the other platform headers need it)
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>

#include "com/com_ptr.hpp"
#include "kopa_hart_types.h"
#include "server/classes.hpp"

namespace {

using dd::com::ComPtr;

// Flags for the member-less default interfaces: hidden, dual, dispatchable, usable by automation,
// and not extensible at run time.
constexpr UINT kDefaultInterfaceFlags =
    TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;

// Any failed step ends the tool with exit code 1 after printing the step and its HRESULT in hex. A
// wrong argument count returns 2 instead, so a caller can tell the two apart.
void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) {
    std::fprintf(stderr, "make_typelib: %s failed with 0x%08lX\n", what, static_cast<unsigned long>(hr));
    std::exit(1);
  }
}

// A member-less dual interface deriving from IDispatch, as default interface of a class.
ComPtr<ITypeInfo> DefaultInterface(ICreateTypeLib2* library, const wchar_t* name, const GUID& iid,
                                   ITypeInfo* dispatch) {
  ComPtr<ICreateTypeInfo> info;
  Check(library->CreateTypeInfo(const_cast<LPOLESTR>(name), TKIND_INTERFACE, info.put()), "CreateTypeInfo");
  Check(info->SetGuid(iid), "SetGuid");
  Check(info->SetTypeFlags(kDefaultInterfaceFlags), "SetTypeFlags");
  // AddRefTypeInfo gives a handle to stdole's IDispatch, and AddImplType then names it as the
  // interface's only base, at index 0.
  HREFTYPE base = 0;
  Check(info->AddRefTypeInfo(dispatch, &base), "AddRefTypeInfo(IDispatch)");
  Check(info->AddImplType(0, base), "AddImplType");
  Check(info->LayOut(), "LayOut");
  // The creator also serves as the ITypeInfo that Class links to. It is returned as that so the
  // reference lives until the class has linked it.
  ComPtr<ITypeInfo> result = info.As<ITypeInfo>();
  return result;
}

// A creatable coclass with two implemented types. The first is the member-less dual interface,
// flagged default. The second is the host's interface, linked from the host's library rather than
// copied.
void Class(ICreateTypeLib2* library, const wchar_t* name, const CLSID& clsid, ITypeInfo* defaultInterface,
           ITypeInfo* hostInterface) {
  ComPtr<ICreateTypeInfo> info;
  Check(library->CreateTypeInfo(const_cast<LPOLESTR>(name), TKIND_COCLASS, info.put()), "CreateTypeInfo");
  Check(info->SetGuid(clsid), "SetGuid");
  Check(info->SetTypeFlags(TYPEFLAG_FCANCREATE), "SetTypeFlags");
  Check(info->SetVersion(1, 0), "SetVersion");
  HREFTYPE first = 0;
  HREFTYPE second = 0;
  Check(info->AddRefTypeInfo(defaultInterface, &first), "AddRefTypeInfo(default)");
  Check(info->AddImplType(0, first), "AddImplType(default)");
  Check(info->SetImplTypeFlags(0, IMPLTYPEFLAG_FDEFAULT), "SetImplTypeFlags");
  Check(info->AddRefTypeInfo(hostInterface, &second), "AddRefTypeInfo(host)");
  Check(info->AddImplType(1, second), "AddImplType(host)");
  Check(info->LayOut(), "LayOut");
  // Laying out a class marks it dispatchable; the class is only creatable.
  Check(info->SetTypeFlags(TYPEFLAG_FCANCREATE), "SetTypeFlags");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_typelib HOST_TLB OUT_TLB\n");
    return 2;
  }
  Check(CoInitialize(nullptr), "CoInitialize");
  {
    ComPtr<ITypeLib> host;
    // REGKIND_NONE loads the host library without touching the registry.
    Check(LoadTypeLibEx(argv[1], REGKIND_NONE, host.put()), "LoadTypeLibEx(host library)");
    ComPtr<ITypeLib> stdole;
    // stdole2.tlb is looked up on the system search path. Its IDispatch is the base of both
    // default interfaces.
    Check(LoadTypeLibEx(L"stdole2.tlb", REGKIND_NONE, stdole.put()), "LoadTypeLibEx(stdole2.tlb)");
    ComPtr<ITypeInfo> dispatch;
    Check(stdole->GetTypeInfoOfGuid(IID_IDispatch, dispatch.put()), "IDispatch");
    ComPtr<ITypeInfo> kernelInformation;
    Check(host->GetTypeInfoOfGuid(__uuidof(::IKernelInformation), kernelInformation.put()), "IKernelInformation");
    ComPtr<ITypeInfo> dataModel;
    Check(host->GetTypeInfoOfGuid(__uuidof(::IDDDataModel), dataModel.put()), "IDDDataModel");

    ComPtr<ICreateTypeLib2> library;
    // Nothing is written to the output path until SaveAllChanges succeeds.
    Check(CreateTypeLib2(SYS_WIN32, argv[2], library.put()), "CreateTypeLib2");
    Check(library->SetName(const_cast<LPOLESTR>(L"KOPAVLX_D11930203")), "SetName");
    Check(library->SetGuid(dd::com::kLIBID_Component), "SetGuid");
    Check(library->SetVersion(1, 0), "SetVersion");
    Check(library->SetLcid(0x0409), "SetLcid");

    // Each default interface is built before the class that names it, since Class links to the
    // finished type info.
    auto kiDefault =
        DefaultInterface(library.get(), L"_KernelInformation", dd::com::kIID_KernelInformationDefault, dispatch.get());
    Class(library.get(), L"KernelInformation", dd::com::kCLSID_KernelInformation, kiDefault.get(),
          kernelInformation.get());
    auto dmDefault = DefaultInterface(library.get(), L"_DDDataModel", dd::com::kIID_DDDataModelDefault, dispatch.get());
    Class(library.get(), L"DDDataModel", dd::com::kCLSID_DDDataModel, dmDefault.get(), dataModel.get());
    Check(library->SaveAllChanges(), "SaveAllChanges");
  }
  CoUninitialize();
  return 0;
}
