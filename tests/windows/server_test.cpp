// The server's outside: class factories, interfaces, unloading, registration,
// resources, version block and type library, read with the platform's own readers.
#include <windows.h>
// (first: the other platform headers need it)
#include <oleauto.h>

#include <cstring>
#include <vector>

#include "tests/windows/windows_fixture.hpp"

namespace ddtest {
namespace {

using dd::com::kCLSID_DDDataModel;
using dd::com::kCLSID_KernelInformation;

// The DLL as COM loaded it (loaded here too, so that it stays while we look).
HMODULE Dll() {
  // Static, with no FreeLibrary anywhere here, so the handle taken on first use stays valid for
  // every later test in the process, whatever COM does with its own load.
  static HMODULE module = LoadLibraryW(RegisteredPath(kCLSID_DDDataModel).c_str());
  return module;
}

template <class F>
F* Entry(const char* name) {
  // The cast through void* converts the untyped export address to the requested function type; a
  // missing export gives null, which callers assert against.
  return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(Dll(), name)));
}

// Only the two CLSIDs get factories; an unknown CLSID, and the host interface's IID used as a
// class id, both give CLASS_E_CLASSNOTAVAILABLE.
TEST(Server, HandsOutClassFactoriesForItsTwoClassesOnly) {
  auto* getClassObject = Entry<HRESULT STDAPICALLTYPE(REFCLSID, REFIID, void**)>("DllGetClassObject");
  ASSERT_NE(getClassObject, nullptr);
  for (const CLSID* clsid : {&kCLSID_KernelInformation, &kCLSID_DDDataModel}) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(getClassObject(*clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.put())), S_OK);
    EXPECT_TRUE(factory);
  }
  const CLSID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  // The out pointer starts non-null so that the check below shows the failing call cleared it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(unknown, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  // The host library's interface is not a class of ours.
  EXPECT_EQ(getClassObject(__uuidof(::IDDDataModel), IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
}

// Each object must answer its own default interface, the host interface it implements and
// IDispatch, and refuse the other class's host interface with E_NOINTERFACE and a null out
// pointer.
TEST(Server, EachClassAnswersItsDefaultAndItsHostInterfaceAndNoOther) {
  struct Case {
    const CLSID* clsid;
    IID defaultInterface;
    IID hostInterface;
    IID otherInterface;
  };
  for (const Case& c : {Case{&kCLSID_DDDataModel, dd::com::kIID_DDDataModelDefault, __uuidof(::IDDDataModel),
                             __uuidof(::IKernelInformation)},
                        Case{&kCLSID_KernelInformation, dd::com::kIID_KernelInformationDefault,
                             __uuidof(::IKernelInformation), __uuidof(::IDDDataModel)}}) {
    auto object = Create<IUnknown>(*c.clsid);
    ASSERT_TRUE(object);
    for (const IID& iid : {c.defaultInterface, c.hostInterface, IID_IDispatch}) {
      ComPtr<IUnknown> face;
      EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(face.put())), S_OK);
    }
    ComPtr<IUnknown> other;
    EXPECT_EQ(object->QueryInterface(c.otherInterface, reinterpret_cast<void**>(other.put())), E_NOINTERFACE);
    EXPECT_FALSE(other);
  }
}

TEST(Server, MayUnloadOnlyWhenNoObjectAndNoLockIsAlive) {
  auto* canUnload = Entry<HRESULT STDAPICALLTYPE()>("DllCanUnloadNow");
  auto* getClassObject = Entry<HRESULT STDAPICALLTYPE(REFCLSID, REFIID, void**)>("DllGetClassObject");
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_OK);
  {
    auto model = Create<::IDDDataModel>(kCLSID_DDDataModel);
    auto information = Create<::IKernelInformation>(kCLSID_KernelInformation);
    EXPECT_EQ(canUnload(), S_FALSE);
    // Releasing the model alone is not enough: the kernel information object still keeps the
    // server, so the answer stays S_FALSE until the block ends.
    model = nullptr;
    EXPECT_EQ(canUnload(), S_FALSE);
  }
  EXPECT_EQ(canUnload(), S_OK);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(getClassObject(kCLSID_DDDataModel, IID_IClassFactory, reinterpret_cast<void**>(factory.put())), S_OK);
  // The lock outlives the factory that took it: after that factory is released, unloading is still
  // refused, and a second factory's LockServer(FALSE) undoes it, so the lock count belongs to the
  // server and not to one factory.
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory = nullptr;
  EXPECT_EQ(canUnload(), S_FALSE);
  ASSERT_EQ(getClassObject(kCLSID_DDDataModel, IID_IClassFactory, reinterpret_cast<void**>(factory.put())), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory = nullptr;
  EXPECT_EQ(canUnload(), S_OK);
}

