// KernelInformation: the component's identity answers.
#include <olectl.h>

#include <new>

#include "com/dispatch.hpp"
#include "com/errors.hpp"
#include "com/query.hpp"
#include "com/text.hpp"
#include "server/classes.hpp"
#include "server/module.hpp"
#include "shell/device_identity.hpp"

namespace dd::com {
namespace {

// A text made when asked: a failure making it is the call's failure.
constexpr const char* kSource = "KernelInformation";

// Every failure carries error info, missing arguments included.
HRESULT Missing() { return Fail(E_POINTER, kSource, "a required argument is missing"); }

// The text is made only once out is known to be non-null and has been cleared, so a failure while
// making it leaves the caller a null pointer and not a stale one.
template <class MakeText>
HRESULT AnswerWith(BSTR* out, MakeText text) {
  if (!out) return Missing();
  *out = nullptr;
  return Boundary(kSource, [&] { *out = NewBstr(text()); });
}
HRESULT Answer(BSTR* out, std::string_view text) {
  // The lambda runs before Answer returns, so the view is still alive when it is read, even when
  // it views a temporary such as the result of StdMenuEntry.
  return AnswerWith(out, [text] { return text; });
}

// A new picture object (icon kind) made from the icon resource; the caller owns it.
HRESULT Picture(int resource, IPictureDisp** out) {
  if (!out) return Missing();
  *out = nullptr;
  // With both sizes 0 and no flags, LoadImageW takes the icon's own size from the resource.
  auto icon = static_cast<HICON>(LoadImageW(ThisModule(), MAKEINTRESOURCEW(resource), IMAGE_ICON, 0, 0, 0));
  if (!icon) return Fail(HRESULT_FROM_WIN32(GetLastError()), kSource, "the icon resource cannot be loaded");
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof(desc);
  desc.picType = PICTYPE_ICON;
  desc.icon.hicon = icon;
  // fOwn TRUE hands the icon to the picture, which destroys it when released. Only on failure does
  // the icon stay ours, so the failure path destroys it here.
  const HRESULT hr = OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(out));
  if (FAILED(hr)) {
    DestroyIcon(icon);
    return Fail(hr, kSource, "the icon picture cannot be made");
  }
  return hr;
}

// The folder that holds the DLL, without a trailing separator.
std::string ServerPath() {
  // When ModulePath cannot read the name it is empty, no separator is found, and the answer is
  // empty too. Example: dir\x.dll gives dir.
  const auto path = ModulePath();
  const auto slash = path.find_last_of(L"\\/");
  const auto folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
  return Utf8(folder.data(), folder.size());
}

// Through Counted, each instance counts as a live object of the server for as long as its
// references last.
class KernelInformation final : public Dual<::IKernelInformation>,
                                public ErrorInfoOf<::IKernelInformation>,
                                public Counted<KernelInformation> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // ISupportErrorInfo is handed out as its own subobject. Every other IID goes to the dual
    // interface, including the IID of the library's member-less default interface.
    if (iid == IID_ISupportErrorInfo) return QueryFor<ISupportErrorInfo>(this, iid, out, {IID_ISupportErrorInfo});
    return QueryFor<::IKernelInformation>(
        this, iid, out, {IID_IUnknown, IID_IDispatch, __uuidof(::IKernelInformation), kIID_KernelInformationDefault});
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  HRESULT STDMETHODCALLTYPE get_ServerName(BSTR* value) override { return Answer(value, identity::kServerName); }
  HRESULT STDMETHODCALLTYPE get_ServerPath(BSTR* value) override { return AnswerWith(value, ServerPath); }
  HRESULT STDMETHODCALLTYPE GetLocalVersion(BSTR* value) override { return Answer(value, identity::kLocalVersion); }
  HRESULT STDMETHODCALLTYPE get_ManufacturerName(BSTR* value) override {
    return Answer(value, identity::kManufacturerName);
  }
  HRESULT STDMETHODCALLTYPE get_DeviceName(BSTR* value) override { return Answer(value, identity::kDeviceName); }
  HRESULT STDMETHODCALLTYPE get_DeviceDescription(BSTR* value) override {
    return Answer(value, identity::kDeviceDescription);
  }
  HRESULT STDMETHODCALLTYPE get_ManufacturerIcon(IPictureDisp** value) override { return Picture(100, value); }
  HRESULT STDMETHODCALLTYPE get_DeviceIcon(IPictureDisp** value) override { return Picture(101, value); }
  HRESULT STDMETHODCALLTYPE get_ExternalHelpFile(BSTR* value) override {
    // Empty when no help file is named. Otherwise the named file in the DLL's folder, joined with
    // a backslash.
    return AnswerWith(value, [] {
      return identity::kHelpFileName.empty() ? std::string()
                                             : ServerPath() + "\\" + std::string(identity::kHelpFileName);
    });
  }
  HRESULT STDMETHODCALLTYPE get_StdMenuEntry(long menuId, BSTR* value) override {
    return Answer(value, identity::StdMenuEntry(menuId));
  }
  // No extended menu entries: every id answers 0, and only a null out pointer fails.
  HRESULT STDMETHODCALLTYPE get_ExtMenuEntry(long, long* value) override {
    if (!value) return Missing();
    *value = 0;
    return S_OK;
  }
  // The component adds nothing to the host's menus: the arguments stay as passed.
  HRESULT STDMETHODCALLTYPE GetExtMenuDescription(long, long*, BSTR*, BSTR*) override { return S_OK; }
};

}  // namespace

// The object answers only the interfaces QueryInterface above accepts, so an IID outside that list
// fails the creation.
HRESULT CreateKernelInformation(REFIID iid, void** out) { return CreateAndQuery<KernelInformation>(iid, out); }

}  // namespace dd::com
