// The reference host as the host library: a class object for every host class the
// component creates, registered in this process, making objects in the reference
// host currently in use.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <vector>

#include "refhost/host.hpp"

namespace refhost::com {

class HostClassObjects {
 public:
  HostClassObjects();  // registers; throws dd::Error when the platform refuses
  ~HostClassObjects();
  HostClassObjects(const HostClassObjects&) = delete;
  HostClassObjects& operator=(const HostClassObjects&) = delete;

  // Where new objects are made from now on (nullptr: creation fails).
  void Use(RefHost* host) { host_ = host; }

 private:
  RefHost* host_ = nullptr;
  std::vector<DWORD> cookies_;
};

}  // namespace refhost::com