// For each class, the InprocServer32 default value must name the loaded module and ThreadingModel
// must be Apartment; the type library, version 1.0 for LCID 0x0409, must be registered at the same
// path.
TEST(Server, RegistersBothClassesInProcessWithApartmentThreading) {
  wchar_t loaded[MAX_PATH] = {};
  GetModuleFileNameW(Dll(), loaded, MAX_PATH);
  for (const CLSID* clsid : {&kCLSID_KernelInformation, &kCLSID_DDDataModel}) {
    EXPECT_EQ(RegisteredPath(*clsid), loaded);
    // 40 wide characters hold a braced GUID string, which is 38 characters plus the terminator.
    wchar_t guid[40] = {};
    StringFromGUID2(*clsid, guid, 40);
    const std::wstring key = std::wstring(L"CLSID\\") + guid + L"\\InprocServer32";
    wchar_t model[32] = {};
    // RegGetValueW takes the buffer size in bytes, not in characters.
    DWORD size = sizeof(model);
    ASSERT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), L"ThreadingModel", RRF_RT_REG_SZ, nullptr, model, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(model, L"Apartment");
  }
  BSTR path = nullptr;
  ASSERT_EQ(QueryPathOfRegTypeLib(dd::com::kLIBID_Component, 1, 0, 0x0409, &path), S_OK);
  // The BSTR is copied by its own length, and c_str then makes the comparison stop at the first
  // null, so a terminator counted in that length cannot make the paths differ.
  EXPECT_EQ(std::wstring(path, SysStringLen(path)).c_str(), std::wstring(loaded));
  SysFreeString(path);
}

// Looks the resource up in US English only. An absent resource gives an empty vector, so the
// callers' size assertions fail instead of reading through a null pointer.
std::vector<unsigned char> Resource(const wchar_t* type, const wchar_t* name) {
  HRSRC found = FindResourceExW(Dll(), type, name, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (!found) return {};
  const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(Dll(), found)));
  return {data, data + SizeofResource(Dll(), found)};
}

// Each custom resource type holds 20 bytes: a 4-byte length of 16, read in the machine's byte
// order, followed by the 16 bytes of the class's default interface IID as it is laid out in
// memory.
TEST(Server, IidResourcesHoldTheLengthAndTheDefaultInterface) {
  for (const auto& [type, iid] : {std::pair{L"_IID_DDDATAMODEL", dd::com::kIID_DDDataModelDefault},
                                  std::pair{L"_IID_KERNELINFORMATION", dd::com::kIID_KernelInformationDefault}}) {
    const auto bytes = Resource(type, MAKEINTRESOURCEW(1));
    ASSERT_EQ(bytes.size(), 20u);
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data(), 4);
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(std::memcmp(bytes.data() + 4, &iid, 16), 0);
  }
}

// A group icon is a 6-byte header (reserved, type, count at bytes 4-5) plus one 14-byte entry per
// image. The entry's first two bytes are width and height, and its bit count sits at entry offset
// 6, which is byte 12 of the resource.
TEST(Server, IconGroupsHoldOne24BitImageOfTheirSize) {
  for (const auto& [id, size] : {std::pair{100, 32}, std::pair{101, 48}}) {
    const auto group = Resource(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(id));  // RT_GROUP_ICON
    ASSERT_EQ(group.size(), 6u + 14u) << id;
    EXPECT_EQ(group[4] | group[5] << 8, 1) << "one image";
    EXPECT_EQ(group[6], size);
    EXPECT_EQ(group[7], size);
    EXPECT_EQ(group[12] | group[13] << 8, 24) << "bits per pixel";
  }
  wchar_t text[32] = {};
  // LoadStringW returns the number of characters copied, not counting the terminator.
  EXPECT_EQ(LoadStringW(Dll(), 1000, text, 32), 8);
  EXPECT_STREQ(text, L"TARNWICK");
}

