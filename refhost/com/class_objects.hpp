// The reference host as the host library: a class object for every host class the
// component creates, registered in this process, making objects in the reference
// host currently in use.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <objbase.h>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "host/host_objects.hpp"
#include "methods/host.hpp"

namespace refhost::com {

struct HostClassId {
  dd::HostClass cls;
  CLSID id;
};

class HostClassObjects {
 public:
  // Every host class under the stand-in host library's identifiers.
  HostClassObjects();
  // The classes listed, each under the identifier given. Throws dd::Error when
  // the platform refuses one; those registered before it are revoked.
  explicit HostClassObjects(std::span<const HostClassId> classes);
  ~HostClassObjects() = default;  // revokes every registration
  HostClassObjects(const HostClassObjects&) = delete;
  HostClassObjects& operator=(const HostClassObjects&) = delete;

  // Where new objects are made from now on (nullptr: creation fails).
  void Use(RefHost* host);
  // How many objects these class objects have made.
  std::size_t Made() const;

  struct Shared;

 private:
  // One registration, revoked when it goes.
  class Registration {
   public:
    explicit Registration(DWORD cookie) : cookie_(cookie) {}
    Registration(Registration&& o) noexcept : cookie_(o.cookie_) { o.cookie_ = 0; }
    Registration& operator=(Registration&&) = delete;
    ~Registration() {
      if (cookie_) CoRevokeClassObject(cookie_);
    }

   private:
    DWORD cookie_;
  };

  void Register(std::span<const HostClassId> classes);

  // Held by every class object too, so that none refers to this object.
  std::shared_ptr<Shared> shared_;
  std::vector<Registration> registrations_;
};

}  // namespace refhost::com
