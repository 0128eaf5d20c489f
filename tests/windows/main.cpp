// The Windows test program: runs in a single-threaded apartment, with the
// stand-in host library's type library registered (as the host's installation
// registers it) and its class objects in this process.
#include <windows.h>
// (first: the other platform headers need it)
#include <gtest/gtest.h>
#include <oleauto.h>

#include <string>

#include "com/com_ptr.hpp"
#include "com/dispatch.hpp"
#include "tests/windows/windows_fixture.hpp"

namespace ddtest {

refhost::com::HostClassObjects* g_classes = nullptr;

refhost::com::HostClassObjects& Classes() { return *g_classes; }

}  // namespace ddtest

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (FAILED(CoInitialize(nullptr))) return 2;
  int status = 2;
  {
    // The host type library lies beside this program.
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"KOPAHartTypes.tlb";
    dd::com::ComPtr<ITypeLib> library;
    if (FAILED(LoadTypeLibEx(path.c_str(), REGKIND_REGISTER, library.put()))) {
      std::fprintf(stderr, "cannot register the host type library\n");
    } else {
      refhost::com::HostClassObjects classes;
      ddtest::g_classes = &classes;
      status = RUN_ALL_TESTS();
      ddtest::g_classes = nullptr;
    }
  }
  dd::com::ReleaseHostTypeInfo();
  CoUninitialize();
  return status;
}