// Reads from the 040904B0 string table (US English, Unicode code page). A missing key gives
// "<absent>" and a zero-length value gives an empty string, so the two cases can be told apart.
std::wstring VersionString(const std::vector<unsigned char>& block, const wchar_t* key) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length)) return L"<absent>";
  return length ? std::wstring(static_cast<const wchar_t*>(value)) : std::wstring();
}

TEST(Server, VersionBlockCarriesTheComponentsNumbersAndNames) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(Dll(), path, MAX_PATH);
  // GetFileVersionInfoSizeW returns 0 on failure, which leaves the vector empty and stops the test
  // at the next assertion.
  std::vector<unsigned char> block(GetFileVersionInfoSizeW(path, nullptr));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG puts its first argument in the low word, so MAKELONG(4, 1) means major 1, minor 4,
  // and MAKELONG(39, 188) gives 188.39: file version 1.4.188.39. The product version's low part
  // MAKELONG(188, 0) makes it 1.4.0.188.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(4, 1));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(39, 188));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(4, 1));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(188, 0));
  // Of the flags that the mask declares valid, none may be set.
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  EXPECT_EQ(VersionString(block, L"CompanyName"), L"Tarnwick");
  EXPECT_EQ(VersionString(block, L"ProductName"), L"Condaro Dazi. C / KTV 4x7 / V2.30");
  EXPECT_EQ(VersionString(block, L"FileVersion"), L"1.04.0188");
  EXPECT_EQ(VersionString(block, L"ProductVersion"), L"1.4.188.39");
  EXPECT_EQ(VersionString(block, L"InternalName"), L"KOPAVLX_D11930203");
  EXPECT_EQ(VersionString(block, L"OriginalFilename"), L"KOPAVLX_D11930203.dll");
  // OLESelfRegister must be present but empty, not absent.
  EXPECT_EQ(VersionString(block, L"OLESelfRegister"), L"");

  WORD* translation = nullptr;
  ASSERT_TRUE(
      VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  // Exactly one translation pair of two WORDs, language 0x0409 and code page 0x04B0, matching the
  // name of the string table read above.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 0x04B0);

  // GetLocalVersion carries the same four numbers as the file version.
  auto information = Create<::IKernelInformation>(kCLSID_KernelInformation);
  BSTR local = nullptr;
  ASSERT_EQ(information->GetLocalVersion(&local), S_OK);
  const auto expected =
      " " + std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
      "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(Text(local), expected);
}

// Returns the type's name and, through the EXPECT, checks that it carries no help string; Text
// frees the name BSTR.
std::string Name(ITypeInfo* info) {
  BSTR name = nullptr;
  BSTR doc = nullptr;
  info->GetDocumentation(MEMBERID_NIL, &name, &doc, nullptr, nullptr);
  EXPECT_EQ(doc, nullptr) << "no help string";
  SysFreeString(doc);
  return Text(name);
}

