// Base of every host object the component sees. Host objects belong to the host;
// the component holds them only for the length of one call.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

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

// What a check names: a text, or a function that composes one. The function runs
// only when the check fails, so a request that succeeds builds no message.
template <class W>
concept Naming = std::convertible_to<const W&, std::string_view> || std::is_invocable_r_v<std::string, const W&>;

template <Naming W>
std::string NameOf(const W& what) {
  if constexpr (std::convertible_to<const W&, std::string_view>) {
    return std::string(std::string_view(what));
  } else {
    return what();
  }
}

// A second interface of the same host object (QueryInterface on the COM side).
template <class I, class From, Naming W>
Ptr<I> Query(const Ptr<From>& object, std::string_view source, const W& what) {
  if (!object) {
    throw Error(hresult::kPointer, std::string(source), NameOf(what) + " is Nothing");
  }
  auto result = std::dynamic_pointer_cast<I>(object);
  if (!result) {
    throw Error(hresult::kNoInterface, std::string(source), NameOf(what) + " does not offer the interface asked for");
  }
  return result;
}

// Where the host may hand back Nothing and the description has no test for it, a
// call on that Nothing is an error for the host, never a dereferenced null.
template <class T, Naming W>
T& Need(const Ptr<T>& object, std::string_view source, const W& what) {
  if (!object) {
    throw Error(hresult::kPointer, std::string(source), NameOf(what) + " is Nothing");
  }
  return *object;
}
// A reference into an object that only a temporary holds would dangle as soon as
// the temporary is gone (a COM host hands out a new proxy on every read): hold
// the object with Needed instead.
template <class T, Naming W>
T& Need(Ptr<T>&& object, std::string_view source, const W& what) = delete;

// The object itself, checked: for results of host calls that nobody else holds.
template <class T, Naming W>
Ptr<T> Needed(Ptr<T> object, std::string_view source, const W& what) {
  Need(object, source, what);
  return object;
}

}  // namespace dd
