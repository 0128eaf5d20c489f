// The COM rules the server keeps: one load of the host's type library serves every
// object, and a failure's error info is taken only from a callee that says it
// gives it for the interface called, so that no failure carries an earlier one's.
#include <windows.h>
// (first: the other platform headers need it)
#include <gtest/gtest.h>
#include <oleauto.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "com/dispatch.hpp"
#include "com/errors.hpp"
#include "server/host_proxies.hpp"
#include "shell/device_identity.hpp"
#include "tests/windows/windows_fixture.hpp"

namespace ddtest {
namespace {

using dd::com::kHostLibraryMajor;
using dd::com::kHostLibraryMinor;

std::wstring HostLibraryPath() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"KOPAHartTypes.tlb";
}

// The host library's registration taken away for a while, as main made it.
class Unregistered {
 public:
  Unregistered() {
    removed_ = UnRegisterTypeLib(LIBID_KOPAHartTypes, kHostLibraryMajor, kHostLibraryMinor, 0, SYS_WIN32);
  }
  ~Unregistered() {
    ComPtr<ITypeLib> library;
    LoadTypeLibEx(HostLibraryPath().c_str(), REGKIND_REGISTER, library.put());
  }
  Unregistered(const Unregistered&) = delete;
  Unregistered& operator=(const Unregistered&) = delete;
  HRESULT removed_;
};

// A property read through IDispatch alone: its name's id, then the call.
HRESULT GetThroughDispatch(IDispatch& object, const wchar_t* property, std::string& value) {
  LPOLESTR name = const_cast<LPOLESTR>(property);
  DISPID id = 0;
  if (const HRESULT hr = object.GetIDsOfNames(IID_NULL, &name, 1, 0x0409, &id); FAILED(hr)) return hr;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = object.Invoke(id, IID_NULL, 0x0409, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
  if (SUCCEEDED(hr) && V_VT(&result) == VT_BSTR) value = dd::com::Utf8(V_BSTR(&result));
  VariantClear(&result);
  return hr;
}

TEST(HostTypeInfo, TheLibraryDeclaresTheVersionTheServerAsksFor) {
  ComPtr<ITypeLib> library;
  ASSERT_EQ(LoadTypeLibEx(HostLibraryPath().c_str(), REGKIND_NONE, library.put()), S_OK);
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->wMajorVerNum, kHostLibraryMajor);
  EXPECT_EQ(attributes->wMinorVerNum, kHostLibraryMinor);
  library->ReleaseTLibAttr(attributes);
}

// Once one object has looked the library up, the others of the server answer
// from that load: even with the registration gone, which a new load would need.
TEST(HostTypeInfo, OneLoadServesEveryObjectOfTheServer) {
  auto model = Create<IDispatch>(dd::com::kCLSID_DDDataModel);
  ASSERT_TRUE(model);
  ComPtr<ITypeInfo> first;
  ASSERT_EQ(model->GetTypeInfo(0, 0x0409, first.put()), S_OK);

  const Unregistered unregistered;
  ASSERT_EQ(unregistered.removed_, S_OK);
  ComPtr<ITypeLib> reloaded;
  ASSERT_TRUE(FAILED(LoadRegTypeLib(LIBID_KOPAHartTypes, kHostLibraryMajor, kHostLibraryMinor, 0, reloaded.put())))
      << "the library can still be loaded: the test shows nothing";

  ComPtr<ITypeInfo> again;
  EXPECT_EQ(model->GetTypeInfo(0, 0x0409, again.put()), S_OK);
  EXPECT_EQ(again.get(), first.get());
  auto information = Create<IDispatch>(dd::com::kCLSID_KernelInformation);
  ASSERT_TRUE(information);
  std::string name;
  EXPECT_EQ(GetThroughDispatch(*information.get(), L"ServerName", name), S_OK);
  EXPECT_EQ(name, dd::identity::kServerName);
}

// An item reference whose Name fails; it may set error info, and may say it does
// for one interface.
class FailingRef final : public dd::com::Dual<::IDDItemRef>, public ISupportErrorInfo {
 public:
  FailingRef(std::optional<IID> says, bool sets) : says_(says), sets_(sets) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(::IDDItemRef)) {
      *out = static_cast<::IDDItemRef*>(this);
    } else if (iid == IID_ISupportErrorInfo && says_) {
      *out = static_cast<ISupportErrorInfo*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
    return says_ && iid == *says_ ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Define(BSTR*, long*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override {
    return sets_ ? dd::com::Fail(E_FAIL, "FailingRef.Name", "the callee's own description") : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE get_Kind(long*) override { return E_NOTIMPL; }

 private:
  std::atomic<ULONG> refs_{1};
  std::optional<IID> says_;
  bool sets_;
};

TEST(ErrorInfo, TakenOnlyFromACalleeThatSaysItGivesItForTheInterfaceCalled) {
  const std::string plain = "failed with " + dd::FormatCode(E_FAIL);
  struct Case {
    const char* what;
    std::optional<IID> says;
    bool sets;
    bool earlierFailure;  // an error object left on the thread before the call
    std::string source;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"says so and sets it", __uuidof(::IDDItemRef), true, true, "FailingRef.Name", "the callee's own description"},
      {"sets it, says nothing", std::nullopt, true, false, "IDDItemRef.Name", plain},
      {"says so for another interface", __uuidof(::IDDItem), true, false, "IDDItemRef.Name", plain},
      {"neither, after an earlier failure", std::nullopt, false, true, "IDDItemRef.Name", plain},
      {"says so for another one, after an earlier failure", __uuidof(::IDDItem), false, true, "IDDItemRef.Name", plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.earlierFailure) dd::com::Fail(E_INVALIDARG, "Earlier.Call", "an earlier failure");
    auto ref = dd::com::Wrap(ComPtr<::IDDItemRef>::Adopt(new FailingRef(c.says, c.sets)));
    try {
      ref->get_Name();
      ADD_FAILURE() << "the call did not fail";
    } catch (const dd::Error& e) {
      EXPECT_EQ(e.Code(), E_FAIL);
      EXPECT_EQ(e.Source(), c.source);
      EXPECT_EQ(e.Message(), c.message);
    }
    ComPtr<IErrorInfo> left;
    EXPECT_EQ(GetErrorInfo(0, left.put()), S_FALSE) << "an error object stayed on the thread";
  }
}

// The server's own classes say they give error info for their interface, and
// every failure, a refused argument too, carries its own.
TEST(ErrorInfo, TheServersFailuresCarryTheirOwnNeverAnEarlierOne) {
  ComSession com(Classes(), false);
  auto information = Create<::IKernelInformation>(dd::com::kCLSID_KernelInformation);
  ASSERT_TRUE(information);
  for (const auto& [object, iid] : {std::pair<IUnknown*, IID>{com.model.get(), __uuidof(::IDDDataModel)},
                                    std::pair<IUnknown*, IID>{information.get(), __uuidof(::IKernelInformation)}}) {
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(support.put())), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(iid), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  }

  struct Case {
    const char* source;
    HRESULT hr;
    std::optional<ComFailure> failure;
  };
  std::vector<Case> cases;
  dd::com::Fail(E_INVALIDARG, "Earlier.Call", "an earlier failure");
  cases.push_back(
      {"DDDataModel.GetCompilerAttrs", E_POINTER, FailureOf(com.model->GetCompilerAttrs(nullptr), com.model)});
  dd::com::Fail(E_INVALIDARG, "Earlier.Call", "an earlier failure");
  cases.push_back({"KernelInformation", E_POINTER, FailureOf(information->get_ServerName(nullptr), information)});
  dd::com::Fail(E_INVALIDARG, "Earlier.Call", "an earlier failure");
  BSTR name = dd::com::NewBstr("manu_mode");
  ::IDDVariable* result = nullptr;
  cases.push_back(
      {"DDDataModel.ComputeVarAttrs", E_POINTER,
       FailureOf(com.model->ComputeVarAttrs(com.kernel.get(), com.componentModel.get(), &name, nullptr, &result),
                 com.model)});
  SysFreeString(name);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_TRUE(c.failure);
    EXPECT_EQ(c.failure->code, c.hr);
    EXPECT_EQ(c.failure->source, c.source);
    EXPECT_EQ(c.failure->message, "a required argument is missing");
  }
}

}  // namespace
}  // namespace ddtest
