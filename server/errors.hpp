// Failures across COM: a failed HRESULT with its error info becomes a dd::Error on
// the way in, and a dd::Error becomes an HRESULT with error info on the way out.
// Nothing crosses the boundary as a C++ exception.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <oleauto.h>

#include <string_view>

namespace dd::com {

// Throws dd::Error for a failed call: code, and source and description from the
// callee's error info (or "Interface.Member" and the code where it set none).
void Check(HRESULT hr, std::string_view interfaceName, std::string_view member);

// Sets the thread's error info and returns the code.
HRESULT Fail(HRESULT code, std::string_view source, std::string_view description);

// Runs fn and turns whatever it throws into an HRESULT with error info.
template <class Fn>
HRESULT Boundary(std::string_view source, Fn&& fn) noexcept;

HRESULT CurrentExceptionResult(std::string_view source) noexcept;

template <class Fn>
HRESULT Boundary(std::string_view source, Fn&& fn) noexcept {
  try {
    fn();
    return S_OK;
  } catch (...) {
    return CurrentExceptionResult(source);
  }
}

}  // namespace dd::com
