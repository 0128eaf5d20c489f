// KernelInformation through COM: identity answers, standard menu roles, icons.
#include <windows.h>
// (first: the other platform headers need it)
#include <olectl.h>

#include "shell/device_identity.hpp"
#include "tests/windows/windows_fixture.hpp"

namespace ddtest {
namespace {

using dd::com::kCLSID_KernelInformation;

// Each test gets a freshly created KernelInformation object.
class KernelInformationTest : public testing::Test {
 protected:
  ComPtr<::IKernelInformation> info = Create<::IKernelInformation>(kCLSID_KernelInformation);

  // Calls a BSTR getter through a member pointer, expects S_OK, and returns the answer converted
  // by Text.
  std::string Get(HRESULT (STDMETHODCALLTYPE ::IKernelInformation::*member)(BSTR*)) {
    BSTR value = nullptr;
    EXPECT_EQ((info.get()->*member)(&value), S_OK);
    return Text(value);
  }
};

TEST_F(KernelInformationTest, AnswersTheComponentsIdentity) {
  EXPECT_EQ(Get(&::IKernelInformation::get_ServerName), "KOPAVLX_D11930203.dll");
  EXPECT_EQ(Get(&::IKernelInformation::get_ManufacturerName), "Tarnwick");
  EXPECT_EQ(Get(&::IKernelInformation::get_DeviceName), "Condaro Dazi. C / KTV 4x7 / V2.30");
  EXPECT_EQ(Get(&::IKernelInformation::get_DeviceDescription), "Electrochemical Analyser (Conductivity)");
  EXPECT_EQ(Get(&::IKernelInformation::get_ExternalHelpFile), "");
  const auto version = Get(&::IKernelInformation::GetLocalVersion);
  EXPECT_EQ(version.size(), 11u);
  EXPECT_EQ(version, " 1.4.188.39");
}

// The expected folder is the registered DLL path cut at its last backslash; for example,
// C:\a\server\x.dll gives C:\a\server. The answer must be non-empty, have no trailing separator,
// and end in the server folder.
TEST_F(KernelInformationTest, ServerPathIsTheDllsFolderWithoutTrailingSeparator) {
  const auto dll = dd::com::Utf8(RegisteredPath(dd::com::kCLSID_KernelInformation).c_str(),
                                 RegisteredPath(dd::com::kCLSID_KernelInformation).size());
  const auto path = Get(&::IKernelInformation::get_ServerPath);
  EXPECT_EQ(path, dll.substr(0, dll.find_last_of('\\')));
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.back(), '\\');
  EXPECT_TRUE(path.ends_with("\\server")) << path;
}

TEST_F(KernelInformationTest, NamesTheMenusOfTheStandardRoles) {
  // Roles 0, 7, 13 and -1 answer with an empty name, still with S_OK. Roles 4 and 5 share one
  // menu.
  const std::pair<long, const char*> roles[] = {
      {0, ""},
      {1, "UPLOAD_MENU_DTM"},
      {4, "__KOPA__process_variables"},
      {5, "__KOPA__process_variables"},
      {6, "__KOPA__status_display"},
      {7, ""},
      {11, "menu_Simulation"},
      {12, "__KOPA__connection_menu"},
      {13, ""},
      {-1, ""},
  };
  for (const auto& [id, name] : roles) {
    BSTR value = nullptr;
    EXPECT_EQ(info->get_StdMenuEntry(id, &value), S_OK);
    EXPECT_EQ(Text(value), name) << id;
  }
}

TEST_F(KernelInformationTest, AddsNoMenuEntriesAndLeavesTheDescriptionArgumentsAsPassed) {
  for (long index : {0L, 1L, -5L}) {
    // Starts at 42, so the expected 0 shows the getter really wrote it, including for the negative
    // index.
    long entry = 42;
    EXPECT_EQ(info->get_ExtMenuEntry(index, &entry), S_OK);
    EXPECT_EQ(entry, 0);
  }
  // All three arguments are filled in beforehand. After the call, the number, the very BSTR
  // pointer and both texts must be unchanged.
  long application = 7;
  BSTR name = SysAllocString(L"caller's name");
  BSTR description = SysAllocString(L"caller's description");
  const BSTR nameBefore = name;
  EXPECT_EQ(info->GetExtMenuDescription(3, &application, &name, &description), S_OK);
  EXPECT_EQ(application, 7);
  EXPECT_EQ(name, nameBefore);
  EXPECT_EQ(Text(name), "caller's name");
  EXPECT_EQ(Text(description), "caller's description");
}

TEST_F(KernelInformationTest, IconsAreNewIconPicturesOfTheirSize) {
  struct Case {
    HRESULT (STDMETHODCALLTYPE ::IKernelInformation::*member)(IPictureDisp**);
    int pixels;
  };
  for (const auto& c :
       {Case{&::IKernelInformation::get_ManufacturerIcon, 32}, Case{&::IKernelInformation::get_DeviceIcon, 48}}) {
    ComPtr<IPictureDisp> first;
    ComPtr<IPictureDisp> second;
    ASSERT_EQ((info.get()->*c.member)(first.put()), S_OK);
    ASSERT_EQ((info.get()->*c.member)(second.put()), S_OK);
    // Each call must give a new picture, not a cached one.
    EXPECT_NE(first.get(), second.get()) << "a new picture on every call";
    auto picture = first.As<IPicture>();
    ASSERT_TRUE(picture);
    SHORT type = 0;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_ICON);
    picture->get_Width(&width);
    picture->get_Height(&height);
    // HIMETRIC is 2540 units per inch, taken at 96 pixels per inch. So 32 pixels give MulDiv(32,
    // 2540, 96) = 847 (846.67 rounded) and 48 give 1270, and the tolerance of 2 absorbs rounding.
    const long himetric = MulDiv(c.pixels, 2540, 96);
    EXPECT_NEAR(width, himetric, 2) << c.pixels;
    EXPECT_NEAR(height, himetric, 2) << c.pixels;
  }
}

TEST_F(KernelInformationTest, AnswersThroughIDispatchFromTheHostTypeLibrary) {
  auto dispatch = info.As<IDispatch>();
  ASSERT_TRUE(dispatch);
  // Looks up StdMenuEntry by name in US English (0x0409), then invokes it as a property get with
  // the single VT_I4 argument 11. The answer must equal that of the direct call, menu_Simulation.
  LPOLESTR name = const_cast<LPOLESTR>(L"StdMenuEntry");
  DISPID id = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0x0409, &id), S_OK);
  VARIANT arg;
  VariantInit(&arg);
  V_VT(&arg) = VT_I4;
  V_I4(&arg) = 11;
  DISPPARAMS params = {&arg, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(dispatch->Invoke(id, IID_NULL, 0x0409, DISPATCH_PROPERTYGET, &params, &result, nullptr, nullptr), S_OK);
  ASSERT_EQ(V_VT(&result), VT_BSTR);
  EXPECT_EQ(dd::com::Utf8(V_BSTR(&result)), "menu_Simulation");
  // Frees the BSTR the Invoke call returned.
  VariantClear(&result);
}

}  // namespace
}  // namespace ddtest