TEST(Server, TypeLibraryListsTheTwoClassesWithTheirInterfaces) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(Dll(), path, MAX_PATH);
  ComPtr<ITypeLib> library;
  // REGKIND_NONE loads the library straight from the module without registering it.
  ASSERT_EQ(LoadTypeLibEx(path, REGKIND_NONE, library.put()), S_OK);
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, dd::com::kLIBID_Component);
  EXPECT_EQ(attributes->wMajorVerNum, 1);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  EXPECT_EQ(attributes->lcid, 0x0409u);
  EXPECT_EQ(attributes->syskind, SYS_WIN32);
  library->ReleaseTLibAttr(attributes);
  BSTR name = nullptr;
  BSTR doc = nullptr;
  BSTR helpFile = nullptr;
  // Index -1 asks for the documentation of the library itself instead of one of its types.
  ASSERT_EQ(library->GetDocumentation(-1, &name, &doc, nullptr, &helpFile), S_OK);
  EXPECT_EQ(Text(name), "KOPAVLX_D11930203");
  EXPECT_EQ(doc, nullptr);
  EXPECT_EQ(helpFile, nullptr);
  SysFreeString(doc);
  SysFreeString(helpFile);
  // Four type infos: for each class, its default interface followed by its coclass, as the name
  // check below shows.
  ASSERT_EQ(library->GetTypeInfoCount(), 4u);

  const struct {
    const char* name;
    const char* defaultName;
    IID hostInterface;
  } classes[] = {{"KernelInformation", "_KernelInformation", __uuidof(::IKernelInformation)},
                 {"DDDataModel", "_DDDataModel", __uuidof(::IDDDataModel)}};
  std::vector<std::string> names;
  for (UINT i = 0; i < 4; ++i) {
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(library->GetTypeInfo(i, info.put()), S_OK);
    names.push_back(Name(info.get()));
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"_KernelInformation", "KernelInformation", "_DDDataModel", "DDDataModel"}));

  // Steps in twos: i is a class's default interface, i + 1 its coclass, and classes[i / 2] their
  // expected names.
  for (UINT i = 0; i < 4; i += 2) {
    const auto& expected = classes[i / 2];
    ComPtr<ITypeInfo> defaultInfo;
    ComPtr<ITypeInfo> classInfo;
    ASSERT_EQ(library->GetTypeInfo(i, defaultInfo.put()), S_OK);
    ASSERT_EQ(library->GetTypeInfo(i + 1, classInfo.put()), S_OK);

    // A dual interface: the platform reports its dispatch half without the
    // automation flag, which its interface half carries.
    constexpr WORD kDual = TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE;
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(defaultInfo->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH) << expected.defaultName;
    EXPECT_EQ(attr->wTypeFlags, kDual) << expected.defaultName;
    // Seven functions are IUnknown's three plus IDispatch's four, so the default interface
    // declares nothing of its own.
    EXPECT_EQ(attr->cFuncs, 7) << "IDispatch's members only";
    defaultInfo->ReleaseTypeAttr(attr);
    HREFTYPE half = 0;
    ComPtr<ITypeInfo> vtableHalf;
    // On a dual interface, index -1 gives the reference from the dispatch half to its vtable half.
    ASSERT_EQ(defaultInfo->GetRefTypeOfImplType(-1, &half), S_OK);
    ASSERT_EQ(defaultInfo->GetRefTypeInfo(half, vtableHalf.put()), S_OK);
    ASSERT_EQ(vtableHalf->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    EXPECT_EQ(attr->wTypeFlags, kDual | TYPEFLAG_FOLEAUTOMATION) << expected.defaultName;
    EXPECT_EQ(attr->cFuncs, 0) << "no members of its own";
    vtableHalf->ReleaseTypeAttr(attr);

    ASSERT_EQ(classInfo->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    EXPECT_EQ(attr->wTypeFlags, TYPEFLAG_FCANCREATE);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    // Two implemented types: the default interface at index 0 and the host interface at index 1.
    EXPECT_EQ(attr->cImplTypes, 2);
    classInfo->ReleaseTypeAttr(attr);

    INT flags = 0;
    HREFTYPE ref = 0;
    ComPtr<ITypeInfo> implemented;
    ASSERT_EQ(classInfo->GetImplTypeFlags(0, &flags), S_OK);
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
    ASSERT_EQ(classInfo->GetRefTypeOfImplType(0, &ref), S_OK);
    ASSERT_EQ(classInfo->GetRefTypeInfo(ref, implemented.put()), S_OK);
    EXPECT_EQ(Name(implemented.get()), expected.defaultName);

    // The host interface is a reference into the host's library, not a copy.
    ASSERT_EQ(classInfo->GetRefTypeOfImplType(1, &ref), S_OK);
    ASSERT_EQ(classInfo->GetRefTypeInfo(ref, implemented.put()), S_OK);
    ASSERT_EQ(implemented->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, expected.hostInterface);
    implemented->ReleaseTypeAttr(attr);
    ComPtr<ITypeLib> containing;
    UINT index = 0;
    ASSERT_EQ(implemented->GetContainingTypeLib(containing.put(), &index), S_OK);
    TLIBATTR* containingAttr = nullptr;
    ASSERT_EQ(containing->GetLibAttr(&containingAttr), S_OK);
    // The host interface's containing library is the host's own type library, identified by this
    // LIBID, and not this component's library.
    EXPECT_EQ(containingAttr->guid, LIBID_KOPAHartTypes);
    containing->ReleaseTLibAttr(containingAttr);
  }
}

}  // namespace
}  // namespace ddtest
