// Base of every host object the component sees. Host objects belong to the host;
// the component holds them only for the length of one call.
#pragma once

#include <memory>
#include <string_view>

#include "host/error.hpp"

namespace dd {

template <class T>
using Ptr = std::shared_ptr<T>;

class HostObject {
 public:
  virtual ~HostObject() = default;
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

 protected:
  HostObject() = default;
};

// A second interface of the same host object (QueryInterface on the COM side).
template <class I, class From>
Ptr<I> Query(const Ptr<From>& object, std::string_view source, std::string_view what) {
  if (!object) {
    throw Error(hresult::kPointer, std::string(source), std::string(what) + " is Nothing");
  }
  auto result = std::dynamic_pointer_cast<I>(object);
  if (!result) {
    throw Error(hresult::kNoInterface, std::string(source),
                std::string(what) + " does not offer the interface asked for");
  }
  return result;
}

// Where the host may hand back Nothing and the description has no test for it, a
// call on that Nothing is an error for the host, never a dereferenced null.
template <class T>
T& Need(const Ptr<T>& object, std::string_view source, std::string_view what) {
  if (!object) {
    throw Error(hresult::kPointer, std::string(source), std::string(what) + " is Nothing");
  }
  return *object;
}
// A reference into an object that only a temporary holds would dangle as soon as
// the temporary is gone (a COM host hands out a new proxy on every read): hold
// the object with Needed instead.
template <class T>
T& Need(Ptr<T>&& object, std::string_view source, std::string_view what) = delete;

// The object itself, checked: for results of host calls that nobody else holds.
template <class T>
Ptr<T> Needed(Ptr<T> object, std::string_view source, std::string_view what) {
  Need(object, source, what);
  return object;
}

}  // namespace dd
