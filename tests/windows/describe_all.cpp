// ddhost_com: prints, for every registered item in registration order, what
// `ddhost describe NAME --json` prints for it, computed through COM from the
// registered DLL. Each item gets a fresh component and reference host, as each
// ddhost run does.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include "tests/windows/com_session.hpp"

int main() {
  _setmode(_fileno(stdout), _O_BINARY);  // byte for byte: no CR before each LF
  if (FAILED(CoInitialize(nullptr))) return 1;
  int status = 0;
  try {
    refhost::com::HostClassObjects classes;
    std::vector<std::string> names;
    {
      ddtest::ComSession session(classes);
      for (const auto& item : session.host.RegisteredItems()) names.push_back(item->RefNode()->Name());
    }
    for (const auto& name : names) {
      ddtest::ComSession session(classes);
      session.Connect();
      std::cout << session.Describe(name).dump(2, ' ', false, refhost::Json::error_handler_t::replace) << "\n";
    }
  } catch (const dd::Error& e) {
    std::cerr << "ddhost_com: " << e.what() << "\n";
    status = 1;
  }
  CoUninitialize();
  return status;
}
